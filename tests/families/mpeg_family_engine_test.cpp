// The MPEG and DVD Formats on the real engine and probe: real conversions,
// ondrel-cli printing the commands planned in-process (mpeg_family_test), and
// a join's three steps.
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

using test::TempHome;

// Only builds the text of the path under the temporary home that the printed commands must name;
// it neither creates nor looks for the file.
std::string enginePath(const TempHome& home)
{
    return home.path() + "/.local/share/Ondrel/ffmpeg";
}

// One conversion: the format and quality go to the command line, and the rest is what the finished
// file must show. Rows are filled by position, so swapping two strings still compiles and only
// fails at run time.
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
    // An assertion rather than an expectation, so a failed conversion ends the test before the
    // video stream is dereferenced below.
    ASSERT_TRUE(test::convertedInto(conversion, "mpeg", c.video, c.audio));
    // Comparing the whole list also fails on a leftover or second output; clip.mov to DVD-PAL must
    // leave just clip.vob.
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
                             // Test names must be unique and hold only letters, digits and
                             // underscores, so MPEG-1 with Normal becomes MPEG_1_Normal. A second
                             // row with the same format and quality would clash.
                             std::string name = info.param.format + "_" + info.param.quality;
                             // The cast matters because isalnum is undefined for a negative char.
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

TEST(MpegFamilyDryRunTest, DvdPalNormalIsTheTemplateFilled)
{
    TempHome home;
    const std::string source = test::makeClip(home.dir("src") + "/clip.ts", {.seconds = 0.3});
    const auto result =
        test::runCli({"--format", "DVD-PAL", "--quality", "Normal", "--dry-run", "--output", home.videos(), source});
    ASSERT_EQ(result.status, 0) << result.err;
    // The match is on the whole output, so an extra line fails too. No codec, size or rate options
    // appear because -target pal-dvd sets them inside the engine.
    EXPECT_EQ(result.out, "'" + enginePath(home) + "' -i '" + source + "' -y -threads 8 -target pal-dvd '" +
                              home.videos() + "/.clip.part.vob' 2>> '" + test::dryRunWorkFolder(home) + "'/OD.log\n");
}

TEST(MpegFamilyJoinDryRunTest, IntermediatesAreNtscDvdsJoinedInListOrder)
{
    TempHome home;
    // The first source sorts after the second by name, so sorting the list would change the output
    // and fail the test. The spaces in both names check the quoting.
    const std::string wide =
        test::makeClip(home.dir("src") + "/z wide.mov", {.seconds = 0.3, .width = 1280, .height = 720});
    const std::string small = test::makeClip(home.dir("src") + "/a small.mov", {.seconds = 0.3});
    const auto result = test::runCli({"--format", "iPad", "--quality", "Normal", "--join-videos", "--two-pass",
                                      "--dry-run", "--output", home.videos(), wide, small});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string join = test::privateTempFolder(home) + "/forJoining";
    const std::string head = "'" + enginePath(home) + "' -i '";
    // Files count from 1 in list order, and each source logs to its own work folder.
    const auto log = [&](int file) { return " 2>> '" + test::dryRunWorkFolder(home, file) + "'/OD.log\n"; };
    // One pass for the intermediates, whatever the two-pass choice; then the
    // joined file in the chosen Format, with its two passes.
    const std::string expectedStart =
        head + wide + "' -y -threads 8 -aspect 1280:720 -target ntsc-dvd -qscale 5 '" + join + "/z wide.vob'" + log(1) +
        head + small + "' -y -threads 8 -aspect 320:240 -target ntsc-dvd -qscale 5 '" + join + "/a small.vob'" +
        log(2) + "cat '" + join + "/z wide.vob' '" + join + "/a small.vob' > '" + join + "/JoinedVideo.vob'\n" + head +
        join + "/JoinedVideo.vob' -vcodec mpeg4";
    // Only the start is compared, up to the codec of the joined file's command. If the output is
    // shorter, substr returns what there is and the comparison fails without throwing.
    EXPECT_EQ(result.out.substr(0, expectedStart.size()), expectedStart) << result.out;
    // The start matched above holds no -pass option, so a match here comes from encoding the
    // joined file.
    EXPECT_NE(result.out.find("-pass 2"), std::string::npos);
    // The final file takes its name from JoinedVideo.vob, not from either source, and goes to the
    // output folder instead of the joining folder.
    EXPECT_NE(result.out.find("'" + home.videos() + "/.JoinedVideo.part.m4v'"), std::string::npos) << result.out;
}

} // namespace
} // namespace ondrel
