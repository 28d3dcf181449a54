#include "support/test_support.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

using test::lines;
using test::TempHome;

std::string enginePath(const TempHome& home)
{
    return home.path() + "/.local/share/Ondrel/ffmpeg";
}

// The probe reads no bits per pixel from a NUT file, so the preset bit rate stays.
std::string unmeasuredSource(const TempHome& home)
{
    return test::makeClip(home.dir("src") + "/clip.nut", {.seconds = 0.2, .width = 320, .height = 240});
}

TEST(AviFamilyDryRunTest, DivXHighIsTheCodecLayoutInTemplateOrder)
{
    TempHome home;
    const std::string source = unmeasuredSource(home);
    const auto result =
        test::runCli({"--format", "DivX", "--quality", "High", "--dry-run", "--output", home.videos(), source});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "'" + enginePath(home) + "' -i '" + source +
                              "' -vcodec mpeg4 -acodec libmp3lame -y -threads 8 -mbd 2 -flags +mv4+aic -trellis 2 "
                              "-cmp 2 -subcmp 2 -qmax 20 -vtag DX50 -b 3000k -ab 192k -ac 2 -ar 48000 -r 30000/1001 '" +
                              home.videos() + "/clip.avi' 2>> '" + test::dryRunWorkFolder(home) + "'/OD.log\n");
}

TEST(AviFamilyDryRunTest, WinMediaTwoPassesInThePlainLayout)
{
    TempHome home;
    const std::string source = unmeasuredSource(home);
    const auto result = test::runCli({"--format", "Win Media", "--quality", "Normal", "--two-pass", "--copy-subtitles",
                                      "--dry-run", "--output", home.videos(), source});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string temp = test::dryRunWorkFolder(home);
    const std::string head =
        "'" + enginePath(home) + "' -i '" + source + "' -vcodec wmv2 -scodec copy -acodec wmav2 -y -mbd 2 ";
    const std::string options = "-b 2000k -ab 192k -ac 2 -ar 48000 -r 30000/1001 ";
    const auto commands = lines(result.out);
    ASSERT_EQ(commands.size(), 2u) << result.out;
    EXPECT_EQ(commands[0], head + "-pass 1 -passlogfile '" + temp + "/2pass'/ODpass -an -f rawvideo " + options +
                               "/dev/null 2>> '" + temp + "'/OD.log");
    EXPECT_EQ(commands[1], head + "-pass 2 -passlogfile '" + temp + "/2pass'/ODpass " + options + "'" + home.videos() +
                               "/clip.wmv' 2>> '" + temp + "'/OD.log");
}

TEST(AviFamilyDryRunTest, XvidTwoPassesCarryTheFourccInBothPasses)
{
    TempHome home;
    const std::string source = unmeasuredSource(home);
    const auto result = test::runCli(
        {"--format", "Xvid", "--quality", "Normal", "--two-pass", "--dry-run", "--output", home.videos(), source});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string temp = test::dryRunWorkFolder(home);
    const std::string head = "'" + enginePath(home) + "' -i '" + source +
                             "' -vcodec mpeg4 -acodec libmp3lame -y -threads 8 -mbd 2 -vtag XVID ";
    const auto commands = lines(result.out);
    ASSERT_EQ(commands.size(), 2u) << result.out;
    const std::string options = "-b 2000k -ab 192k -ac 2 -ar 48000 -r 30000/1001 ";
    EXPECT_EQ(commands[0], head + "-pass 1 -passlogfile '" + temp + "/2pass'/ODpass -an -f rawvideo " + options +
                               "/dev/null 2>> '" + temp + "'/OD.log");
    EXPECT_EQ(commands[1], head + "-pass 2 -passlogfile '" + temp + "/2pass'/ODpass " + options + "'" + home.videos() +
                               "/clip.avi' 2>> '" + temp + "'/OD.log");
}

struct OptionCase {
    std::string name;
    std::vector<std::string> args;
    std::string sourceName;
    int width, height;
    std::vector<std::string> present;
    std::vector<std::string> absent;
};

class AviFamilyOptionsTest : public ::testing::TestWithParam<OptionCase> {};

TEST_P(AviFamilyOptionsTest, CommandCarriesTheOptions)
{
    const auto& c = GetParam();
    TempHome home;
    const std::string source =
        test::makeClip(home.dir("src") + "/" + c.sourceName, {.seconds = 0.2, .width = c.width, .height = c.height});
    EXPECT_TRUE(test::commandsCarry(test::dryRun(home, c.args, source), c.present, c.absent));
}

INSTANTIATE_TEST_SUITE_P(
    Options, AviFamilyOptionsTest,
    ::testing::Values(
        OptionCase{"FlashWritesNoCodecs",
                   {"--format", "Flash", "--quality", "Normal"},
                   "clip.nut",
                   320,
                   240,
                   {"' -y -mbd 2 -b 1500k -ab 192k -ac 2 -ar 44100 ", "/clip.flv'"},
                   {"-vcodec", "-acodec", "-threads"}},
        OptionCase{"FlashHighHasNoMotionFlags",
                   {"--format", "Flash", "--quality", "High"},
                   "clip.nut",
                   320,
                   240,
                   {"-mbd 2 -trellis 2 -cmp 2 -subcmp 2 -qmax 20 -b 2500k "},
                   {"+mv4"}},
        OptionCase{"WinMediaPassthroughCopiesVideo",
                   {"--format", "Win Media", "--quality", "Normal", "--video-codec", "Passthrough"},
                   "clip.mov",
                   320,
                   240,
                   {"' -vcodec copy -acodec wmav2 -y -mbd 2 -b 250k "},
                   {" -r ", "-vf"}},
        OptionCase{"CopiedVideoIsNeverScaled",
                   {"--format", "AVI", "--quality", "Normal", "--video-codec", "Passthrough", "--size-width", "160"},
                   "clip.mov",
                   321,
                   241,
                   {"-vcodec copy "},
                   {"-vf", "scale="}},
        OptionCase{"AviMotionJpegWithPcm",
                   {"--format", "AVI", "--quality", "Normal", "--video-codec", "M-JPEG", "--audio-codec", "PCM"},
                   "clip.nut",
                   320,
                   240,
                   {"-vcodec mjpeg -acodec pcm_s16le -y"},
                   {}},
        OptionCase{"DivXWithAc3HasNoChannels",
                   {"--format", "DivX", "--quality", "Normal", "--audio-codec", "AC3"},
                   "clip.nut",
                   320,
                   240,
                   {"-acodec ac3 -y", "-ab 192k -ar 48000 "},
                   {"-ac "}},
        OptionCase{
            "XvidWithAc3AndChannels",
            {"--format", "Xvid", "--quality", "Normal", "--audio-codec", "AC3", "--channels", "6 (5.1 Surround)"},
            "clip.nut",
            320,
            240,
            {"-acodec ac3 -y", "-ab 192k -ac 6 -ar 48000 "},
            {}},
        OptionCase{"WebMIsVp9",
                   {"--format", "WebM", "--quality", "Normal"},
                   "clip.nut",
                   320,
                   240,
                   {"-vcodec libvpx-vp9 -acodec libvorbis -y -threads 8 -mbd 2 -b 2000k", "/clip.webm'"},
                   {}},
        OptionCase{"WebMVp8",
                   {"--format", "WebM", "--quality", "High", "--video-codec", "VP8"},
                   "clip.nut",
                   320,
                   240,
                   {"-vcodec libvpx -acodec libvorbis -y -threads 8 -mbd 2 -flags +mv4+aic "},
                   {"vp9"}},
        OptionCase{"TheoraInOgg",
                   {"--format", "Theora", "--quality", "Normal"},
                   "clip.nut",
                   320,
                   240,
                   {"-vcodec libtheora -acodec libvorbis -y", "/clip.ogg'"},
                   {}},
        OptionCase{"SubtitlesFollowTheAudioCodec",
                   {"--format", "AVI", "--quality", "Normal", "--copy-subtitles"},
                   "clip.nut",
                   320,
                   240,
                   {"-acodec libmp3lame -scodec copy -y -threads 8 -mbd 2 -b 2000k "},
                   {}},
        OptionCase{"FrameRateByPosition",
                   {"--format", "AVI", "--quality", "Normal", "--video-frame-rate", "59.94 fps"},
                   "clip.nut",
                   320,
                   240,
                   {"-r 60000/1001 "},
                   {"30000/1001"}},
        OptionCase{"AudioTitlesAndTypedBitRate",
                   {"--format", "AVI", "--quality", "Normal", "--audio-bit-rate", "128 Kbps", "--audio-sample-rate",
                    "44100 Hz", "--channels", "1 (Mono)", "--video-bit-rate", "1500 Kbps"},
                   "clip.mov",
                   320,
                   240,
                   {"-b 1500k -ab 128k -ac 1 -ar 44100 -r 30000/1001 "},
                   {}},
        OptionCase{"CropScaleAndDeinterlaceInOneChain",
                   {"--format", "DivX", "--quality", "Normal", "--crop-top", "10", "--crop-bottom", "10",
                    "--size-width", "160", "--deinterlace"},
                   "clip.mov",
                   320,
                   240,
                   {"-vf crop=in_w-0:in_h-20:0:10,scale=160:120,yadif "},
                   {}},
        OptionCase{"TrimSyncAndAllStreams",
                   {"--format", "Xvid", "--quality", "Normal", "--trim-start-sec", "5", "--trim-end-sec", "10",
                    "--fix-audio-sync", "--all-streams"},
                   "clip.nut",
                   320,
                   240,
                   {"-acodec libmp3lame -map 0:v:0 -map 0:a -y", "-ss 5 -t 10 "},
                   {}}),
    [](const auto& info) { return info.param.name; });

TEST(AviFamilyDryRunTest, MatroskaSourceDoublesTheAudioBitRateForItselfOnly)
{
    TempHome home;
    const std::string mkv = test::makeClip(home.dir("src") + "/A.MKV", {.seconds = 0.2});
    const std::string mov = test::makeClip(home.dir("src") + "/B.mov", {.seconds = 0.2});
    const auto result = test::runCli({"--format", "AVI", "--quality", "Normal", "--audio-bit-rate", "128 Kbps",
                                      "--dry-run", "--output", home.videos(), mkv, mov});
    ASSERT_EQ(result.status, 0) << result.err;
    const auto commands = lines(result.out);
    ASSERT_EQ(commands.size(), 2u) << result.out;
    EXPECT_NE(commands[0].find("-ab 256k "), std::string::npos) << commands[0];
    EXPECT_NE(commands[1].find("-ab 128k "), std::string::npos) << commands[1];
}

struct ConversionCase {
    std::string format, quality;
    std::string container; // a word of ffprobe's format_name
    std::string video, audio;
};

class AviFamilyConversionTest : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(AviFamilyConversionTest, ConvertsWithTheRealEngine)
{
    const auto& c = GetParam();
    TempHome home;
    const std::string source = test::makeClip(home.dir("src") + "/clip.mov", {.seconds = 1});
    EXPECT_TRUE(
        test::convertedInto(test::convertWithCli(home, c.format, c.quality, source), c.container, c.video, c.audio));
}

std::vector<ConversionCase> conversionCases()
{
    const std::vector<ConversionCase> rows{
        {"AVI", "", "avi", "mpeg4", "mp3"},        {"Xvid", "", "avi", "mpeg4", "mp3"},
        {"DivX", "", "avi", "mpeg4", "mp3"},       {"Flash", "", "flv", "flv1", "mp3"},
        {"Win Media", "", "asf", "wmv2", "wmav2"}, {"Theora", "", "ogg", "theora", "vorbis"},
        {"WebM", "", "webm", "vp9", "vorbis"},
    };
    std::vector<ConversionCase> cases;
    for (const char* quality : {"Normal", "High"})
        for (auto row : rows) {
            row.quality = quality;
            cases.push_back(row);
        }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Formats, AviFamilyConversionTest, ::testing::ValuesIn(conversionCases()),
                         [](const auto& info) {
                             std::string name = info.param.format + "_" + info.param.quality;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

TEST(AviFamilyTwoPassTest, TwoPassesLeaveTheOutputAndNoPassFolder)
{
    TempHome home;
    const std::string source = test::makeClip(home.dir("src") + "/clip.mov", {.seconds = 1});
    const auto result =
        test::runCli({"--format", "Xvid", "--quality", "High", "--two-pass", "--output", home.videos(), source});
    ASSERT_EQ(result.status, 0) << result.err;
    const auto media = test::probeMedia(home.videos() + "/clip.avi");
    ASSERT_TRUE(media.ok);
    ASSERT_TRUE(media.first("video"));
    EXPECT_EQ(media.first("video")->codec, "mpeg4");
    EXPECT_TRUE(test::filesIn(test::privateTempFolder(home)).empty()) << "no pass folder, no job folder";
}

} // namespace
} // namespace ondrel
