#include "families/audio_family.h"

#include "families/option_fragments.h"
#include "families/source_streams.h"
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
    std::string_view highCodec{}; // when High codes otherwise
};

constexpr std::array<AudioPreset, 9> kPresets{{
    {"AAC", "aac -strict experimental", "-ar 48000 ", "-ar 48000 ", "", "-ab 192k ", "-ab 320k "},
    {"ALAC", "alac", "", "-ar 48000 ", "", "", ""},
    {"MP3", "libmp3lame", "-ar 48000 ", "-ar 48000 ", "-ac 2 ", "-ab 192k ", "-ab 320k "},
    {"WAV", "pcm_s16le", "", "-ar 48000 ", "", "", ""},
    // No codec name: the engine picks its default for .aiff.
    {"AIFF", "", "", "-ar 48000 ", "", "", ""},
    {"WMA", "wmav1", "-ar 48000 ", "-ar 48000 ", "-ac 2 ", "-ab 192k ", "-ab 320k "},
    // High leaves rate and bit rate to the source and the engine.
    {"AC3", "ac3", "-ar 48000 ", "", "", "-ab 192k ", ""},
    // Opus codes at 48 kHz whatever it is given; 96 kbit/s stereo is already
    // hard to tell from the source, 128 kbit/s leaves room for hard material.
    {"Opus", "libopus", "-ar 48000 ", "-ar 48000 ", "", "-ab 96k ", "-ab 128k "},
    // Lossless: High only packs harder, which takes longer to write but not to play.
    {"FLAC", "flac -compression_level 5", "", "", "", "", "", "flac -compression_level 8"},
}};

const AudioPreset* presetFor(std::string_view format)
{
    return findPreset(kPresets, format);
}

bool isAiff(const ConversionSettings& s)
{
    return s.format == "AIFF";
}

// The slot before the sound options drops the picture, or keeps a cover.
constexpr std::string_view kCodecLayout =
    "'%@' -i '%@' -acodec %@ -y -threads 8 %@%@%@%@%@%@%@%@%@'%@' 2>> '%@'/OD.log";
constexpr std::string_view kAiffLayout = "'%@' -i '%@' -y -threads 8 %@%@%@%@%@%@%@%@%@%@'%@' 2>> '%@'/OD.log";

// High asks the lossless Formats for 48 kHz to raise what is less; a source
// of more keeps its own rate, as it does at Normal.
std::string sampleRateFor(const FileContext& ctx)
{
    const CommandFragments& f = ctx.fragments;
    const ConversionSettings& s = ctx.request.settings;
    const AudioPreset* p = presetFor(s.format);
    const bool keepsRateAtNormal = p && p->normalSampleRate.empty() && !p->highSampleRate.empty();
    if (keepsRateAtNormal && s.isHigh() && s.audioSampleRate == kAuto && f.aSampleRate == p->highSampleRate &&
        ctx.media.audioSampleRate > 48000)
        return {};
    return f.aSampleRate;
}

} // namespace

void AudioFamily::presetAndOptions(const RunRequest& request, CommandFragments& f) const
{
    const ConversionSettings& s = request.settings;
    const bool high = s.isHigh();
    if (const AudioPreset* p = presetFor(s.format)) {
        f.aCodec = high && !p->highCodec.empty() ? p->highCodec : p->aCodec;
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
    readLoudness(s, f);
    // A sound file holds no subtitles.
    if (s.allStreams) f.mapString = allStreamsMap(false);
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
    std::vector<TemplateValue> v{p.engine, p.source, aiff ? f.aiffCodec : f.aCodec};
    if (aiff) v.emplace_back(pictureOption(ctx));
    v.emplace_back(f.mapString);
    if (!aiff) v.emplace_back(pictureOption(ctx));
    v.insert(v.end(),
             {f.aBitRate, f.channels, sampleRateFor(ctx), f.trimStart, f.trimEnd, f.audioSync, audioFilterOption(ctx)});
    v.emplace_back(p.output);
    v.emplace_back(p.temp);
    return fillTemplate(aiff ? kAiffLayout : kCodecLayout, v);
}

} // namespace ondrel
