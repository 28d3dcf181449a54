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
constexpr std::array<ContainerName, 19> kContainers{{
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
    {".opus", "Ogg"},
    {".flac", "FLAC"},
}};

struct VideoName {
    std::string_view encoder;
    std::string_view format;
    std::string_view version;
};

// The probe's name for the picture each encoder writes.
constexpr std::array<VideoName, 12> kVideoNames{{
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
    {"libsvtav1", "AV1", ""},
}};

struct CodecNames {
    std::string_view codec; // the probe's format name, in lower case
    std::array<std::string_view, 8> names;
};

// Every name a codec goes by, in lower case: the probe's format name, the
// four-character codes of MP4, AVI and the rest, and Matroska's codec ids. A
// copied stream keeps its codec, but the container it lands in may name it
// only by its code ("vp09" in MP4, "VP90" in AVI, "theo" in QuickTime).
constexpr std::array<CodecNames, 14> kCodecNames{{
    {"avc", {"avc1", "avc2", "avc3", "avc4", "h264", "x264", "v_mpeg4/iso/avc", "davc"}},
    {"hevc", {"hvc1", "hev1", "h265", "x265", "hevc", "v_mpegh/iso/hevc"}},
    {"mpeg-4 visual", {"mp4v", "fmp4", "xvid", "divx", "dx50", "v_mpeg4/iso/asp", "v_mpeg4/iso/sp"}},
    {"mpeg video", {"mpg1", "mpg2", "mp1v", "mp2v", "mpeg", "v_mpeg1", "v_mpeg2", "v_mpeg12"}},
    {"vp8", {"vp08", "vp80", "v_vp8"}},
    {"vp9", {"vp09", "vp90", "v_vp9"}},
    {"av1", {"av01", "v_av1"}},
    {"theora", {"theo", "v_theora"}},
    {"sorenson spark", {"flv1", "flv"}},
    {"jpeg", {"mjpg", "mjpeg", "jpeg", "v_mjpeg"}},
    {"wmv2", {"wmv2"}},
    {"vc-1", {"wmv3", "wvc1", "wmva", "v_ms/vfw/fourcc"}},
    {"prores", {"apcn", "apch", "apcs", "apco", "ap4h", "ap4x", "v_prores"}},
    {"h.263", {"h263", "s263", "u263"}},
}};

struct AudioName {
    std::string_view encoder;
    std::string_view format;
    std::string_view profile; // empty: any
};

// The probe's name for the sound of the encoders whose Formats promise it. An
// MPEG audio stream is MP3 or MP2 by its layer alone, and a ".mp3" file takes
// either.
constexpr std::array<AudioName, 8> kAudioNames{{
    {"aac", "AAC", ""},
    {"libopus", "Opus", ""},
    {"opus", "Opus", ""},
    {"flac", "FLAC", ""},
    {"libmp3lame", "MPEG Audio", "Layer 3"},
    {"mp2", "MPEG Audio", "Layer 2"},
    {"ac3", "AC-3", ""},
    {"libvorbis", "Vorbis", ""},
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

// "hvc1" of "-tag:v hvc1 " or "-vtag XVID ": the sample entry the video is given.
std::string tagOf(std::string_view fragment)
{
    const auto blank = fragment.find(' ');
    if (blank == std::string_view::npos) return {};
    fragment.remove_prefix(blank + 1);
    return std::string{fragment.substr(0, fragment.find(' '))};
}

std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The codec a name stands for; a name of no known codec stands for itself.
std::string codecOf(const std::string& name)
{
    const std::string low = lowered(name);
    for (const auto& row : kCodecNames)
        if (row.codec == low || std::find(row.names.begin(), row.names.end(), low) != row.names.end())
            return std::string{row.codec};
    return low;
}

// The codecs a picture's names stand for: its format, the container's codec id
// and that id's base ("mp4v" of "mp4v-20"). They agree but for a container
// that names the codec only by its code.
std::vector<std::string> videoCodecs(const std::string& format, const std::string& codecId)
{
    std::vector<std::string> codecs;
    for (const std::string& name : {format, codecId, codecId.substr(0, codecId.find('-'))})
        if (!name.empty()) codecs.push_back(codecOf(name));
    return codecs;
}

// The length of a stream as the seconds the converted output must keep: the
// stream's own, or the file's where the probe gives no stream length; then
// what the trims leave of it.
double trimmedSeconds(long long streamMs, long long fileMs, const CommandFragments& f)
{
    const long long ms = streamMs > 0 ? streamMs : fileMs;
    if (ms <= 0) return 0;
    double seconds = static_cast<double>(ms) / 1000.0 - static_cast<double>(fragmentSeconds(f.trimStart));
    if (const long long length = fragmentSeconds(f.trimEnd); length > 0)
        seconds = std::min(seconds, static_cast<double>(length));
    return std::max(seconds, 0.0);
}

// How long the output's stream of one kind is: its own length, or the file's
// when the probe gives no stream a length; 0 when it cannot tell. Where only
// the other stream has one, the file's length is that stream's (a Theora
// picture beside Vorbis sound in Ogg).
double outputSeconds(long long streamMs, long long otherStreamMs, long long fileMs)
{
    const long long ms = streamMs > 0 ? streamMs : otherStreamMs <= 0 ? fileMs : 0;
    return static_cast<double>(ms) / 1000.0;
}

// Why a stream is shorter or longer than promised; `longest` is what the
// longest promised stream may reach when the command asks for a length. A
// stream cut short where the engine found the source's data ending is the
// source's whole content: a note, not a fault.
void checkLength(OutputFinding& finding, std::string_view what, double seconds, double promised, double longest,
                 bool lengthAsked, bool sourceEndedEarly)
{
    if (finding.fault || promised <= 0 || seconds <= 0) return;
    // The engine ends streams on whole frames and audio packets, and a new
    // frame rate moves the last frame: a second, or 2 % of a long file, is
    // the margin.
    const double margin = std::max(1.0, promised * 0.02);
    if (seconds < promised - margin && sourceEndedEarly) {
        if (finding.note.empty())
            finding.note = fmt::format("{} is {:.1f} seconds long, not {:.1f}, because the source is: its data ends "
                                       "there, though its index gives it {:.1f} seconds.",
                                       what, seconds, promised, promised);
    } else if (seconds < promised - margin) {
        finding.fault = fmt::format("{} is {:.1f} seconds long instead of {:.1f}: the conversion ended early.", what,
                                    seconds, promised);
    } else if (lengthAsked && seconds > longest + std::max(1.0, longest * 0.02)) {
        // Longer than the source measured is no fault of the output: joined
        // parts and streams whose clock starts over measure short. A length
        // the command asks for is kept exactly.
        finding.fault = fmt::format("{} is {:.1f} seconds long instead of {:.1f}.", what, seconds, longest);
    }
}

// Why the output is not of the promised kind: its container, its streams and their codecs.
std::optional<std::string> kindFault(const OutputPromise& promise, const MediaSummary& output, long long sizeBytes)
{
    if (sizeBytes == 0) return "The output is empty: the engine wrote nothing into it.";
    if (!output.answered || (!output.hasVideo() && !output.hasAudio())) return "The output holds no video or sound.";

    const std::vector<std::string> outputCodecs = videoCodecs(output.videoFormat, output.videoCodecId);
    const bool videoMatches =
        (promise.videoNames.empty() ||
         std::any_of(promise.videoNames.begin(), promise.videoNames.end(),
                     [&](const std::string& name) {
                         return std::find(outputCodecs.begin(), outputCodecs.end(), codecOf(name)) !=
                                outputCodecs.end();
                     })) &&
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
    if (promise.needsVideo && !promise.videoTag.empty() && lowered(output.videoCodecId) != lowered(promise.videoTag))
        return fmt::format("The output's video is tagged {}, not {}.",
                           output.videoCodecId.empty() ? "with nothing" : output.videoCodecId, promise.videoTag);
    if (promise.needsAudio && !output.hasAudio()) return "The output has no sound, though the source has.";
    if (promise.needsAudio && !promise.audioName.empty() &&
        (lowered(output.audioFormat) != lowered(promise.audioName) ||
         (!promise.audioProfile.empty() && lowered(output.audioFormatProfile) != lowered(promise.audioProfile)))) {
        const auto named = [](const std::string& format, const std::string& profile) {
            return profile.empty() ? format : format + " " + profile;
        };
        return fmt::format("The output's sound is {}, not {}.",
                           output.audioFormat.empty() ? "of no known kind"
                                                      : named(output.audioFormat, output.audioFormatProfile),
                           named(promise.audioName, promise.audioProfile));
    }

    return std::nullopt;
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
            promise.videoNames = videoCodecs(source.videoFormat, source.videoCodecId);
            promise.videoShown =
                "the source's " + (source.videoFormat.empty() ? source.videoCodecId : source.videoFormat);
        } else {
            const std::string encoder = encodersNamedBy(f, audioOnly).video;
            for (const auto& row : kVideoNames) {
                if (row.encoder != encoder) continue;
                promise.videoNames = {codecOf(std::string{row.format})};
                promise.videoVersion = row.version;
                promise.videoShown =
                    row.version.empty() ? std::string{row.format} : fmt::format("{} {}", row.format, row.version);
            }
            promise.videoTag = tagOf(f.fourcc);
        }
    }
    if (promise.needsAudio) {
        const std::string encoder = encodersNamedBy(f, audioOnly).audio;
        for (const auto& row : kAudioNames)
            if (row.encoder == encoder) {
                promise.audioName = row.format;
                promise.audioProfile = row.profile;
            }
    }
    // Each output is measured against the streams it converts: a sound
    // Format keeps only the sound, which may end before the picture does.
    if (promise.needsVideo) promise.seconds = trimmedSeconds(source.videoDurationMs, source.durationMs, f);
    if (promise.needsAudio) promise.audioSeconds = trimmedSeconds(source.audioDurationMs, source.durationMs, f);
    if (!promise.needsVideo && !promise.needsAudio) promise.seconds = trimmedSeconds(0, source.durationMs, f);
    if (const long long length = fragmentSeconds(f.trimEnd); length > 0 && source.durationMs > 0)
        promise.lengthAsked = static_cast<double>(length) <=
                              static_cast<double>(source.durationMs) / 1000.0 - fragmentSeconds(f.trimStart);
    return promise;
}

OutputFinding outputFinding(const OutputPromise& promise, const MediaSummary& output, long long sizeBytes,
                            bool sourceEndedEarly)
{
    OutputFinding finding;
    finding.fault = kindFault(promise, output, sizeBytes);
    const double longest = std::max(promise.seconds, promise.audioSeconds);
    // The probe cannot measure a Theora picture in Ogg: it gives it no
    // length, or the sound's.
    const long long videoMs = output.container == "Ogg" ? 0 : output.videoDurationMs;
    const double videoSeconds = outputSeconds(videoMs, output.audioDurationMs, output.durationMs);
    const double audioSeconds = outputSeconds(output.audioDurationMs, videoMs, output.durationMs);
    if (promise.needsVideo || !promise.needsAudio) {
        // Without a stream of the promised kind, the file's own length speaks for it.
        const double seconds = promise.needsVideo ? videoSeconds : static_cast<double>(output.durationMs) / 1000.0;
        checkLength(finding, "The output", seconds, promise.seconds, longest, promise.lengthAsked, sourceEndedEarly);
    }
    if (promise.needsAudio)
        checkLength(finding, promise.needsVideo ? "The output's sound" : "The output", audioSeconds,
                    promise.audioSeconds, longest, promise.lengthAsked, sourceEndedEarly);
    return finding;
}

std::optional<std::string> outputFault(const OutputPromise& promise, const MediaSummary& output, long long sizeBytes)
{
    return outputFinding(promise, output, sizeBytes, false).fault;
}

std::optional<std::string> checkOutput(const OutputPromise& promise, const MediaProbe& probe, const std::string& path)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return "The engine left no output.";
    return outputFault(promise, probe.summary(path), static_cast<long long>(info.st_size));
}

} // namespace ondrel
