/*
 * Builds the engine commands for MPEG-1, MPEG-2 and the DVD Formats, and for the first step of a
 * join, which turns every source into the same kind of intermediate. There are three layouts:
 * named codecs, a "-target" that implies them, and the join. presetAndOptions prepares the
 * fragments, perFile adds the measures of one source, command picks the layout, and afterOutput
 * may turn the result into a DVD folder. joinStepOne changes the path through each of these
 * methods and through itemsToWalk, so they must agree on it.
 */
#include "families/mpeg_family.h"

#include "families/option_fragments.h"
#include "families/source_streams.h"
#include "options/bit_rate.h"
#include "options/picture_size.h"
#include "output/disk_items.h"
#include "output/dvd_authoring.h"
#include "process/command_template.h"
#include "settings/format_table.h"

#include <array>
#include <string_view>

namespace ondrel {
namespace {

struct MpegPreset {
    std::string_view format;
    std::string_view vCodec, aCodec, frameRate, audioBitRate, sampleRate, channels;
    std::string_view normalBitRate, highBitRate;
    std::string_view normalTarget, highTarget;
};

// The DVD rows name no codecs or rates because "-target" sets them. The target slot is not quoted,
// so "ntsc-dvd -qscale 0" reaches the engine as a target followed by a further option.
constexpr std::array<MpegPreset, 4> kPresets{{
    {"MPEG-1", "mpeg1video", "mp2", "-r 30000/1001 ", "-ab 192k ", "-ar 48000 ", "-ac 2 ", "-b 2500k ", "-b 5000k ", "",
     ""},
    {"MPEG-2", "mpeg2video -f vob", "mp2", "-r 30000/1001 ", "-ab 192k ", "-ar 48000 ", "-ac 2 ", "-b 2500k ",
     "-b 5000k ", "", ""},
    {"DVD-NTSC", "", "", "", "", "", "", "", "", "ntsc-dvd", "ntsc-dvd -qscale 0"},
    {"DVD-PAL", "", "", "", "", "", "", "", "", "pal-dvd", "pal-dvd -qscale 0"},
}};

const MpegPreset* presetFor(std::string_view format)
{
    return findPreset(kPresets, format);
}

constexpr std::string_view kJoinTarget = "ntsc-dvd -qscale 5";

// In all these templates the run of slots before the output belongs to appendVideoOptions; the
// target and join layouts have one more in front of it for dvdCodecs. Changing the number of
// options means changing every template here.
constexpr std::string_view kCodecOnePass = "'%@' -i '%@' -vcodec %@ -acodec %@%@ %@-y -threads 8 -mbd 2%@ -bf 2 -g 15 "
                                           "%@%@%@%@%@%@%@%@%@%@'%@' 2>> '%@'/OD.log";
constexpr std::string_view kTargetOnePass =
    "'%@' -i '%@' %@-y -threads 8 -target %@ %@%@%@%@%@%@%@%@%@%@%@'%@' 2>> '%@'/OD.log";
constexpr std::string_view kJoin = "'%@' -i '%@' -y -threads 8 %@-target %@ %@%@%@%@%@%@%@%@%@%@%@'%@' 2>> '%@'/OD.log";
constexpr std::string_view kCodecPassOne =
    "'%@' -i '%@' -vcodec %@ -acodec %@%@ %@-y -threads 8 -mbd 2%@ -bf 2 -g 15 -pass 1 -passlogfile '%@'/ODpass "
    "-an -f rawvideo %@%@%@%@%@%@%@%@%@%@/dev/null 2>> '%@'/OD.log";
constexpr std::string_view kTargetPassOne =
    "'%@' -i '%@' %@-y -threads 8 -target %@ -pass 1 -passlogfile '%@'/ODpass -an -f rawvideo "
    "%@%@%@%@%@%@%@%@%@%@%@/dev/null 2>> '%@'/OD.log";
constexpr std::string_view kCodecPassTwo =
    "'%@' -i '%@' -vcodec %@ -acodec %@%@ %@-y -threads 8 -mbd 2%@ -bf 2 -g 15 -pass 2 -passlogfile '%@'/ODpass "
    "%@%@%@%@%@%@%@%@%@%@'%@' 2>> '%@'/OD.log";
constexpr std::string_view kTargetPassTwo = "'%@' -i '%@' %@-y -threads 8 -target %@ -pass 2 -passlogfile '%@'/ODpass "
                                            "%@%@%@%@%@%@%@%@%@%@%@'%@' 2>> '%@'/OD.log";

std::string codecCommand(const FileContext& ctx, EnginePass pass)
{
    const CommandFragments& f = ctx.fragments;
    const CommandPaths p = CommandPaths::of(ctx);
    std::vector<TemplateValue> v{p.engine,    p.source,      f.vCodec, f.aCodec, subtitleFragment(ctx),
                                 streamMap(ctx), f.mpeg4Special};
    // The pass folder comes straight after mpeg4Special, as in the two-pass templates; a single
    // pass has no slot for it, and a first pass has none for the output.
    if (pass != EnginePass::One) v.emplace_back(p.passFolder);
    appendVideoOptions(v, ctx);
    if (pass != EnginePass::First) v.emplace_back(p.output);
    v.emplace_back(p.temp);
    const std::string_view tmpl = pass == EnginePass::One     ? kCodecOnePass
                                  : pass == EnginePass::First ? kCodecPassOne
                                                              : kCodecPassTwo;
    return fillTemplate(tmpl, v);
}

std::string targetCommand(const FileContext& ctx, EnginePass pass)
{
    const CommandFragments& f = ctx.fragments;
    const CommandPaths p = CommandPaths::of(ctx);
    std::vector<TemplateValue> v{p.engine, p.source, streamMap(ctx), f.targetType};
    if (pass != EnginePass::One) v.emplace_back(p.passFolder);
    // Has to stand behind the target: "-target" chooses codecs itself, and a later "-vcodec copy"
    // or "-acodec copy" overrides that choice.
    v.emplace_back(f.dvdCodecs);
    appendVideoOptions(v, ctx);
    if (pass != EnginePass::First) v.emplace_back(p.output);
    v.emplace_back(p.temp);
    const std::string_view tmpl = pass == EnginePass::One     ? kTargetOnePass
                                  : pass == EnginePass::First ? kTargetPassOne
                                                              : kTargetPassTwo;
    return fillTemplate(tmpl, v);
}

std::string joinCommand(const FileContext& ctx)
{
    const CommandFragments& f = ctx.fragments;
    const CommandPaths p = CommandPaths::of(ctx);
    // joinAspectFix reads the measures that perFile settled, so perFile must have run for this
    // source. The join has a single pass and takes no stream map.
    std::vector<TemplateValue> v{p.engine, p.source, joinAspectFix(true, ctx.measures), f.targetType, f.dvdCodecs};
    appendVideoOptions(v, ctx);
    v.emplace_back(p.output);
    v.emplace_back(p.temp);
    return fillTemplate(kJoin, v);
}

} // namespace

std::string MpegFamily::command(const FileContext& ctx, EnginePass pass) const
{
    // Tested first because settings.format is the Format of the joined file and says nothing about
    // the intermediate.
    if (ctx.request.joinStepOne) return joinCommand(ctx);
    return isDvdFormat(ctx.request.settings.format) ? targetCommand(ctx, pass) : codecCommand(ctx, pass);
}

void MpegFamily::presetAndOptions(const RunRequest& request, CommandFragments& f) const
{
    const ConversionSettings& s = request.settings;
    const bool high = s.isHigh();
    if (const MpegPreset* p = presetFor(s.format)) {
        f.vCodec = p->vCodec;
        f.aCodec = p->aCodec;
        f.fileExtension = formatTraits(s.format)->extension;
        f.aFrameRate = p->frameRate;
        f.aBitRate = p->audioBitRate;
        f.aSampleRate = p->sampleRate;
        f.channels = p->channels;
        f.aVidBitRate = high ? p->highBitRate : p->normalBitRate;
        f.targetType = high ? p->highTarget : p->normalTarget;
    }
    // Every source of a join becomes the same kind of intermediate, whatever
    // Format the joined file will be converted to.
    if (request.joinStepOne) {
        f.fileExtension = ".vob";
        f.targetType = kJoinTarget;
        // Leaving here keeps the user's codec, sound and size choices out of the intermediates,
        // which have to match one another.
        return;
    }

    const bool dvd = isDvdFormat(s.format);
    readAudioPopUps(s, f);
    // Remembered so that a copied video stream loses its scale filter, which
    // the engine refuses together with stream copy.
    f.aVidCodec = s.videoCodec;
    if (s.videoCodec == kPassthrough) {
        if (dvd)
            f.dvdCodecs = "-vcodec copy ";
        else
            copyVideoStream(f);
    }
    if (s.audioCodec == kPassthrough) {
        // Compares the exact text written above, trailing blank included, so the two must change
        // together. Both streams copied gives "-vcodec copy -acodec copy ", sound alone "-acodec
        // copy ". encodersNamedBy searches for the same words.
        if (dvd)
            f.dvdCodecs = f.dvdCodecs == "-vcodec copy " ? "-vcodec copy -acodec copy " : "-acodec copy ";
        else
            copyAudioStream(f);
    }
    readVideoRateAndSize(s, f);
    readCommonOptions(s, f);
    // Skipped for DVD because the target templates have no mpeg4Special slot. The leading blank
    // parts the text from "-mbd 2" in the codec templates.
    if (high && !dvd && presetFor(s.format)) f.mpeg4Special = " -trellis 2 -cmp 2 -subcmp 2 -qmax 20";
}

std::vector<RunItem> MpegFamily::itemsToWalk(const RunRequest& request) const
{
    // Only the join of a disk replaces the list: its first item is the volume, and the titles
    // found on it are walked instead. The test for an empty list also guards the front() below.
    if (!request.joinStepOne || !request.diskJoin || request.items.empty()) return request.items;
    // Every title file shows its progress on the volume's row.
    const RunItem& volume = request.items.front();
    std::vector<RunItem> titles;
    for (auto& path : getDiskItems(volume.path))
        titles.push_back({std::move(path), volume.row, volume.passOver});
    return titles;
}

void MpegFamily::perFile(FileContext& ctx) const
{
    CommandFragments& f = ctx.fragments;
    if (ctx.request.joinStepOne) {
        // Only the source's measures are needed, for the aspect of the intermediate.
        const int w = static_cast<int>(ctx.media.width);
        const int h = static_cast<int>(ctx.media.height);
        settleOutputSize(w, h, ctx.request.settings.format, true, f.vfScale, ctx.filters, ctx.measures);
        // The adjustment may change the fragments, which outlive this file. What it returns is
        // kept in held, from which afterCommands restores the bit rate for the next source.
        ctx.held = audioBitRateAdjust(ctx.source, f);
        return;
    }
    measureAndSettleSize(ctx);
    // The frame is fitted to the DVD standard only when no scale was asked for. It needs the
    // measured source and must be settled before finishVideoSteps.
    if (isDvdFormat(ctx.request.settings.format) && f.vfScale.empty())
        fitDvdFrame(sourcePicture(ctx), videoStandardOf(ctx.request.settings.format), ctx.filters);
    finishVideoSteps(ctx);
}

bool MpegFamily::afterOutput(FileContext& ctx) const
{
    const RunRequest& r = ctx.request;
    // Previews and join intermediates are never authored, even with createDVD set; they count as
    // done.
    if (!r.settings.createDVD || r.joinStepOne || r.preview) return true;
    const DvdAuthoringResult authored = createDVD(ctx.output, r.settings.format, r.resourcesFolder, ctx.madeRecord);
    if (!authored.dvdFolder) {
        ctx.failure = authored.failure;
        return false;
    }
    // From here on the file's output is the DVD folder, no longer the converted file. After a
    // failure the output stays as it was and failure holds the reason.
    ctx.output = *authored.dvdFolder;
    return true;
}

} // namespace ondrel
