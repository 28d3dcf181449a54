#include "families/audio_family.h"

#include "families/option_fragments.h"
#include "options/bit_rate.h"
#include "options/trim_volume.h"
#include "process/command_template.h"
#include "settings/format_table.h"

#include <array>

namespace ondrel {
namespace {

// Empty columns leave the fragment empty, so the engine keeps the source's
// value or its own default.
struct AudioPreset {
    std::string_view format;
    std::string_view aCodec;
    std::string_view normalSampleRate, highSampleRate;
    std::string_view channels;
    std::string_view normalBitRate, highBitRate;
};

constexpr std::array<AudioPreset, 7> kPresets{{
    {"AAC", "aac -strict experimental", "-ar 48000 ", "-ar 48000 ", "", "-ab 192k ", "-ab 320k "},
    {"ALAC", "alac", "", "-ar 48000 ", "", "", ""},
    {"MP3", "libmp3lame", "-ar 48000 ", "-ar 48000 ", "-ac 2 ", "-ab 192k ", "-ab 320k "},
    {"WAV", "pcm_s16le", "", "-ar 48000 ", "", "", ""},
    // No codec name: the engine picks its default for .aiff.
    {"AIFF", "", "", "-ar 48000 ", "", "", ""},
    {"WMA", "wmav1", "-ar 48000 ", "-ar 48000 ", "-ac 2 ", "-ab 192k ", "-ab 320k "},
    // High leaves rate and bit rate to the source and the engine.
    {"AC3", "ac3", "-ar 48000 ", "", "", "-ab 192k ", ""},
}};

const AudioPreset* presetFor(std::string_view format)
{
    return findPreset(kPresets, format);
}

bool isAiff(const ConversionSettings& s)
{
    return s.format == "AIFF";
}

constexpr std::string_view kCodecLayout =
    "'%@' -i '%@' -acodec %@ -y -threads 8 %@-vn %@%@%@%@%@%@%@'%@' 2>> '%@'/OD.log";
constexpr std::string_view kAiffLayout = "'%@' -i '%@' -y -threads 8 %@-vn %@%@%@%@%@%@%@%@'%@' 2>> '%@'/OD.log";

} // namespace

void AudioFamily::presetAndOptions(const RunRequest& request, CommandFragments& f) const
{
    const ConversionSettings& s = request.settings;
    const bool high = s.isHigh();
    if (const AudioPreset* p = presetFor(s.format)) {
        f.aCodec = p->aCodec;
        f.fileExtension = formatTraits(s.format)->extension;
        f.aSampleRate = high ? p->highSampleRate : p->normalSampleRate;
        f.channels = p->channels;
        f.aBitRate = high ? p->highBitRate : p->normalBitRate;
    }

    if (s.audioCodec == kPassthrough) {
        if (isAiff(s))
            f.aiffCodec = "-acodec copy ";
        else
            f.aCodec = "copy";
        f.aBitRate.clear();
        f.aSampleRate.clear();
    }
    readAudioPopUps(s, f);
    trimSetup(s, f);
    if (s.fixAudioSync) f.audioSync = "-async 1 ";
    if (s.volume != kAuto) setVolumeAdjustment(s, f);
    if (s.allStreams) f.mapString = s.copySubtitles ? "-map 0:v:0 -map 0:a -map 0:s:0 " : "-map 0:v:0 -map 0:a ";
}

void AudioFamily::perFile(FileContext& ctx) const
{
    ctx.held = audioBitRateAdjust(ctx.source, ctx.fragments);
}

// Sound has no second pass: every pass is the one command.
std::string AudioFamily::command(const FileContext& ctx, EnginePass) const
{
    const CommandFragments& f = ctx.fragments;
    const CommandPaths p = CommandPaths::of(ctx);
    const bool aiff = isAiff(ctx.request.settings);
    std::vector<TemplateValue> v{p.engine, p.source, aiff ? f.aiffCodec : f.aCodec, f.mapString};
    for (const std::string* s :
         {&f.aBitRate, &f.channels, &f.aSampleRate, &f.trimStart, &f.trimEnd, &f.audioSync, &f.volume})
        v.emplace_back(*s);
    v.emplace_back(p.output);
    v.emplace_back(p.temp);
    return fillTemplate(aiff ? kAiffLayout : kCodecLayout, v);
}

} // namespace ondrel
