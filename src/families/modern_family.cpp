#include "families/modern_family.h"

#include "process/command_template.h"
#include "families/option_fragments.h"
#include "families/source_streams.h"
#include "options/bit_rate.h"
#include "options/picture_size.h"
#include "settings/field_formatters.h"
#include "settings/format_table.h"

#include <array>

namespace ondrel {
namespace {

// The speed presets are the slowest that keep a conversion within about twice
// the time of the device Formats' H.264 at High (SVT-AV1 10, x265 superfast;
// the next slower ones took three to four times as long on a 720p source).
// At Normal the quality numbers give about H.264's SSIM in a smaller file, at
// High a clearly better picture (bench/modern_formats.sh measures them).
struct ModernPreset {
    std::string_view format;
    std::string_view vCodec;
    std::string_view normalSpeed, normalQuality;
    std::string_view highSpeed, highQuality;
    std::string_view aCodec;
    std::string_view normalAudioBitRate, highAudioBitRate;
    std::string_view sampleRate;
    std::string_view tag; // the video's sample entry
};

constexpr std::array<ModernPreset, 3> kPresets{{
    {"AV1 (MP4)", "libsvtav1", "-preset 10", "-crf 40", "-preset 10", "-crf 35", "aac", "-ab 128k ", "-ab 192k ",
     "", ""},
    // Opus takes 48 kHz whatever the source.
    {"AV1 (WebM)", "libsvtav1", "-preset 10", "-crf 40", "-preset 10", "-crf 35", "libopus", "-ab 96k ",
     "-ab 128k ", "-ar 48000 ", ""},
    // Apple's players open HEVC in MP4 only as "hvc1".
    {"HEVC (MP4)", "libx265", "-preset superfast", "-crf 28", "-preset superfast", "-crf 25", "aac", "-ab 128k ",
     "-ab 192k ", "", "-tag:v hvc1 "},
}};

const ModernPreset* presetFor(std::string_view format)
{
    return findPreset(kPresets, format);
}

const std::string kOnePass = std::string{"'%@' -i '%@' -vcodec %@ %@-acodec %@%@ %@-y "} +
                             std::string{kVideoOptionSlots} + "%@'%@' 2>> '%@'/OD.log";

// The encoder's speed and, unless a bit rate was asked for, its quality.
std::string encoderTuning(const FileContext& ctx)
{
    const CommandFragments& f = ctx.fragments;
    const ModernPreset* p = presetFor(ctx.request.settings.format);
    if (!p || f.vCodec == "copy") return {};
    const bool high = ctx.request.settings.isHigh();
    std::string tuning{high ? p->highSpeed : p->normalSpeed};
    if (f.aVidBitRate.empty()) tuning += " " + std::string{high ? p->highQuality : p->normalQuality};
    // 8-bit 4:2:0 is what players decode in hardware.
    return tuning + " -pix_fmt yuv420p ";
}

} // namespace

void ModernFamily::presetAndOptions(const RunRequest& request, CommandFragments& f) const
{
    const ConversionSettings& s = request.settings;
    const bool high = s.isHigh();
    if (const ModernPreset* p = presetFor(s.format)) {
        f.fileExtension = formatTraits(s.format)->extension;
        f.vCodec = p->vCodec;
        f.aCodec = p->aCodec;
        f.aBitRate = high ? p->highAudioBitRate : p->normalAudioBitRate;
        f.aSampleRate = p->sampleRate;
        f.fourcc = p->tag;
    }
    readAudioPopUps(s, f);
    f.aVidCodec = s.videoCodec;
    if (s.videoCodec == kPassthrough) {
        copyVideoStream(f);
        // A copied stream keeps its own sample entry.
        f.fourcc.clear();
    }
    if (s.audioCodec == kPassthrough) copyAudioStream(f);
    readVideoRateAndSize(s, f);
    readCommonOptions(s, f);
}

void ModernFamily::perFile(FileContext& ctx) const
{
    const ConversionSettings& s = ctx.request.settings;
    measureAndSettleSize(ctx);
    if (s.deinterlace) ctx.filters.deinterlace = "yadif";
    // Constant quality needs no bit rate; only a file size asks for one.
    if (!s.fileSize.empty())
        if (const auto rate = fileSizeBitRate(leadingInteger(s.fileSize), ctx.media.durationMs))
            ctx.fragments.aVidBitRate = "-b " + std::to_string(*rate) + "k ";
    divisibleByTwo(ctx.fragments, ctx.filters);
}

std::string ModernFamily::command(const FileContext& ctx, EnginePass) const
{
    const CommandFragments& f = ctx.fragments;
    const CommandPaths p = CommandPaths::of(ctx);
    std::vector<TemplateValue> v{p.engine,   p.source, f.vCodec, encoderTuning(ctx), f.aCodec, subtitleFragment(ctx),
                                 streamMap(ctx)};
    appendVideoOptions(v, ctx);
    // Sample entry and index at the front, so a player can start before the whole file is there.
    v.emplace_back(f.fourcc + (f.fileExtension == ".mp4" ? "-movflags +faststart " : ""));
    v.emplace_back(p.output);
    v.emplace_back(p.temp);
    return fillTemplate(kOnePass, v);
}

} // namespace ondrel
