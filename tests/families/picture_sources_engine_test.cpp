// Sources as people have them, converted for real and their outputs probed:
// a picture turned by its file's display matrix, non-square pixels, a shape
// no DVD frame has, an odd width under a crop, sound with a cover, a 5.1
// layout Opus refuses, 192 kHz sound, subtitles of two kinds, and the stream
// copies and two-pass runs that used to fail on them.
#include "external/media_probe.h"
#include "support/picture_sources.h"
#include "support/test_support.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

namespace ondrel {
namespace {

using test::TempHome;

// What the output must be; unset parts are not checked.
struct Expected {
    std::string refusal{}; // the file is refused before converting, saying this
    double shape = 0;      // the picture's width over height as displayed (padding left out)
    int width = 0, height = 0;
    bool frameOnly = false; // width and height are the frame's; shape is the picture's within it
    bool video = true;      // the output has a picture
    bool upright = false;   // no rotation is left for players to apply
    int rotation = -1;      // the rotation kept
    int channels = 0;
    long long sampleRate = 0;
    int cover = -1; // 1: the cover is kept, 0: none
    int subtitles = -1;
};

struct SourceCase {
    std::string name;
    std::function<std::string(const std::string& folder)> source;
    std::string format, quality;
    std::vector<std::string> options;
    Expected expected;
};

std::string rotated(const std::string& folder)
{
    return test::makePictureClip(folder + "/phone.mp4", {.width = 640, .height = 360, .rotation = 90});
}

std::string anamorphicMpeg2(const std::string& folder)
{
    return test::makePictureClip(
        folder + "/dvd.mpg",
        {.width = 720, .height = 480, .pixelAspect = "32/27", .videoCodec = "mpeg2video", .audioCodec = "mp2"});
}

std::string cinemaScope(const std::string& folder)
{
    return test::makePictureClip(folder + "/wide.mp4", {.width = 4096, .height = 2160});
}

std::string oddWidth(const std::string& folder)
{
    return test::makeClip(folder + "/odd.mp4", {.seconds = 2, .width = 853, .height = 480, .rate = 30});
}

std::string h264Matroska(const std::string& folder)
{
    return test::makeClip(folder + "/h264.mkv", {.seconds = 1, .videoCodec = "libx264"});
}

std::string h264Avi(const std::string& folder)
{
    return test::makeClip(folder + "/old.avi", {.seconds = 1, .videoCodec = "libx264", .audioCodec = "libmp3lame"});
}

std::string coverMp3(const std::string& folder)
{
    return test::makeSoundWithCover(folder + "/song.mp3");
}

std::string sideSurround(const std::string& folder)
{
    return test::makeSideSurroundAc3(folder + "/surround.ac3");
}

std::string studioWav(const std::string& folder)
{
    return test::makeSound(folder + "/studio.wav", 192000);
}

std::string soundOnly(const std::string& folder)
{
    return test::makeClip(folder + "/sound.m4a", {.seconds = 1, .video = false});
}

std::string pictureOnly(const std::string& folder)
{
    return test::makeClip(folder + "/silent.mp4", {.seconds = 1, .audio = false});
}

std::string twoSubtitles(const std::string& folder)
{
    return test::makeTextAndPictureSubtitles(folder + "/subtitled.mkv");
}

const std::vector<std::string> kPassthrough{"--video-codec", "Passthrough"};
const std::vector<std::string> kAllSubtitles{"--copy-subtitles", "--all-streams"};

void PrintTo(const SourceCase& c, std::ostream* os)
{
    *os << c.name;
}

class PictureSourcesTest : public ::testing::TestWithParam<SourceCase> {};

TEST_P(PictureSourcesTest, OutputIsWhatTheFormatPromises)
{
    const SourceCase& c = GetParam();
    const Expected& e = c.expected;
    TempHome home;
    const std::string source = c.source(home.dir("src"));
    std::vector<std::string> args{"--format", c.format, "--quality", c.quality};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.insert(args.end(), {"--output", home.videos(), source});
    const test::CliResult cli = test::runCli(args);
    const auto outputs = test::filesIn(home.videos());

    if (!e.refusal.empty()) {
        EXPECT_NE(cli.status, 0);
        EXPECT_NE((cli.out + cli.err).find(e.refusal), std::string::npos) << cli.out << cli.err;
        EXPECT_TRUE(outputs.empty());
        return;
    }
    ASSERT_EQ(cli.status, 0) << cli.out << cli.err;
    ASSERT_EQ(outputs.size(), 1u);
    const std::string output = home.videos() + "/" + outputs.front();
    const MediaSummary media = MediaProbe{ONDREL_RESOURCES_DIR}.summary(output);
    ASSERT_TRUE(media.answered) << output;
    EXPECT_GT(media.durationMs, 800) << "the output must be about the source's length";

    EXPECT_EQ(media.hasVideo(), e.video);
    if (e.width > 0) {
        EXPECT_EQ(media.width, e.width);
    }
    if (e.height > 0) {
        EXPECT_EQ(media.height, e.height);
    }
    if (e.upright) {
        EXPECT_EQ(media.rotation, 0);
    }
    if (e.rotation >= 0) {
        EXPECT_EQ(media.rotation % 180, e.rotation % 180);
    }
    if (e.shape > 0) {
        int width = static_cast<int>(media.width), height = static_cast<int>(media.height);
        if (e.frameOnly) {
            const test::PictureArea area = test::pictureArea(output);
            width = area.width;
            height = area.height;
        }
        ASSERT_GT(height, 0);
        const double turned =
            media.rotation % 180 == 90 ? static_cast<double>(height) / width : static_cast<double>(width) / height;
        const double pixel = media.rotation % 180 == 90 ? 1.0 / media.pixelAspect : media.pixelAspect;
        EXPECT_NEAR(turned * pixel, e.shape, e.shape * 0.03) << width << "x" << height << " " << media.pixelAspect;
    }
    if (e.channels > 0) {
        EXPECT_EQ(media.audioChannels, e.channels);
    }
    if (e.sampleRate > 0) {
        EXPECT_EQ(media.audioSampleRate, e.sampleRate);
    }
    if (e.cover >= 0) {
        EXPECT_EQ(media.hasCover, e.cover == 1);
    }
    if (e.subtitles >= 0) {
        EXPECT_EQ(static_cast<int>(media.subtitleFormats.size()), e.subtitles);
    }
}

constexpr double kPortrait = 9.0 / 16.0;
constexpr double kWide = 16.0 / 9.0;

INSTANTIATE_TEST_SUITE_P(
    RealWorld, PictureSourcesTest,
    ::testing::Values(
        // A phone's clip is planned as it is shown: upright, fitted and padded
        // into a DVD's fixed frame, scaled to a device's cap.
        SourceCase{"RotatedIntoDvd",
                   rotated,
                   "DVD-NTSC",
                   "Normal",
                   {},
                   {.shape = kPortrait, .width = 720, .height = 480, .frameOnly = true, .upright = true}},
        SourceCase{"RotatedIntoIPad",
                   rotated,
                   "iPad",
                   "Normal",
                   {},
                   {.shape = kPortrait, .width = 270, .height = 480, .upright = true}},
        SourceCase{
            "RotatedCopiedIntoMpeg4", rotated, "MPEG-4", "Normal", kPassthrough, {.shape = kPortrait, .rotation = 90}},
        SourceCase{"RotatedCopiedIntoMatroska",
                   rotated,
                   "Matroska",
                   "Normal",
                   kPassthrough,
                   {.refusal = "which Matroska cannot keep for a copied video"}},
        // Non-square pixels: Flash cannot say so, so they are made square.
        SourceCase{"AnamorphicIntoFlash",
                   anamorphicMpeg2,
                   "Flash",
                   "Normal",
                   {},
                   {.shape = kWide, .width = 854, .height = 480}},
        SourceCase{"AnamorphicIntoIPod", anamorphicMpeg2, "iPhone/iPod", "Normal", {}, {.shape = kWide}},
        SourceCase{"WiderThanSixteenNineIntoDvd",
                   cinemaScope,
                   "DVD-PAL",
                   "Normal",
                   {},
                   {.shape = 4096.0 / 2160.0, .width = 720, .height = 576, .frameOnly = true}},
        // The even-size rule acts on what the crop leaves.
        SourceCase{"OddWidthCropped",
                   oddWidth,
                   "MPEG-4",
                   "Normal",
                   {"--crop-top", "20", "--crop-bottom", "20", "--crop-left", "40", "--crop-right", "40"},
                   {.width = 774, .height = 440}},
        SourceCase{"OddWidthTwoPassMpeg4", oddWidth, "MPEG-4", "Normal", {"--two-pass"}, {.width = 854}},
        SourceCase{"OddWidthTwoPassWinMedia", oddWidth, "Win Media", "Normal", {"--two-pass"}, {.width = 854}},
        SourceCase{"FlashTwoPass", oddWidth, "Flash", "Normal", {"--two-pass"}, {.width = 854}},
        // Stream copies into and out of AVI.
        SourceCase{"H264CopiedIntoAvi", h264Matroska, "AVI", "Normal", kPassthrough, {.width = 320}},
        SourceCase{"AviCopiedIntoMatroska", h264Avi, "Matroska", "Normal", kPassthrough, {.width = 320}},
        SourceCase{"AviCopiedIntoFlash", h264Avi, "Flash", "Normal", kPassthrough, {.width = 320}},
        // A cover is no video: left out of video Formats, kept where sound files hold one.
        SourceCase{"CoverIntoIPad", coverMp3, "iPad", "Normal", {}, {.video = false, .cover = 0}},
        SourceCase{"CoverIntoAv1", coverMp3, "AV1 (MP4)", "Normal", {}, {.video = false}},
        SourceCase{"CoverIntoIPadTwoPass", coverMp3, "iPad", "Normal", {"--two-pass"}, {.video = false}},
        SourceCase{"CoverKeptInAac", coverMp3, "AAC", "Normal", {}, {.video = false, .cover = 1}},
        SourceCase{"CoverKeptInFlac", coverMp3, "FLAC", "High", {}, {.video = false, .cover = 1}},
        SourceCase{"CoverKeptInMp3", coverMp3, "MP3", "Normal", {}, {.video = false, .cover = 1}},
        SourceCase{"CoverDroppedInWav", coverMp3, "WAV", "Normal", {}, {.video = false, .cover = 0}},
        // Opus takes the 5.1 layout, not the 5.1(side) of AC-3.
        SourceCase{"SideSurroundIntoOpus", sideSurround, "Opus", "Normal", {}, {.video = false, .channels = 6}},
        SourceCase{
            "SideSurroundIntoAv1WebM", sideSurround, "AV1 (WebM)", "Normal", {}, {.video = false, .channels = 6}},
        // High never lowers the rate Normal keeps.
        SourceCase{"StudioRateAtHigh", studioWav, "WAV", "High", {}, {.video = false, .sampleRate = 192000}},
        // All Streams on sources with no picture or no sound.
        SourceCase{"AllStreamsOfSound", soundOnly, "MPEG-4", "Normal", {"--all-streams"}, {.video = false}},
        SourceCase{"AllStreamsOfPicture", pictureOnly, "Matroska", "Normal", {"--all-streams"}, {.width = 320}},
        // Subtitles: every stream where the container holds them, a refusal
        // naming those it cannot hold, the first stream alone without All Streams.
        SourceCase{"SubtitlesIntoMatroska", twoSubtitles, "Matroska", "Normal", kAllSubtitles, {.subtitles = 2}},
        SourceCase{"PictureSubtitlesIntoMpeg4",
                   twoSubtitles,
                   "MPEG-4",
                   "Normal",
                   kAllSubtitles,
                   {.refusal = "MPEG-4 cannot hold this file's VobSub subtitles"}},
        SourceCase{"FirstSubtitleIntoMpeg4", twoSubtitles, "MPEG-4", "Normal", {"--copy-subtitles"}, {.subtitles = 1}},
        SourceCase{"SubtitlesIntoAvi",
                   twoSubtitles,
                   "AVI",
                   "Normal",
                   {"--copy-subtitles"},
                   {.refusal = "AVI cannot hold this file's UTF-8 subtitles"}}),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace ondrel
