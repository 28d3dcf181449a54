/*
 * Builds the engine command lines for seven video Formats from a preset table and the user's
 * settings. presetAndOptions starts the fragments from the Format's row and lets the settings
 * override them, perFile settles what depends on the single source, and command pours the result
 * into one of six templates, chosen by layout and pass. Templates are filled by position, so a
 * slot added, moved or removed there needs the same change in the value list of buildCommand.
 */
#include "families/avi_family.h"

#include "families/option_fragments.h"
#include "families/source_streams.h"
#include "options/bit_rate.h"
#include "options/picture_size.h"
#include "process/command_template.h"
#include "settings/format_table.h"

#include <array>

namespace ondrel {
namespace {

// Option columns end in a blank because their slots stand directly against each other; an empty
// column then leaves no trace in the command.
struct AviPreset {
    std::string_view format;
    std::string_view vCodec, aCodec, fourcc, sampleRate;
    std::string_view normalBitRate, highBitRate;
};

constexpr std::array<AviPreset, 7> kPresets{{
    {"DivX", "mpeg4", "libmp3lame", "-vtag DX50 ", "-ar 48000 ", "-b 2000k ", "-b 3000k "},
    {"Xvid", "mpeg4", "libmp3lame", "-vtag XVID ", "-ar 48000 ", "-b 2000k ", "-b 3000k "},
    {"AVI", "mpeg4", "libmp3lame", "", "-ar 48000 ", "-b 2000k ", "-b 3000k "},
    {"Win Media", "-vcodec wmv2 ", "-acodec wmav2 ", "", "-ar 48000 ", "-b 2000k ", "-b 3000k "},
    // No codec options: the engine's own defaults for .flv apply.
    {"Flash", "", "", "", "-ar 44100 ", "-b 1500k ", "-b 2500k "},
    {"Theora", "libtheora", "libvorbis", "", "-ar 48000 ", "-b 2000k ", "-b 3000k "},
    {"WebM", "libvpx-vp9", "libvorbis", "", "-ar 48000 ", "-b 2000k ", "-b 3000k "},
}};

const AviPreset* presetFor(std::string_view format)
{
    return findPreset(kPresets, format);
}

// The slot after "-mbd 2" has no blank before it, so its fragment must bring its own: " -trellis
// 2" gives "-mbd 2 -trellis 2", and an empty one leaves "-mbd 2" whole.
const std::string kPlainOnePass =
    std::string{"'%@' -i '%@' %@%@%@-y %@-mbd 2%@ "} + std::string{kVideoOptionSlots} + "'%@' 2>> '%@'/OD.log";
const std::string kCodecOnePass = std::string{"'%@' -i '%@' -vcodec %@ -acodec %@%@ %@-y -threads 8 -mbd 2%@ %@"} +
                                  std::string{kVideoOptionSlots} + "'%@' 2>> '%@'/OD.log";
// The first pass only gathers statistics: sound is off and the pictures go to /dev/null. The
// second pass finds them again only under the same ODpass prefix.
const std::string kPlainPassOne =
    std::string{"'%@' -i '%@' %@%@%@-y %@-mbd 2%@ -pass 1 -passlogfile '%@'/ODpass -an -f rawvideo "} +
    std::string{kVideoOptionSlots} + "/dev/null 2>> '%@'/OD.log";
const std::string kCodecPassOne =
    std::string{"'%@' -i '%@' -vcodec %@ -acodec %@%@ %@-y -threads 8 -mbd 2%@ %@-pass 1 -passlogfile '%@'/ODpass "
                "-an -f rawvideo "} +
    std::string{kVideoOptionSlots} + "/dev/null 2>> '%@'/OD.log";
const std::string kPlainPassTwo = std::string{"'%@' -i '%@' %@%@%@-y %@-mbd 2%@ -pass 2 -passlogfile '%@'/ODpass "} +
                                  std::string{kVideoOptionSlots} + "'%@' 2>> '%@'/OD.log";
const std::string kCodecPassTwo =
    std::string{"'%@' -i '%@' -vcodec %@ -acodec %@%@ %@-y -threads 8 -mbd 2%@ %@-pass 2 -passlogfile '%@'/ODpass "} +
    std::string{kVideoOptionSlots} + "'%@' 2>> '%@'/OD.log";

std::string videoCodecFor(const FileContext& ctx, EnginePass pass)
{
    const CommandFragments& f = ctx.fragments;
    // Flash names no codec and lets the container choose, but the first
    // pass writes raw video, which would choose raw pictures.
    if (f.vCodec.empty() && f.fileExtension == ".flv" && pass == EnginePass::First) return "-vcodec flv ";
    // AVI keeps H.264 and HEVC only in the stream form with start codes.
    if (f.vCodec == "copy" && f.fileExtension == ".avi") {
        // The filter travels in the codec slot, giving "-vcodec copy -bsf:v h264_mp4toannexb", so
        // it needs no slot of its own. Other copied formats stay a bare "copy".
        if (ctx.media.videoFormat == "AVC") return "copy -bsf:v h264_mp4toannexb";
        if (ctx.media.videoFormat == "HEVC") return "copy -bsf:v hevc_mp4toannexb";
    }
    return f.vCodec;
}

std::string buildCommand(const FileContext& ctx, EnginePass pass)
{
    const CommandFragments& f = ctx.fragments;
    const CommandPaths p = CommandPaths::of(ctx);
    const bool plain = AviFamily::usesPlainLayout(ctx.request.settings.format);

    std::vector<TemplateValue> v{p.engine, p.source};
    // The two layouts take the subtitle fragment at different places: between the codecs when
    // plain, after both otherwise.
    if (plain)
        v.insert(v.end(), {videoCodecFor(ctx, pass), subtitleFragment(ctx), f.aCodec});
    else
        v.insert(v.end(), {videoCodecFor(ctx, pass), f.aCodec, subtitleFragment(ctx)});
    v.insert(v.end(), {streamMap(ctx), f.mpeg4Special});
    if (!plain) v.emplace_back(f.fourcc);
    if (pass != EnginePass::One) v.emplace_back(p.passFolder);
    appendVideoOptions(v, ctx);
    // The first pass has /dev/null written in its template, so a value here would land in the log
    // folder's slot.
    if (pass != EnginePass::First) v.emplace_back(p.output);
    v.emplace_back(p.temp);

    switch (pass) {
    case EnginePass::One:
        return fillTemplate(plain ? kPlainOnePass : kCodecOnePass, v);
    case EnginePass::First:
        return fillTemplate(plain ? kPlainPassOne : kCodecPassOne, v);
    case EnginePass::Second:
        return fillTemplate(plain ? kPlainPassTwo : kCodecPassTwo, v);
    }
    return {};
}

} // namespace

// Both the fragments and the template choice ask here and must agree: a whole option in the codec
// layout would read "-vcodec -vcodec wmv2".
bool AviFamily::usesPlainLayout(std::string_view format)
{
    return format == "Win Media" || format == "Flash";
}

void AviFamily::presetAndOptions(const RunRequest& request, CommandFragments& f) const
{
    const ConversionSettings& s = request.settings;
    const bool high = s.isHigh();
    const bool plain = usesPlainLayout(s.format);

    f.aFrameRate = "-r 30000/1001 ";
    f.aBitRate = "-ab 192k ";
    f.channels = "-ac 2 ";
    if (const AviPreset* p = presetFor(s.format)) {
        f.vCodec = p->vCodec;
        f.aCodec = p->aCodec;
        f.fourcc = p->fourcc;
        f.fileExtension = formatTraits(s.format)->extension;
        f.aSampleRate = p->sampleRate;
        f.aVidBitRate = high ? p->highBitRate : p->normalBitRate;
    }
    // These choices replace the row's codecs, so they must follow the preset.
    if (s.format == "AVI" && s.videoCodec == "M-JPEG") f.vCodec = "mjpeg";
    if (s.format == "AVI" && s.audioCodec == "PCM") f.aCodec = "pcm_s16le";

    if (s.audioCodec == "AC3") {
        f.aCodec = "ac3";
        // AC3 can carry more than two channels, so the stereo default set above is taken back.
        f.channels.clear();
    }
    readAudioPopUps(s, f);
    // The scale steps drop their filter for a copied stream only when they
    // know the stream is copied; the engine refuses to filter a copy.
    f.aVidCodec = s.videoCodec;
    // The codec layout already writes "-vcodec" and "-acodec" itself and takes the bare word; the
    // plain one needs the option too.
    if (s.videoCodec == kPassthrough) copyVideoStream(f, plain ? "-vcodec copy " : "copy");
    if (s.audioCodec == kPassthrough) copyAudioStream(f, plain ? "-acodec copy " : "copy");
    readVideoRateAndSize(s, f);
    readCommonOptions(s, f);
    // In the plain layout the subtitle option stands alone between the codec options.
    if (s.copySubtitles && plain) f.sCodec = "-scodec copy ";
    if (high)
        f.mpeg4Special =
            plain ? " -trellis 2 -cmp 2 -subcmp 2 -qmax 20" : " -flags +mv4+aic -trellis 2 -cmp 2 -subcmp 2 -qmax 20";
    if (s.format == "WebM" && s.videoCodec == "VP8") f.vCodec = "libvpx";
}

// Whatever depends on the source must be settled here, since command receives the context
// read-only.
void AviFamily::perFile(FileContext& ctx) const
{
    measureAndSettleSize(ctx);
    finishVideoSteps(ctx);
}

std::string AviFamily::command(const FileContext& ctx, EnginePass pass) const
{
    return buildCommand(ctx, pass);
}

} // namespace ondrel
