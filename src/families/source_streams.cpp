#include "families/source_streams.h"

#include "families/format_family.h"
#include "families/option_fragments.h"
#include "settings/conversion_settings.h"
#include "settings/format_table.h"

#include <algorithm>
#include <array>
#include <fmt/format.h>
#include <string_view>

namespace ondrel {
namespace {

bool isOneOf(std::string_view text, std::initializer_list<std::string_view> options)
{
    return std::find(options.begin(), options.end(), text) != options.end();
}

bool copiesVideo(const FileContext& ctx)
{
    return ctx.fragments.aVidCodec == kPassthrough;
}

// The subtitles an output holds, by its extension: Matroska every kind, the
// MPEG-4 files and WebM text (made mov_text or WebVTT), MPEG program streams
// the DVD's pictures, every other container none.
bool holdsSubtitle(std::string_view extension, std::string_view format)
{
    if (extension == ".mkv") return true;
    if (isOneOf(extension, {".mp4", ".m4v", ".mov", ".webm"})) return isTextSubtitle(format);
    // The probe names a DVD's subtitle pictures VobSub in Matroska, RLE in a program stream.
    if (isOneOf(extension, {".mpg", ".vob"})) return isOneOf(format, {"VobSub", "RLE"});
    return false;
}

// What the subtitles the output cannot hold are called in a message.
std::string subtitleNames(const std::vector<std::string>& formats)
{
    std::vector<std::string> names;
    for (const std::string& format : formats) {
        const std::string name = format.empty() ? "unknown" : format;
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return text;
}

} // namespace

bool isSoundWithCover(const FileContext& ctx)
{
    return ctx.media.answered && ctx.media.hasCover && ctx.media.hasAudio() && !ctx.media.hasVideo();
}

std::string streamMap(const FileContext& ctx)
{
    return ctx.fragments.mapString + (isSoundWithCover(ctx) ? "-vn " : "");
}

std::string pictureOption(const FileContext& ctx)
{
    if (isSoundWithCover(ctx) && isOneOf(ctx.fragments.fileExtension, {".mp3", ".m4a", ".flac"})) return "-c:v copy ";
    return "-vn ";
}

std::vector<std::string> subtitlesTaken(const FileContext& ctx)
{
    const ConversionSettings& s = ctx.request.settings;
    const std::vector<std::string>& all = ctx.media.subtitleFormats;
    if (!s.copySubtitles || all.empty() || ctx.request.joinStepOne) return {};
    if (s.allStreams) return all;
    // A DVD target's command names no subtitle codec, so the engine takes
    // only a subtitle it can write there.
    if (isDvdFormat(s.format)) return {};
    return {all.front()};
}

std::string inputOptions(const FileContext& ctx)
{
    return ctx.media.container == "AVI" && copiesVideo(ctx) ? "-fflags +genpts " : "";
}

std::string audioFilterOption(const FileContext& ctx)
{
    const CommandFragments& f = ctx.fragments;
    const bool opus = f.aCodec.starts_with("libopus") || f.aCodec.starts_with("opus");
    if (!opus || !f.channels.empty()) return f.volume;
    // The layouts Opus codes for each number of channels (those of Vorbis).
    constexpr std::array<std::string_view, 9> kOpusLayouts{"", "", "", "3.0", "quad", "5.0", "5.1", "6.1", "7.1"};
    const int channels = ctx.media.audioChannels;
    if (channels < 3 || channels >= static_cast<int>(kOpusLayouts.size())) return f.volume;
    const std::string layout =
        fmt::format("aformat=channel_layouts={}", kOpusLayouts[static_cast<std::size_t>(channels)]);
    constexpr std::string_view kSwitch = "-af ";
    if (f.volume.starts_with(kSwitch)) return fmt::format("{}{},{}", kSwitch, layout, f.volume.substr(kSwitch.size()));
    return fmt::format("{}{} {}", kSwitch, layout, f.volume);
}

std::optional<std::string> outputRefusal(const FileContext& ctx, bool audioOnly)
{
    const std::string& format = ctx.request.settings.format;
    const std::string& extension = ctx.fragments.fileExtension;
    // Only the MPEG-4 files keep the mark that turns a copied picture upright.
    if (!audioOnly && ctx.media.hasVideo() && ctx.media.rotation != 0 && copiesVideo(ctx) &&
        !isOneOf(extension, {".mp4", ".m4v", ".mov"}))
        return fmt::format("This video is stored turned by {} degrees and shown upright only by a mark in its file, "
                           "which {} cannot keep for a copied video: choose a video codec other than Passthrough, "
                           "or an MP4 or QuickTime Format.",
                           ctx.media.rotation, format);

    std::vector<std::string> leftOut;
    for (const std::string& subtitle : subtitlesTaken(ctx))
        if (!holdsSubtitle(extension, subtitle)) leftOut.push_back(subtitle);
    if (!leftOut.empty())
        return fmt::format("{} cannot hold this file's {} subtitles: convert it with Subtitles off, or into "
                           "Matroska, which holds every kind.",
                           format, subtitleNames(leftOut));
    return std::nullopt;
}

} // namespace ondrel
