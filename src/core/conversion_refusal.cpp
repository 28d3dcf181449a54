#include "core/conversion_refusal.h"

#include "families/format_encoders.h"

#include <array>
#include <cstdlib>
#include <fmt/format.h>
#include <string_view>

namespace ondrel {
namespace {

struct PictureLimit {
    std::string_view encoder;
    std::string_view codec; // as messages name it
    long long smallest;     // width and height, in pixels
    long long largest;
};

// What the encoders take. MPEG-1 and MPEG-2 video store the size in twelve
// bits; SVT-AV1 and x265 refuse pictures smaller than their coding blocks.
constexpr std::array<PictureLimit, 4> kLimits{{
    {"mpeg1video", "MPEG-1 video", 1, 4095},
    {"mpeg2video", "MPEG-2 video", 1, 4095},
    {"libsvtav1", "AV1", 64, 16384},
    {"libx265", "HEVC", 16, 16384},
}};

struct Size {
    long long width = 0;
    long long height = 0;
};

// A whole number that is all of the text; nothing otherwise.
std::optional<long long> wholeNumber(std::string_view text)
{
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    return std::strtoll(std::string{text}.c_str(), nullptr, 10);
}

// "in_w-X" -> X: the pixels a crop takes off.
long long cropped(std::string_view term)
{
    const auto minus = term.find('-');
    if (minus == std::string_view::npos) return 0;
    return wholeNumber(term.substr(minus + 1)).value_or(0);
}

// The size of the picture the encoder gets: the source's, less the crop, at
// the scale's numbers where it gives them ("scale=640:-1" keeps the shape).
Size encodedSize(const PictureFilters& filters, const MediaSummary& source)
{
    Size size{source.width, source.height};
    if (filters.crop.starts_with("crop=")) {
        const std::string_view crop = std::string_view{filters.crop}.substr(5);
        const auto colon = crop.find(':');
        size.width -= cropped(crop.substr(0, colon));
        if (colon != std::string_view::npos) size.height -= cropped(crop.substr(colon + 1, crop.find(':', colon + 1)));
    }
    if (filters.scale.starts_with("scale=")) {
        const std::string_view scale = std::string_view{filters.scale}.substr(6);
        const auto colon = scale.find(':');
        const auto width = wholeNumber(scale.substr(0, colon));
        const auto height =
            colon == std::string_view::npos ? std::nullopt : wholeNumber(scale.substr(colon + 1, scale.find(':', colon + 1) - colon - 1));
        if (width && height) return {*width, *height};
        if (width && size.width > 0) return {*width, *width * size.height / size.width};
        if (height && size.height > 0) return {*height * size.width / size.height, *height};
    }
    return size;
}

} // namespace

std::optional<std::string> conversionRefusal(const std::string& format, const CommandFragments& f,
                                             const PictureFilters& filters, bool audioOnly,
                                             const MediaSummary& source)
{
    if (!source.answered) return std::nullopt;
    if (audioOnly && source.hasVideo() && !source.hasAudio())
        return fmt::format("This file has no sound, and {} keeps only the sound: there is nothing to convert.", format);
    // A DVD target sets its own frame size.
    if (audioOnly || !source.hasVideo() || !f.targetType.empty()) return std::nullopt;
    const std::string encoder = encodersNamedBy(f, audioOnly).video;
    for (const auto& limit : kLimits) {
        if (limit.encoder != encoder) continue;
        const Size size = encodedSize(filters, source);
        if (size.width <= 0 || size.height <= 0) return std::nullopt;
        if (size.width > limit.largest || size.height > limit.largest)
            return fmt::format("This file's picture is {} pixels {}; {} takes pictures of at most {} pixels each way. "
                               "Choose a smaller Size in the Advanced options.",
                               std::max(size.width, size.height), size.width >= size.height ? "wide" : "high",
                               limit.codec, limit.largest);
        if (size.width < limit.smallest || size.height < limit.smallest)
            return fmt::format("This file's picture is {}×{} pixels; {} needs a picture of at least {}×{} pixels. "
                               "Choose a larger Size in the Advanced options.",
                               size.width, size.height, limit.codec, limit.smallest, limit.smallest);
    }
    return std::nullopt;
}

} // namespace ondrel
