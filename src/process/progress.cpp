#include "process/progress.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <fmt/format.h>
#include <fstream>
#include <optional>

namespace ondrel {
namespace {

// The text after the last occurrence of key, up to the first character of
// stop (or the end), with blanks removed.
std::optional<std::string> lastValue(std::string_view log, std::string_view key, std::string_view stop)
{
    const auto at = log.rfind(key);
    if (at == std::string_view::npos) return std::nullopt;
    std::string_view rest = log.substr(at + key.size());
    const auto end = rest.find(stop);
    rest = rest.substr(0, end);
    std::string value;
    for (char c : rest)
        if (c != ' ') value += c;
    return value;
}

std::optional<double> number(const std::optional<std::string>& text)
{
    if (!text || text->empty()) return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text->c_str(), &end);
    if (end == text->c_str() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<double> clockSeconds(const std::optional<std::string>& text)
{
    if (!text || text->empty() || text->front() == 'N' || text->front() == '-') return std::nullopt;
    int h = 0, m = 0;
    double s = 0;
    if (std::sscanf(text->c_str(), "%d:%d:%lf", &h, &m, &s) != 3) return std::nullopt;
    return h * 3600.0 + m * 60.0 + s;
}

bool isProgressLine(std::string_view line)
{
    return line.starts_with("frame=") || line.starts_with("size=") || line.find("time=") != std::string_view::npos ||
           line.starts_with("Press [q]");
}

bool saysWhatFailed(std::string_view line)
{
    static constexpr std::array<std::string_view, 9> kWords{
        "rror", "nvalid", "nrecognized", "ailed", "not found", "No such", "ermission denied", "not supported", "annot"};
    return std::any_of(kWords.begin(), kWords.end(),
                       [&](std::string_view word) { return line.find(word) != std::string_view::npos; });
}

// "[libopus @ 0x5645b7910900] ...": a line of one codec, muxer or filter,
// rather than of the engine's own pipeline ("[out#0/mp4 @ ...]").
bool isComponentLine(std::string_view line)
{
    if (!line.starts_with('[')) return false;
    const auto at = line.find(" @ 0x");
    const auto close = line.find(']');
    return at != std::string_view::npos && close != std::string_view::npos && at < close &&
           line.substr(0, at).find('#') == std::string_view::npos;
}

// The engine's generic words when an output, encoder or filter could not be
// set up; the line that says why comes just before them.
bool isGenericFailure(std::string_view line)
{
    static constexpr std::array<std::string_view, 10> kStarts{
        "Error initializing output stream", "Error while opening encoder", "Could not write header",
        "Error opening output file",        "Error initializing filter",   "Error reinitializing filters",
        "Error while filtering",            "[vost#",                      "[aost#",
        "[out#"};
    return std::any_of(kStarts.begin(), kStarts.end(), [&](std::string_view start) { return line.starts_with(start); });
}

} // namespace

ProgressReading parseProgressLog(std::string_view log)
{
    ProgressReading reading;
    // Only the last status update counts; updates are separated by \r.
    const auto lastFrame = log.rfind("frame=");
    const auto lastSize = log.rfind("size=");
    std::string_view update = log;
    const auto start = std::max(lastFrame == std::string_view::npos ? 0 : lastFrame,
                                lastSize == std::string_view::npos ? 0 : lastSize);
    if (lastFrame != std::string_view::npos || lastSize != std::string_view::npos) {
        // Start the update at the last "frame=" when it belongs to the same line.
        std::size_t from = start;
        if (lastFrame != std::string_view::npos && lastFrame <= start) {
            const auto between = log.substr(lastFrame, start - lastFrame);
            if (between.find_first_of("\r\n") == std::string_view::npos) from = lastFrame;
        }
        update = log.substr(from);
        const auto lineEnd = update.find_first_of("\r\n");
        update = update.substr(0, lineEnd);
    }
    reading.frames = number(lastValue(log, "frame=", "fps")).value_or(0);
    reading.fps = number(lastValue(log, "fps=", "q="));
    reading.timeSeconds = clockSeconds(lastValue(update, "time=", " b"));
    if (auto sp = lastValue(update, "speed=", "x")) reading.speed = number(sp);
    return reading;
}

std::string timeRemainingText(long long minutes)
{
    if (minutes <= 9) return fmt::format("0:0{}m remaining", minutes);
    if (minutes <= 59) return fmt::format("0:{}m remaining", minutes);
    const long long h = minutes / 60;
    const long long m = minutes - 60 * h;
    return m > 9 ? fmt::format("{}:{}m remaining", h, m) : fmt::format("{}:0{}m remaining", h, m);
}

ProgressUpdate updateListNew(const ProgressReading& reading, const ProgressInputs& in)
{
    ProgressUpdate update;
    // Sound-only runs print no "frame=", whatever the source holds.
    const bool byTime = (in.totalFrameCount <= 0 || in.audioConvert) && in.durationSeconds > 0;

    float percent = 0;
    if (byTime) {
        if (reading.timeSeconds) percent = static_cast<float>(*reading.timeSeconds / in.durationSeconds * 100.0);
    } else if (in.totalFrameCount > 0) {
        percent = static_cast<float>(reading.frames) / in.totalFrameCount * 100.0f;
    }
    int whole = std::isfinite(percent) ? static_cast<int>(percent) : 0;
    whole = std::clamp(whole, 0, 97);
    update.progressValue = whole + (in.secondPass ? 100 : 0);

    std::optional<float> minutes;
    if (byTime) {
        if (reading.timeSeconds && reading.speed && *reading.speed > 0)
            minutes = static_cast<float>((in.durationSeconds - *reading.timeSeconds) / *reading.speed / 60.0);
    } else if (reading.fps && *reading.fps > 0) {
        minutes = (in.totalFrameCount - static_cast<float>(reading.frames)) / static_cast<float>(*reading.fps) / 60.0f;
    }

    if (in.audioConvert) {
        update.statusText = "Converting audio...";
    } else if (!minutes || !std::isfinite(*minutes) || *minutes < 0) {
        update.statusText = "Calculating...";
    } else {
        const auto n = static_cast<long long>(*minutes);
        const long long estimate = in.secondPassTime ? 2 * n + 3 : n + 1;
        update.statusText = estimate == 0 ? timeRemainingText(1) : timeRemainingText(estimate);
    }
    return update;
}

bool sourceEndsEarly(std::string_view log)
{
    // The MP4 reader's words for a sample beyond the end of the file, and the
    // Matroska reader's for a cluster cut off.
    return log.find(": partial file") != std::string_view::npos ||
           log.find("File ended prematurely") != std::string_view::npos;
}

std::vector<std::string> engineErrorLines(std::string_view log, std::size_t count)
{
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos <= log.size()) {
        const auto end = log.find_first_of("\r\n", pos);
        std::string_view line = log.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        pos = end == std::string_view::npos ? log.size() + 1 : end + 1;
        while (!line.empty() && line.back() == ' ')
            line.remove_suffix(1);
        if (line.empty() || line.front() == ' ' || isProgressLine(line)) continue;
        if (line.starts_with("ffmpeg version") || line.starts_with("Input #") || line.starts_with("Output #") ||
            line.starts_with("Stream mapping") ||
            (line.starts_with("[out#") && line.find("video:") != std::string_view::npos))
            continue;
        lines.emplace_back(line);
    }
    // The codec, muxer or filter that refused says why ("Invalid channel
    // layout 5.1(side)", "Image size is too small (2x2)") in words that need
    // not sound like an error, just before the engine's generic ones.
    std::optional<std::string> why;
    const auto generic = std::find_if(lines.begin(), lines.end(), [](const auto& l) { return isGenericFailure(l); });
    for (auto it = generic; generic != lines.end() && it != lines.begin() && generic - it < 3;) {
        --it;
        if (isComponentLine(*it)) {
            why = *it;
            break;
        }
    }
    // A run that got far enough to print encoder statistics before failing
    // ends with those; the lines that say what went wrong count first.
    std::vector<std::string> errors;
    for (const auto& line : lines)
        if (saysWhatFailed(line)) errors.push_back(line);
    if (!errors.empty()) lines = std::move(errors);
    if (lines.size() > count) lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(count));
    if (why && std::find(lines.begin(), lines.end(), *why) == lines.end()) lines.insert(lines.begin(), *why);
    return lines;
}

ProgressReading readProgressLog(const std::string& path)
{
    // The last status updates of a log: enough for the newest one.
    constexpr std::streamoff kTail = 16384;
    std::ifstream in{path, std::ios::binary | std::ios::ate};
    if (!in) return {};
    const std::streamoff size = in.tellg();
    const std::streamoff from = std::max<std::streamoff>(0, size - kTail);
    in.seekg(from);
    std::string text(static_cast<std::size_t>(size - from), '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    return parseProgressLog(text);
}

} // namespace ondrel
