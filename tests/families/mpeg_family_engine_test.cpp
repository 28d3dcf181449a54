// The MPEG and DVD Formats: real conversions, and the command lines of the
// dry run exactly as the templates give them.
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

using test::TempHome;

std::string enginePath(const TempHome& home)
{
    return home.path() + "/.local/share/Ondrel/ffmpeg";
}

struct ConversionCase {
    std::string format, quality;
    std::string video, audio;
    int width, height;
    std::string extension;
};

class MpegFamilyConversionTest : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(MpegFamilyConversionTest, ConvertsWithTheRealEngine)
{
    const auto& c = GetParam();
    TempHome home;
    const std::string source = test::makeClip(home.dir("src") + "/clip.mov", {.seconds = 1});
    const auto conversion = test::convertWithCli(home, c.format, c.quality, source);
    ASSERT_TRUE(test::convertedInto(conversion, "mpeg", c.video, c.audio));
    EXPECT_EQ(conversion.outputs, std::vector<std::string>{"clip" + c.extension});
    EXPECT_EQ(conversion.media.first("video")->width, c.width);
    EXPECT_EQ(conversion.media.first("video")->height, c.height);
}

INSTANTIATE_TEST_SUITE_P(Formats, MpegFamilyConversionTest,
                         ::testing::Values(ConversionCase{"MPEG-1", "Normal", "mpeg1video", "mp2", 320, 240, ".mpg"},
                                           ConversionCase{"MPEG-1", "High", "mpeg1video", "mp2", 320, 240, ".mpg"},
                                           ConversionCase{"MPEG-2", "Normal", "mpeg2video", "mp2", 320, 240, ".mpg"},
                                           ConversionCase{"MPEG-2", "High", "mpeg2video", "mp2", 320, 240, ".mpg"},
                                           ConversionCase{"DVD-NTSC", "Normal", "mpeg2video", "ac3", 720, 480, ".vob"},
                                           ConversionCase{"DVD-NTSC", "High", "mpeg2video", "ac3", 720, 480, ".vob"},
                                           ConversionCase{"DVD-PAL", "Normal", "mpeg2video", "ac3", 720, 576, ".vob"},
                                           ConversionCase{"DVD-PAL", "High", "mpeg2video", "ac3", 720, 576, ".vob"}),
                         [](const auto& info) {
                             std::string name = info.param.format + "_" + info.param.quality;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

struct DryRunCase {
    std::string name;
    std::vector<std::string> args;
    // With ENGINE, SOURCE, OUT and TEMP for the paths of the test.
    std::string expected;
};

class MpegFamilyDryRunTest : public ::testing::TestWithParam<DryRunCase> {};

void replaceAll(std::string& text, const std::string& what, const std::string& with)
{
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

TEST_P(MpegFamilyDryRunTest, CommandIsTheTemplateFilled)
{
    const auto& c = GetParam();
    TempHome home;
    // A transport stream gives the probe no bits per pixel, so the preset's
    // bit rate stays, as in the templates' examples.
    const std::string source = test::makeClip(home.dir("src") + "/clip.ts", {.seconds = 0.3});
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--dry-run", "--output", home.videos(), source});
    const auto result = test::runCli(args);
    ASSERT_EQ(result.status, 0) << result.err;
    std::string expected = c.expected;
    replaceAll(expected, "ENGINE", enginePath(home));
    replaceAll(expected, "SOURCE", source);
    replaceAll(expected, "OUT", home.videos());
    replaceAll(expected, "TEMP", test::dryRunWorkFolder(home));
    EXPECT_EQ(result.out, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Templates, MpegFamilyDryRunTest,
    ::testing::Values(
        DryRunCase{"Mpeg2High",
                   {"--format", "MPEG-2", "--quality", "High"},
                   "'ENGINE' -i 'SOURCE' -vcodec mpeg2video -f vob -acodec mp2 -y -threads 8 -mbd 2 -trellis 2 -cmp 2 "
                   "-subcmp 2 -qmax 20 -bf 2 -g 15 -b 5000k -ab 192k -ac 2 -ar 48000 -r 30000/1001 'OUT/clip.mpg' "
                   "2>> 'TEMP'/OD.log\n"},
        DryRunCase{"DvdPalNormal",
                   {"--format", "DVD-PAL", "--quality", "Normal"},
                   "'ENGINE' -i 'SOURCE' -y -threads 8 -target pal-dvd 'OUT/clip.vob' 2>> 'TEMP'/OD.log\n"},
        DryRunCase{"Mpeg1NormalCopiesSubtitlesAndCopiesVideo",
                   {"--format", "MPEG-1", "--quality", "Normal", "--copy-subtitles", "--video-codec", "Passthrough"},
                   "'ENGINE' -i 'SOURCE' -vcodec copy -acodec mp2 -scodec copy -y -threads 8 -mbd 2 -bf 2 -g 15 "
                   "-ab 192k -ac 2 -ar 48000 'OUT/clip.mpg' 2>> 'TEMP'/OD.log\n"},
        DryRunCase{"DvdNtscHighCopiesBothStreams",
                   {"--format", "DVD-NTSC", "--quality", "High", "--video-codec", "Passthrough", "--audio-codec",
                    "Passthrough"},
                   "'ENGINE' -i 'SOURCE' -y -threads 8 -target ntsc-dvd -qscale 0 -vcodec copy -acodec copy "
                   "'OUT/clip.vob' 2>> 'TEMP'/OD.log\n"},
        DryRunCase{"DvdPalTwoPasses",
                   {"--format", "DVD-PAL", "--quality", "Normal", "--two-pass", "--all-streams"},
                   "'ENGINE' -i 'SOURCE' -map 0:v:0 -map 0:a -y -threads 8 -target pal-dvd -pass 1 -passlogfile "
                   "'TEMP/2pass'/ODpass -an -f rawvideo /dev/null 2>> 'TEMP'/OD.log\n"
                   "'ENGINE' -i 'SOURCE' -map 0:v:0 -map 0:a -y -threads 8 -target pal-dvd -pass 2 -passlogfile "
                   "'TEMP/2pass'/ODpass 'OUT/clip.vob' 2>> 'TEMP'/OD.log\n"}),
    [](const auto& info) { return info.param.name; });

TEST(MpegFamilyJoinDryRunTest, IntermediatesAreNtscDvdsJoinedInListOrder)
{
    TempHome home;
    const std::string wide =
        test::makeClip(home.dir("src") + "/z wide.mov", {.seconds = 0.3, .width = 1280, .height = 720});
    const std::string small = test::makeClip(home.dir("src") + "/a small.mov", {.seconds = 0.3});
    const auto result = test::runCli({"--format", "iPad", "--quality", "Normal", "--join-videos", "--two-pass",
                                      "--dry-run", "--output", home.videos(), wide, small});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string join = test::privateTempFolder(home) + "/forJoining";
    const std::string head = "'" + enginePath(home) + "' -i '";
    const auto log = [&](int file) { return " 2>> '" + test::dryRunWorkFolder(home, file) + "'/OD.log\n"; };
    // One pass for the intermediates, whatever the two-pass choice; then the
    // joined file in the chosen Format, with its two passes.
    const std::string expectedStart =
        head + wide + "' -y -threads 8 -aspect 1280:720 -target ntsc-dvd -qscale 5 '" + join + "/z wide.vob'" + log(1) +
        head + small + "' -y -threads 8 -aspect 320:240 -target ntsc-dvd -qscale 5 '" + join + "/a small.vob'" +
        log(2) + "cat '" + join + "/z wide.vob' '" + join + "/a small.vob' > '" + join + "/JoinedVideo.vob'\n" + head +
        join + "/JoinedVideo.vob' -vcodec mpeg4";
    EXPECT_EQ(result.out.substr(0, expectedStart.size()), expectedStart) << result.out;
    EXPECT_NE(result.out.find("-pass 2"), std::string::npos);
    EXPECT_NE(result.out.find("'" + home.videos() + "/JoinedVideo.m4v'"), std::string::npos) << result.out;
}

} // namespace
} // namespace ondrel
