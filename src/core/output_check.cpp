#include "core/output_check.h"

#include "families/format_encoders.h"
#include "process/command_fragments.h"
#include "settings/conversion_settings.h"
#include "settings/field_formatters.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <fmt/format.h>
#include <string_view>
#include <sys/stat.h>

namespace ondrel {
namespace {

struct ContainerName {
    std::string_view extension;
    std::string_view container;
};

// The probe's name for what the engine writes at each Format's extension.
constexpr std::array<ContainerName, 17> kContainers{{
    {".m4v", "MPEG-4"},
    {".mov", "MPEG-4"},
    {".mp4", "MPEG-4"},
    {".m4a", "MPEG-4"},
    {".mkv", "Matroska"},
    {".mpg", "MPEG-PS"},
    {".vob", "MPEG-PS"},
    {".avi", "AVI"},
    {".wmv", "Windows Media"},
    {".wma", "Windows Media"},
    {".flv", "Flash Video"},
    {".ogg", "Ogg"},
    {".webm", "WebM"},
    {".mp3", "MPEG Audio"},
    {".wav", "Wave"},
    {".aiff", "AIFF"},
    {".ac3", "AC-3"},
}};

struct VideoName {
    std::string_view encoder;
    std::string_view format;
    std::string_view version;
};

// The probe's name for the picture each encoder writes.
constexpr std::array<VideoName, 11> kVideoNames{{
    {"mpeg4", "MPEG-4 Visual", ""},
    {"libx264", "AVC", ""},
    {"libx265", "HEVC", ""},
    {"mpeg1video", "MPEG Video", "Version 1"},
    {"mpeg2video", "MPEG Video", "Version 2"},
    {"wmv2", "WMV2", ""},
    {"flv", "Sorenson Spark", ""},
    {"libtheora", "Theora", ""},
    {"libvpx", "VP8", ""},
    {"libvpx-vp9", "VP9", ""},
    {"mjpeg", "JPEG", ""},
}};

std::string_view containerFor(std::string_view extension)
{
    for (const auto& row : kContainers)
        if (row.extension == extension) return row.container;
    return {};
}

// The whole seconds of a "-ss N " or "-t N " fragment; 0 when there is none.
long long fragmentSeconds(const std::string& fragment)
{
    const auto blank = fragment.find(' ');
    return blank == std::string::npos ? 0 : leadingInteger(std::string_view{fragment}.substr(blank + 1));
}

std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Every name the probe gives a picture: its format, the container's codec id
// and that id's base ("mp4v" of "mp4v-20"), compared without case. A copied
// stream keeps its codec but another container may name it only by its id.
std::vector<std::string> videoNames(const std::string& format, const std::string& codecId)
{
    std::vector<std::string> names;
    for (const std::string& name : {format, codecId, codecId.substr(0, codecId.find('-'))})
        if (!name.empty()) names.push_back(lowered(name));
    return names;
}

} // namespace

OutputPromise promiseFor(const CommandFragments& f, bool audioOnly, const MediaSummary& source)
{
    OutputPromise promise;
    promise.container = std::string{containerFor(f.fileExtension)};
    promise.dvdStream = f.fileExtension == ".vob";
    promise.needsAudio = source.hasAudio();
    promise.needsVideo = !audioOnly && source.hasVideo();
    if (promise.needsVideo) {
        if (f.aVidCodec == kPassthrough) {
            promise.videoNames = videoNames(source.videoFormat, source.videoCodecId);
            promise.videoShown =
                "the source's " + (source.videoFormat.empty() ? source.videoCodecId : source.videoFormat);
        } else {
            const std::string encoder = encodersNamedBy(f, audioOnly).video;
            for (const auto& row : kVideoNames) {
                if (row.encoder != encoder) continue;
                promise.videoNames = {lowered(std::string{row.format})};
                promise.videoVersion = row.version;
                promise.videoShown =
                    row.version.empty() ? std::string{row.format} : fmt::format("{} {}", row.format, row.version);
            }
        }
    }
    if (source.durationMs > 0) {
        double seconds = static_cast<double>(source.durationMs) / 1000.0 - fragmentSeconds(f.trimStart);
        if (const long long length = fragmentSeconds(f.trimEnd); length > 0 && length <= seconds) {
            seconds = static_cast<double>(length);
            promise.lengthAsked = true;
        }
        promise.seconds = std::max(seconds, 0.0);
    }
    return promise;
}

std::optional<std::string> outputFault(const OutputPromise& promise, const MediaSummary& output, long long sizeBytes)
{
    if (sizeBytes == 0) return "The output is empty: the engine wrote nothing into it.";
    if (!output.answered || (!output.hasVideo() && !output.hasAudio())) return "The output holds no video or sound.";

    const std::vector<std::string> outputNames = videoNames(output.videoFormat, output.videoCodecId);
    const bool videoMatches = (promise.videoNames.empty() ||
                               std::find_first_of(outputNames.begin(), outputNames.end(), promise.videoNames.begin(),
                                                  promise.videoNames.end()) != outputNames.end()) &&
                              (promise.videoVersion.empty() || promise.videoVersion == output.videoFormatVersion);
    const bool containerMatches = promise.container.empty() || promise.container == output.container;
    if (promise.dvdStream && (!containerMatches || (promise.needsVideo && (!output.hasVideo() || !videoMatches))))
        return "The output is not a DVD stream.";
    if (!containerMatches)
        return fmt::format("The output's container is {}, not {}.",
                           output.container.empty() ? "unknown" : output.container, promise.container);
    if (promise.needsVideo && !output.hasVideo()) return "The output has no video stream, though the source has one.";
    if (promise.needsVideo && !videoMatches) {
        std::string got = output.videoFormat.empty() ? output.videoCodecId : output.videoFormat;
        if (!output.videoFormatVersion.empty()) got += " " + output.videoFormatVersion;
        return fmt::format("The output's video is {}, not {}.", got.empty() ? "of no known kind" : got,
                           promise.videoShown);
    }
    if (promise.needsAudio && !output.hasAudio()) return "The output has no sound, though the source has.";

    if (promise.seconds > 0) {
        const double seconds = static_cast<double>(output.durationMs) / 1000.0;
        // The engine ends streams on whole frames and audio packets, and a
        // new frame rate moves the last frame: a second, or 2 % of a long
        // file, is the margin.
        const double margin = std::max(1.0, promise.seconds * 0.02);
        if (seconds < promise.seconds - margin)
            return fmt::format("The output is {:.1f} seconds long instead of {:.1f}: the conversion ended early.",
                               seconds, promise.seconds);
        // Longer than the source measured is no fault of the output: joined
        // parts and streams whose clock starts over measure short. A length
        // the command asks for is kept exactly.
        if (promise.lengthAsked && seconds > promise.seconds + margin)
            return fmt::format("The output is {:.1f} seconds long instead of {:.1f}.", seconds, promise.seconds);
    }
    return std::nullopt;
}

std::optional<std::string> checkOutput(const OutputPromise& promise, const MediaProbe& probe, const std::string& path)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return "The engine left no output.";
    return outputFault(promise, probe.summary(path), static_cast<long long>(info.st_size));
}

} // namespace ondrel
