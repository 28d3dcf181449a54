#include "families/device_family.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

using test::ClipSpec;
using test::lines;
using test::TempHome;

TEST(DeviceFamilyDryRunTest, IPadNormalWithTypedBitRateIsTheOtherLayout)
{
    TempHome home;
    const std::string source =
        test::makeClip(home.dir("src") + "/clip.mov", {.seconds = 0.2, .width = 1920, .height = 1080});
    const auto result = test::runCli({"--format", "iPad", "--quality", "Normal", "--video-bit-rate", "1500 Kbps",
                                      "--dry-run", "--output", home.videos(), source});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string engine = home.path() + "/.local/share/Ondrel/ffmpeg";
    EXPECT_EQ(result.out, "'" + engine + "' -i '" + source +
                              "' -vcodec mpeg4 -acodec aac -strict experimental -y -threads 8 -mbd 2 -b 1500k "
                              "-ab 192k -ar 48000 -r 30000/1001 -vf scale=640:360 '" +
                              home.videos() + "/clip.m4v' 2>> '" + test::dryRunWorkFolder(home) + "'/OD.log\n");
}

TEST(DeviceFamilyDryRunTest, H264TwoPassesWriteStatisticsThenTheOutput)
{
    TempHome home;
    const std::string source =
        test::makeClip(home.dir("src") + "/clip.mov", {.seconds = 0.2, .width = 1920, .height = 1080});
    const auto result = test::runCli({"--format", "iPad", "--quality", "High", "--video-bit-rate", "1800", "--two-pass",
                                      "--dry-run", "--output", home.videos(), source});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string engine = home.path() + "/.local/share/Ondrel/ffmpeg";
    const std::string temp = test::dryRunWorkFolder(home);
    const std::string head = "'" + engine + "' -i '" + source +
                             "' -vcodec libx264 -acodec aac -strict experimental -y " + DeviceFamily::x264Settings();
    const std::string options = "-b 1800k -ab 192k -ar 48000 -r 30000/1001 -vf scale=1024:576 ";
    const auto commands = lines(result.out);
    ASSERT_EQ(commands.size(), 2u) << result.out;
    EXPECT_EQ(commands[0], head + " -pass 1 -passlogfile '" + temp + "/2pass'/ODpass -an -f rawvideo " + options +
                               "/dev/null 2>> '" + temp + "'/OD.log");
    EXPECT_EQ(commands[1], head + " -pass 2 -passlogfile '" + temp + "/2pass'/ODpass " + options +
                               "-metadata creation_time=\"$(date +'%F %T')\" '" + home.videos() + "/clip.m4v' 2>> '" +
                               temp + "'/OD.log");
}

struct DryRunCase {
    std::string name;
    std::vector<std::string> args;
    int width, height;
    std::vector<std::string> present;
    std::vector<std::string> absent;
};

class DeviceFamilyOptionsTest : public ::testing::TestWithParam<DryRunCase> {};

TEST_P(DeviceFamilyOptionsTest, CommandCarriesTheOptions)
{
    const auto& c = GetParam();
    TempHome home;
    const std::string source =
        test::makeClip(home.dir("src") + "/movie.mkv", {.seconds = 0.2, .width = c.width, .height = c.height});
    EXPECT_TRUE(test::commandsCarry(test::dryRun(home, c.args, source), c.present, c.absent));
}

INSTANTIATE_TEST_SUITE_P(
    Options, DeviceFamilyOptionsTest,
    ::testing::Values(
        DryRunCase{"RetinaHighKeepsSizeWithoutScale",
                   {"--format", "iPad Retina", "--quality", "High"},
                   1920,
                   1080,
                   {"-vcodec libx264", "-vf 'scale=trunc(iw/2)*2:trunc(ih/2)*2' "},
                   {"scale=1280"}},
        DryRunCase{"AppleTvNeverEnlarges",
                   {"--format", "Apple TV", "--quality", "Normal"},
                   640,
                   360,
                   {"-vcodec mpeg4"},
                   {"-vf", "scale="}},
        DryRunCase{
            "IPhoneHighCapsHeight", {"--format", "iPhone/iPod", "--quality", "High"}, 480, 640, {"scale=240:320"}, {}},
        DryRunCase{"MatroskaSourceDoublesAudio",
                   {"--format", "Matroska", "--quality", "Normal"},
                   320,
                   240,
                   {"-acodec ac3", "-ab 384k "},
                   {"-ab 192k"}},
        DryRunCase{"Mpeg4WithMp3",
                   {"--format", "MPEG-4", "--quality", "Normal", "--audio-codec", "MP3", "--channels", "1 (Mono)"},
                   320,
                   240,
                   {"-acodec libmp3lame", "-ac 1 "},
                   {"-ac 2"}},
        DryRunCase{"PassthroughCopies",
                   {"--format", "QuickTime", "--quality", "High", "--video-codec", "Passthrough"},
                   320,
                   240,
                   {"-vcodec copy", "-mbd 2 -flags +mv4+aic -trellis 2 -cmp 2 -subcmp 2 -qmax 20 "},
                   {" -b ", " -r "}},
        DryRunCase{"H265High",
                   {"--format", "MPEG-4", "--quality", "High", "--video-codec", "H.265"},
                   320,
                   240,
                   {"-vcodec libx265", "-mbd 2 -preset medium -x265-params crf=25 "},
                   {"-metadata"}},
        DryRunCase{"FrameRatesByPositionAndTitle",
                   {"--format", "MPEG-4", "--quality", "Normal", "--video-frame-rate", "25 fps (PAL)"},
                   320,
                   240,
                   {"-r 25 "},
                   {"30000/1001"}},
        DryRunCase{"TrimVolumeSyncAndStreams",
                   {"--format", "MPEG-4", "--quality", "Normal", "--trim-start-min", "1", "--trim-start-sec", "30",
                    "--trim-end-sec", "5", "--volume", "+ 25%", "--fix-audio-sync", "--all-streams",
                    "--copy-subtitles"},
                   320,
                   240,
                   {"-ss 90 -t 5 ", "-async 1 -vol 320 ",
                    "-acodec aac -strict experimental -scodec copy -map 0:v:0 -map 0:a -map 0:s:0 -y"},
                   {}},
        DryRunCase{"CropBeforeScale",
                   {"--format", "iPad", "--quality", "Normal", "--crop-top", "10", "--crop-bottom", "10"},
                   1280,
                   720,
                   {"-vf crop=in_w-0:in_h-20:0:10,scale=640:360 "},
                   {}},
        DryRunCase{"DeinterlaceJoinsTheChain",
                   {"--format", "iPad", "--quality", "Normal", "--deinterlace"},
                   1280,
                   720,
                   {"-vf scale=640:360,yadif "},
                   {}}),
    [](const auto& info) { return info.param.name; });

// mediainfo measures nothing in a .nut file, so no size can be settled.
TEST(DeviceFamilyDryRunTest, UnmeasurableSourceGetsNoBareFilterSwitch)
{
    TempHome home;
    const std::string source = test::makeClip(home.dir("src") + "/clip.nut", {.seconds = 0.2});
    for (const std::vector<std::string>& size : {std::vector<std::string>{}, {"--size-width", "160"}}) {
        std::vector<std::string> args{"--format",  "iPad",     "--quality",  "Normal",
                                      "--dry-run", "--output", home.videos()};
        args.insert(args.end(), size.begin(), size.end());
        args.push_back(source);
        const auto result = test::runCli(args);
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out.find("-vf "), std::string::npos) << result.out;
    }
}

struct ConversionCase {
    std::string format, quality;
    int sourceWidth, sourceHeight;
    std::string container; // a word of ffprobe's format_name
    std::string video, audio;
    int width, height;
};

class DeviceFamilyConversionTest : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(DeviceFamilyConversionTest, ConvertsWithTheRealEngine)
{
    const auto& c = GetParam();
    TempHome home;
    const std::string source =
        test::makeClip(home.dir("src") + "/clip.mov", {.seconds = 1, .width = c.sourceWidth, .height = c.sourceHeight});
    const auto conversion = test::convertWithCli(home, c.format, c.quality, source);
    ASSERT_TRUE(test::convertedInto(conversion, c.container, c.video, c.audio));
    EXPECT_EQ(conversion.media.first("video")->width, c.width);
    EXPECT_EQ(conversion.media.first("video")->height, c.height);
}

std::vector<ConversionCase> conversionCases()
{
    std::vector<ConversionCase> cases;
    struct Row {
        std::string format, container, normalVideo;
        int normalWidth, normalHeight, highWidth, highHeight;
        std::string audio;
    };
    // A 640 x 360 source: presets scale down to their width, never up.
    const std::vector<Row> rows{
        {"All Devices", "mp4", "mpeg4", 640, 360, 640, 360, "aac"},
        {"iPhone/iPod", "mp4", "mpeg4", 480, 270, 480, 270, "aac"},
        {"Retina", "mp4", "mpeg4", 640, 360, 640, 360, "aac"},
        {"iPod nano", "mp4", "mpeg4", 368, 208, 368, 208, "aac"},
        {"iPod classic", "mp4", "mpeg4", 320, 180, 320, 180, "aac"},
        {"iPad", "mp4", "mpeg4", 640, 360, 640, 360, "aac"},
        {"iPad Retina", "mp4", "mpeg4", 640, 360, 640, 360, "aac"},
        {"Apple TV", "mp4", "mpeg4", 640, 360, 640, 360, "aac"},
        {"ATV 1080p", "mp4", "mpeg4", 640, 360, 640, 360, "aac"},
        {"QuickTime", "mov", "mpeg4", 640, 360, 640, 360, "aac"},
        {"MPEG-4", "mp4", "mpeg4", 640, 360, 640, 360, "aac"},
        {"Matroska", "matroska", "h264", 640, 360, 640, 360, "ac3"},
    };
    for (const auto& r : rows) {
        cases.push_back(
            {r.format, "Normal", 640, 360, r.container, r.normalVideo, r.audio, r.normalWidth, r.normalHeight});
        cases.push_back({r.format, "High", 640, 360, r.container, "h264", r.audio, r.highWidth, r.highHeight});
    }
    // The device cap on a portrait source, and odd sources made even.
    cases.push_back({"iPad", "Normal", 360, 640, "mp4", "mpeg4", "aac", 270, 480});
    cases.push_back({"Matroska", "High", 321, 241, "matroska", "h264", "ac3", 322, 242});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Formats, DeviceFamilyConversionTest, ::testing::ValuesIn(conversionCases()),
                         [](const auto& info) {
                             std::string name = info.param.format + "_" + info.param.quality + "_" +
                                                std::to_string(info.param.sourceWidth) + "x" +
                                                std::to_string(info.param.sourceHeight);
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

} // namespace
} // namespace ondrel
