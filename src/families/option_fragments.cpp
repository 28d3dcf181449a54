#include "families/option_fragments.h"

#include "families/format_encoders.h"
#include "families/format_family.h"
#include "families/source_streams.h"
#include "options/bit_rate.h"
#include "options/loudness.h"
#include "options/picture_size.h"
#include "options/trim_volume.h"
#include "settings/field_formatters.h"
#include "settings/format_table.h"
#include "settings/vocabulary.h"

#include <algorithm>
#include <array>
#include <limits>

namespace ondrel {
namespace {

// The probe's names of the subtitle formats that are text the engine can
// read and write again in another text form; pictures (PGS, VobSub, DVB) and
// captions carried in the video are not among them.
constexpr std::array<std::string_view, 8> kTextSubtitleFormats{
    "UTF-8", "ASCII", "SubRip", "ASS", "SSA", "WebVTT", "D_WEBVTT/SUBTITLES", "Timed Text"};

void eraseAll(std::string& text, std::string_view what)
{
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what))
        text.erase(at, what.size());
}

// Bits per pixel and frame that the MPEG encoders' two passes took for
// every picture tried, noise included, at 854 x 480.
constexpr std::string_view kLeastTwoPassBitsPerPixel = "0.075";

bool isMpegVideoEncoder(std::string_view encoder)
{
    constexpr std::array<std::string_view, 5> kMpegVideo{"mpeg4", "mpeg1video", "mpeg2video", "wmv2", "flv"};
    return std::find(kMpegVideo.begin(), kMpegVideo.end(), encoder) != kMpegVideo.end();
}

} // namespace

bool isTextSubtitle(std::string_view format)
{
    return std::find(kTextSubtitleFormats.begin(), kTextSubtitleFormats.end(), format) != kTextSubtitleFormats.end();
}

std::string channelsFragment(const std::string& title)
{
    return "-ac " + title.substr(0, 1) + " ";
}

std::string audioBitRateFragment(const std::string& title)
{
    std::string value = title;
    eraseAll(value, " Kbps");
    return "-ab " + value + "k ";
}

std::string sampleRateFragment(const std::string& title)
{
    std::string value = title;
    eraseAll(value, " Hz");
    return "-ar " + value + " ";
}

std::string frameRateFragment(const std::string& title)
{
    switch (popUpPosition(Field::VideoFrameRate, title)) {
    case 1:
        return "-r 24000/1001 ";
    case 4:
        return "-r 30000/1001 ";
    case 7:
        return "-r 60000/1001 ";
    default:
        break;
    }
    std::string value = title;
    eraseAll(value, " (PAL)");
    eraseAll(value, " (NTSC)");
    eraseAll(value, " fps");
    return "-r " + value + " ";
}

std::string videoBitRateFragment(const std::string& text)
{
    std::string value = text;
    eraseAll(value, " Kbps");
    return "-b " + value + "k ";
}

std::string_view subtitleCodecFor(std::string_view extension, const std::vector<std::string>& subtitleFormats)
{
    constexpr std::string_view kCopy = "copy";
    if (subtitleFormats.empty() || !std::all_of(subtitleFormats.begin(), subtitleFormats.end(), isTextSubtitle))
        return kCopy;
    if (extension == ".mp4" || extension == ".m4v" || extension == ".mov") return "mov_text";
    if (extension == ".webm") return "webvtt";
    return kCopy;
}

std::string subtitleFragment(const FileContext& ctx)
{
    std::string fragment = ctx.fragments.sCodec;
    constexpr std::string_view kCopy = " copy";
    if (const auto at = fragment.find(kCopy); at != std::string::npos)
        fragment.replace(at + 1, kCopy.size() - 1, subtitleCodecFor(ctx.fragments.fileExtension, subtitlesTaken(ctx)));
    return fragment;
}

std::string allStreamsMap(bool withSubtitles)
{
    // Each map may match nothing, so a source without a picture, sound or
    // subtitles still converts; quoted, as the shell would take "?" for a
    // pattern of names.
    return withSubtitles ? "-map '0:v:0?' -map '0:a?' -map '0:s?' " : "-map '0:v:0?' -map '0:a?' ";
}

bool userGaveSize(const ConversionSettings& s)
{
    return !s.sizeWidth.empty() || !s.sizeHeight.empty();
}

bool readPictureSize(const ConversionSettings& s, CommandFragments& f)
{
    f.sizeWidth = withoutPixels(s.sizeWidth);
    f.sizeHeight = withoutPixels(s.sizeHeight);
    if (f.sizeWidth.empty() && f.sizeHeight.empty()) return false;
    if (f.sizeWidth.empty())
        f.vfScale = "scale=-1:" + f.sizeHeight + " ";
    else if (f.sizeHeight.empty())
        f.vfScale = "scale=" + f.sizeWidth + ":-1 ";
    else
        f.vfScale = "scale=" + f.sizeWidth + ":" + f.sizeHeight + " ";
    return true;
}

void readAudioPopUps(const ConversionSettings& s, CommandFragments& f)
{
    if (s.channels != kAuto) f.channels = channelsFragment(s.channels);
    if (s.audioBitRate != kAuto) f.aBitRate = audioBitRateFragment(s.audioBitRate);
    if (s.audioSampleRate != kAuto) f.aSampleRate = sampleRateFragment(s.audioSampleRate);
}

void copyVideoStream(CommandFragments& f, std::string_view copyWord)
{
    f.vCodec = copyWord;
    f.aVidBitRate.clear();
    f.aFrameRate.clear();
}

void copyAudioStream(CommandFragments& f, std::string_view copyWord)
{
    f.aCodec = copyWord;
    f.aBitRate.clear();
    f.aSampleRate.clear();
}

void readVideoRateAndSize(const ConversionSettings& s, CommandFragments& f)
{
    if (s.videoFrameRate != kAuto) f.aFrameRate = frameRateFragment(s.videoFrameRate);
    if (!s.videoBitRate.empty()) f.aVidBitRate = videoBitRateFragment(s.videoBitRate);
    readPictureSize(s, f);
}

void readCommonOptions(const ConversionSettings& s, CommandFragments& f)
{
    trimSetup(s, f);
    if (s.fixAudioSync) f.audioSync = "-async 1 ";
    if (s.copySubtitles) f.sCodec = " -scodec copy";
    if (s.allStreams) f.mapString = allStreamsMap(s.copySubtitles);
    if (s.volume != kAuto) setVolumeAdjustment(s, f);
    readLoudness(s, f);
}

void readLoudness(const ConversionSettings& s, CommandFragments& f)
{
    if (s.normalizeLoudness && s.audioCodec != kPassthrough) f.loudness = kLoudnessApplyFilter;
}

void applyBitRateStep(FileContext& ctx)
{
    const auto& s = ctx.request.settings;
    std::optional<int> rate;
    if (!s.fileSize.empty())
        rate = fileSizeBitRate(leadingInteger(s.fileSize), ctx.media.durationMs);
    else if (s.videoBitRate.empty()) {
        // A picture padded into a fixed frame is coded as the whole frame.
        const std::string scale = ctx.filters.frame.empty() ? ctx.filters.scale : std::string{};
        rate = densityBitRate(ctx.media.bitsPerPixel, ctx.fragments.aFrameRate, scale, ctx.measures.totalDimension,
                              s.format, s.quality);
        // The MPEG encoders' second pass refuses a bit rate below what
        // their first pass found the picture needs at their coarsest, so a
        // thinly coded source is given what such pictures take.
        if (rate && s.twoPass && isMpegVideoEncoder(encodersNamedBy(ctx.fragments, false).video))
            if (const auto least = densityBitRate(std::string{kLeastTwoPassBitsPerPixel}, ctx.fragments.aFrameRate,
                                                  scale, ctx.measures.totalDimension, s.format, std::string{kNormal}))
                rate = std::max(*rate, *least);
    }
    // A DVD target holds the engine to the disc's 9000k, and a densely coded
    // source (a tiny picture, intra-frame material) would ask for more.
    constexpr int kDvdLargestKbps = 9000;
    if (rate && isDvdFormat(s.format)) rate = std::min(*rate, kDvdLargestKbps);
    if (rate) ctx.fragments.aVidBitRate = "-b " + std::to_string(*rate) + "k ";
}

void finishVideoSteps(FileContext& ctx)
{
    if (ctx.request.settings.deinterlace) ctx.filters.deinterlace = "yadif";
    applyBitRateStep(ctx);
    ctx.held = audioBitRateAdjust(ctx.source, ctx.fragments);
}

void appendVideoOptions(std::vector<TemplateValue>& values, const FileContext& ctx)
{
    const CommandFragments& f = ctx.fragments;
    for (const std::string* s :
         {&f.aVidBitRate, &f.aBitRate, &f.channels, &f.aSampleRate, &f.aFrameRate, &f.trimStart, &f.trimEnd})
        values.emplace_back(*s);
    values.emplace_back(videoFilterArgument(ctx.filters, f.aVidCodec == kPassthrough));
    values.emplace_back(f.audioSync);
    values.emplace_back(audioFilterOption(ctx));
}

SourcePicture sourcePicture(const FileContext& ctx)
{
    const auto side = [](long long pixels) {
        return static_cast<int>(std::clamp<long long>(pixels, 0, std::numeric_limits<int>::max()));
    };
    return uprightPicture(side(ctx.media.width), side(ctx.media.height), ctx.media.rotation, ctx.media.pixelAspect,
                          ctx.request.settings);
}

void measureAndSettleSize(FileContext& ctx)
{
    cropRun(ctx.request.settings, ctx.filters);
    // Flash Video cannot tell a player that its pixels are not square.
    const bool squareOutput = ctx.fragments.fileExtension == ".flv";
    settleOutputSize(sourcePicture(ctx), ctx.request.settings.format, ctx.request.joinStepOne, ctx.fragments.vfScale,
                     squareOutput, ctx.filters, ctx.measures);
}

} // namespace ondrel
