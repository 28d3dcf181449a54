/*
 * Turns the device and container Formats into shell commands for the engine. presetAndOptions
 * fills a run's fragments from the preset table and then lets the user's choices overwrite them;
 * it works from the request alone, since requiredEncoders also calls it with no file at hand.
 * perFile then measures one source and settles its picture filters, and command reads both
 * results. The final vCodec decides the layout: libx264 gets the fixed x264 settings, any other
 * encoder the mpeg4Special slot.
 */
#include "families/device_family.h"

#include "families/option_fragments.h"
#include "families/source_streams.h"
#include "options/bit_rate.h"
#include "options/picture_size.h"
#include "process/command_template.h"
#include "settings/field_formatters.h"
#include "settings/format_table.h"

#include <array>
#include <optional>

namespace ondrel {
namespace {

struct DevicePreset {
    std::string_view format;
    std::string_view normalCodec, normalBitRate, normalScale;
    std::string_view highCodec, highBitRate, highScale;
    int normalCap, highCap; // 0: no cap and no upscale test (the containers)
};

// Rows are looked up by name, so their order is free. An empty scale adds no preset filter; rates
// and scales that are present end in the blank that parts them from the next fragment.
constexpr std::array<DevicePreset, 12> kPresets{{
    {"All Devices", "mpeg4", "-b 1500k ", "scale=640:-1 ", "libx264", "-b 1500k ", "scale=640:-1 ", 480, 480},
    {"iPhone/iPod", "mpeg4", "-b 1200k ", "scale=480:-1 ", "libx264", "-b 1200k ", "scale=480:-1 ", 320, 320},
    {"Retina", "mpeg4", "-b 1500k ", "scale=640:-1 ", "libx264", "-b 2000k ", "scale=1280:-1 ", 480, 720},
    {"iPod nano", "mpeg4", "-b 800k ", "scale=368:-1 ", "libx264", "-b 800k ", "scale=368:-1 ", 240, 240},
    {"iPod classic", "mpeg4", "-b 800k ", "scale=320:-1 ", "libx264", "-b 800k ", "scale=320:-1 ", 240, 240},
    {"iPad", "mpeg4", "-b 1500k ", "scale=640:-1 ", "libx264", "-b 1800k ", "scale=1024:-1 ", 480, 768},
    {"iPad Retina", "mpeg4", "-b 2000k ", "scale=1280:-1 ", "libx264", "-b 2000k ", "", 720, 0},
    {"Apple TV", "mpeg4", "-b 1800k ", "scale=720:-1 ", "libx264", "-b 2000k ", "scale=1280:-1 ", 432, 720},
    {"ATV 1080p", "mpeg4", "-b 2000k ", "scale=1280:-1 ", "libx264", "-b 2000k ", "", 720, 0},
    {"QuickTime", "mpeg4", "-b 2000k ", "", "libx264", "-b 2000k ", "", 0, 0},
    {"MPEG-4", "mpeg4", "-b 2000k ", "", "libx264", "-b 2000k ", "", 0, 0},
    {"Matroska", "libx264", "-b 2000k ", "", "libx264", "-b 2000k ", "", 0, 0},
}};

const DevicePreset* presetFor(std::string_view format)
{
    return findPreset(kPresets, format);
}

// The shell must see plain double quotes around the substitution, so that
// the date it prints stays one argument.
const std::string kMetadata = "-metadata creation_time=\"$(date +'%F %T')\" ";

constexpr std::string_view kHead = "'%@' -i '%@' -vcodec %@ -acodec %@%@ %@-y ";
constexpr std::string_view kLog = " 2>> '%@'/OD.log";

bool isH264Layout(const CommandFragments& f)
{
    return f.vCodec == "libx264";
}

// Template and values grow side by side under the same conditions, so a slot added to one needs
// its value at the same place in the other. For mpeg4 in the second pass the values run: engine,
// source, two codecs, subtitles, stream map, mpeg4Special, pass folder, video options, output,
// temp.
std::string buildCommand(const FileContext& ctx, EnginePass pass)
{
    const CommandFragments& f = ctx.fragments;
    const CommandPaths p = CommandPaths::of(ctx);
    const bool h264 = isH264Layout(f);

    std::string tmpl{kHead};
    tmpl += h264 ? DeviceFamily::x264Settings() + " " : std::string{"-threads 8 -mbd 2%@ "};
    // The first pass only gathers statistics, so sound is dropped and the picture goes to
    // /dev/null. Both passes must name the same log prefix, or the second would not find them.
    if (pass == EnginePass::First) tmpl += "-pass 1 -passlogfile '%@'/ODpass -an -f rawvideo ";
    if (pass == EnginePass::Second) tmpl += "-pass 2 -passlogfile '%@'/ODpass ";
    tmpl += kVideoOptionSlots;
    if (h264 && pass != EnginePass::First) tmpl += "%@";
    tmpl += pass == EnginePass::First ? "/dev/null" : "'%@'";
    tmpl += kLog;

    std::vector<TemplateValue> v{p.engine, p.source, f.vCodec, f.aCodec, subtitleFragment(ctx), streamMap(ctx)};
    if (!h264) v.emplace_back(f.mpeg4Special);
    if (pass != EnginePass::One) v.emplace_back(p.passFolder);
    appendVideoOptions(v, ctx);
    if (h264 && pass != EnginePass::First) v.emplace_back(kMetadata);
    if (pass != EnginePass::First) v.emplace_back(p.output);
    v.emplace_back(p.temp);
    return fillTemplate(tmpl, v);
}

// Reads "scale=640:-1 " as 640. Without a scale filter the result is 0, which keeps perFile from
// taking the picture for an enlarged one.
int widthOfScale(const std::string& scale)
{
    const auto at = scale.find("scale=");
    return at == std::string::npos ? 0 : leadingInteger(std::string_view{scale}.substr(at + 6));
}

} // namespace

const std::string& DeviceFamily::x264Settings()
{
    // Where an option appears twice the engine takes the last one: -coder 1 and -bf 3 give way to
    // -coder 0 and -bf 0 near the end, so order matters when this list is edited.
    static const std::string kX264 =
        "-threads 0 -pix_fmt yuv420p -coder 1 -psy 0 -flags +loop -partitions "
        "-parti8x8-parti4x4-partp8x8-partp4x4-partb8x8 -me_method dia -subq 2 -me_range 16 -g 250 "
        "-keyint_min 25 -sc_threshold 40 -i_qfactor 0.71 -b_strategy 1 -qcomp 0.6 -qmin 10 -qmax 51 "
        "-qdiff 4 -bf 3 -refs 1 -direct-pred 3 -trellis 0 -b-pyramid 0 -weightb 0 -mixed-refs 0 "
        "-8x8dct 0 -fast-pskip 1 -mbtree 1 -wpredp 2 -coder 0 -bf 0 -weightb 0 -8x8dct 0 -mbtree 1 -wpredp 0";
    return kX264;
}

void DeviceFamily::presetAndOptions(const RunRequest& request, CommandFragments& f) const
{
    const ConversionSettings& s = request.settings;
    const bool high = s.isHigh();
    f.aFrameRate = "-r 30000/1001 ";
    f.aCodec = "aac -strict experimental";
    f.aBitRate = "-ab 192k ";
    f.aSampleRate = "-ar 48000 ";
    if (const DevicePreset* p = presetFor(s.format)) {
        f.fileExtension = formatTraits(s.format)->extension;
        f.vCodec = high ? p->highCodec : p->normalCodec;
        f.aVidBitRate = high ? p->highBitRate : p->normalBitRate;
        f.vfScale = high ? p->highScale : p->normalScale;
        if (formatTraits(s.format)->takesAc3 && s.audioCodec == "AC3") f.aCodec = "ac3";
    }
    if (s.format == "Matroska") f.aCodec = "ac3";
    if (s.format == "MPEG-4" && s.audioCodec == "MP3") {
        f.aCodec = "libmp3lame";
        f.channels = "-ac 2 ";
    }

    readAudioPopUps(s, f);
    f.aVidCodec = s.videoCodec;
    // Only the encoder changes here; the table's rate and scale still follow the Quality. "iPad"
    // at Normal with H.264 gets libx264 but starts from the 1500k of its mpeg4 row. A choice
    // matched by no branch keeps the preset's codec.
    if (s.videoCodec == "H.264") {
        f.vCodec = "libx264";
    } else if (s.videoCodec == "H.265") {
        f.vCodec = "libx265";
    } else if (s.videoCodec == "MPEG-4") {
        f.vCodec = "mpeg4";
    } else if (s.videoCodec == kPassthrough) {
        copyVideoStream(f);
    }
    if (s.audioCodec == kPassthrough) copyAudioStream(f);
    readVideoRateAndSize(s, f);
    readCommonOptions(s, f);

    // Needs the final vCodec, so it comes after the codec choice and passthrough. The values begin
    // with a blank because the template sets their slot directly against "-mbd 2"; the libx264
    // layout has no such slot.
    if (f.vCodec == "libx264")
        f.mpeg4Special.clear();
    else if (f.vCodec == "libx265")
        f.mpeg4Special = high ? " -preset medium -x265-params crf=25" : " -preset fast -x265-params crf=28";
    else
        f.mpeg4Special = high ? " -flags +mv4+aic -trellis 2 -cmp 2 -subcmp 2 -qmax 20" : "";
}

void DeviceFamily::perFile(FileContext& ctx) const
{
    const ConversionSettings& s = ctx.request.settings;
    PictureMeasures& m = ctx.measures;
    const DevicePreset* preset = presetFor(s.format);
    const bool high = s.isHigh();
    const bool gaveSize = userGaveSize(s);

    measureAndSettleSize(ctx);

    const int cap = preset ? (high ? preset->highCap : preset->normalCap) : 0;
    // A preset scale fixes the width, so a tall picture can still exceed the device's height. With
    // a cap of 480, a settled 640x482 gives 480 / 482 * 640 = 637, rounded up to 638 because 4:2:0
    // video needs even sides. A size the user gave is left alone.
    if (!gaveSize && cap > 0 && m.myNewHeight > cap) {
        m.myNewWidth = static_cast<int>(static_cast<float>(cap) / static_cast<float>(m.myNewHeight) *
                                        static_cast<float>(m.myNewWidth));
        m.myNewHeight = cap;
        if (m.myNewWidth & 1) m.myNewWidth += 1;
        ctx.filters.scale = "scale=" + std::to_string(m.myNewWidth) + ":" + std::to_string(m.myNewHeight);
    }
    // A device Format never enlarges the picture.
    if (cap > 0 && !gaveSize && widthOfScale(ctx.filters.scale) > m.widthCheck) ctx.filters.scale.clear();
    finishVideoSteps(ctx);
    // Comes last so that it sees the scale filter as the steps above left it, replaced or cleared.
    divisibleByTwo(ctx.fragments, ctx.filters);
}

std::string DeviceFamily::command(const FileContext& ctx, EnginePass pass) const
{
    return buildCommand(ctx, pass);
}

} // namespace ondrel
