#include "options/bit_rate.h"

#include "process/output_naming.h"
#include "settings/conversion_settings.h"
#include "settings/field_formatters.h"
#include "settings/format_table.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fmt/format.h>
#include <limits>

namespace ondrel {

namespace {

// A target size over a very short source asks for more than any encoder
// takes; the engine's bit/s value must still fit 32 bits.
constexpr double kMaxFileSizeKbps = std::numeric_limits<int>::max() / 1000;

// Whole kbit/s within [low, high]; a value that is not a number (a probe's
// answer read as one) is the low end.
int clampedKbps(double kbps, double low, double high)
{
    if (!(kbps >= low)) return static_cast<int>(low);
    return static_cast<int>(std::trunc(std::min(kbps, high)));
}

} // namespace

std::optional<int> fileSizeBitRate(int sizeMegabytes, long long durationMs)
{
    if (durationMs <= 0 || sizeMegabytes <= 0) return std::nullopt;
    const double kilobytes = static_cast<double>(sizeMegabytes) * 1024.0;
    const double rate = kilobytes / (static_cast<double>(durationMs) * 0.001) * 8.0 * 0.85;
    return clampedKbps(rate, 0.0, kMaxFileSizeKbps);
}

std::optional<int> densityBitRate(const std::optional<std::string>& bitsPerPixel, const std::string& rateFragment,
                                  const std::string& scale, int totalDimension, const std::string& formatName,
                                  const std::string& quality)
{
    if (!bitsPerPixel || bitsPerPixel->empty()) return std::nullopt;
    const VideoStandard standard = videoStandardOf(formatName);
    const float bpp = std::strtof(bitsPerPixel->c_str(), nullptr);

    float frameRate = 0.0f;
    if (rateFragment.find("30000/1001") != std::string::npos) {
        frameRate = 29.97f;
    } else if (rateFragment.find("24000/1001") != std::string::npos) {
        frameRate = 23.976f;
    } else if (rateFragment.find("60000/1001") != std::string::npos) {
        frameRate = 59.94f;
    } else {
        std::string text = rateFragment;
        if (auto at = text.find("-r"); at != std::string::npos) text.erase(at, 2);
        std::erase(text, ' ');
        frameRate = std::strtof(text.c_str(), nullptr);
        if (frameRate == 0.0f) {
            if (standard == VideoStandard::Ntsc)
                frameRate = 29.97f;
            else if (standard == VideoStandard::Pal)
                frameRate = 25.0f;
        }
    }

    float pictureRate = 0.0f;
    if (scale.empty()) {
        if (standard == VideoStandard::Ntsc)
            pictureRate = frameRate * 720 * 480;
        else if (standard == VideoStandard::Pal)
            pictureRate = frameRate * 720 * 576;
        else
            pictureRate = frameRate * static_cast<float>(totalDimension);
    } else {
        const auto colon = scale.find(':');
        const std::string first = scale.substr(0, colon);
        const auto equals = first.find('=');
        const int width = leadingInteger(equals == std::string::npos ? first : first.substr(equals + 1));
        std::string second = colon == std::string::npos ? std::string{} : scale.substr(colon + 1);
        std::erase(second, ' ');
        const int height = leadingInteger(second);
        pictureRate = frameRate * static_cast<float>(height) * static_cast<float>(width);
    }
    // Large but valid sizes at high rates pass the 32-bit range; they stay at its end.
    constexpr float kLargest = static_cast<float>(std::numeric_limits<std::int32_t>::max());
    const auto pixelsPerSecond = pictureRate >= kLargest    ? std::numeric_limits<std::int32_t>::max()
                                 : pictureRate <= -kLargest ? std::numeric_limits<std::int32_t>::min()
                                                            : static_cast<std::int32_t>(pictureRate);

    if (quality != kNormal && quality != kHigh) return 250;
    double raw = static_cast<double>(bpp * static_cast<float>(pixelsPerSecond));
    if (quality == kHigh) raw *= 1.1;
    return clampedKbps(raw * 0.001, 250.0, 35000.0);
}

std::string audioBitRateAdjust(const std::string& sourcePath, CommandFragments& f)
{
    if (lowerExtension(sourcePath) != "mkv" || f.aBitRate.empty()) return {};
    std::string held = f.aBitRate;
    std::string digits;
    std::copy_if(held.begin(), held.end(), std::back_inserter(digits), [](unsigned char c) { return std::isdigit(c); });
    f.aBitRate = fmt::format("-ab {}k ", 2LL * leadingInteger(digits));
    return held;
}

void restoreAudioBitRate(const std::string& sourcePath, const std::string& held, CommandFragments& f)
{
    if (lowerExtension(sourcePath) == "mkv" && !held.empty() && held != f.aBitRate) f.aBitRate = held;
}

} // namespace ondrel
