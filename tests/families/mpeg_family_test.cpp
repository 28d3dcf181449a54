// The MPEG and DVD Formats' commands, planned in this process, exactly as the
// templates give them.
#include "support/planned_commands.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

struct DryRunCase {
    std::string name;
    std::vector<std::string> args;
    // With the folders written as withPlanFolders reads them.
    std::string expected;
};

class MpegFamilyCommandsTest : public ::testing::TestWithParam<DryRunCase> {};

TEST_P(MpegFamilyCommandsTest, CommandIsTheTemplateFilled)
{
    const auto& c = GetParam();
    // A transport stream gives the probe no bits per pixel, so the preset's
    // bit rate stays, as in the templates' examples.
    const auto plan = test::planInProcess(c.args, {"clip.ts", test::transportStreamClip()});
    ASSERT_TRUE(test::planCarries(plan, {}, {}));
    EXPECT_EQ(plan.commands(), test::withPlanFolders(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Templates, MpegFamilyCommandsTest,
    ::testing::Values(
        DryRunCase{"Mpeg2High",
                   {"--format", "MPEG-2", "--quality", "High"},
                   "'ENGINE' -i 'SOURCES/clip.ts' -vcodec mpeg2video -f vob -acodec mp2 -y -threads 8 -mbd 2 -trellis "
                   "2 -cmp 2 "
                   "-subcmp 2 -qmax 20 -bf 2 -g 15 -b 5000k -ab 192k -ac 2 -ar 48000 -r 30000/1001 'VIDEOS/.clip.part.mpg' "
                   "2>> 'TEMP'/OD.log\n"},
        DryRunCase{"DvdPalNormal",
                   {"--format", "DVD-PAL", "--quality", "Normal"},
                   "'ENGINE' -i 'SOURCES/clip.ts' -y -threads 8 -target pal-dvd 'VIDEOS/.clip.part.vob' 2>> 'TEMP'/OD.log\n"},
        DryRunCase{
            "Mpeg1NormalCopiesSubtitlesAndCopiesVideo",
            {"--format", "MPEG-1", "--quality", "Normal", "--copy-subtitles", "--video-codec", "Passthrough"},
            "'ENGINE' -i 'SOURCES/clip.ts' -vcodec copy -acodec mp2 -scodec copy -y -threads 8 -mbd 2 -bf 2 -g 15 "
            "-ab 192k -ac 2 -ar 48000 'VIDEOS/.clip.part.mpg' 2>> 'TEMP'/OD.log\n"},
        DryRunCase{"DvdNtscHighCopiesBothStreams",
                   {"--format", "DVD-NTSC", "--quality", "High", "--video-codec", "Passthrough", "--audio-codec",
                    "Passthrough"},
                   "'ENGINE' -i 'SOURCES/clip.ts' -y -threads 8 -target ntsc-dvd -qscale 0 -vcodec copy -acodec copy "
                   "'VIDEOS/.clip.part.vob' 2>> 'TEMP'/OD.log\n"},
        DryRunCase{
            "DvdPalTwoPasses",
            {"--format", "DVD-PAL", "--quality", "Normal", "--two-pass", "--all-streams"},
            "'ENGINE' -i 'SOURCES/clip.ts' -map '0:v:0?' -map '0:a?' -y -threads 8 -target pal-dvd -pass 1 -passlogfile "
            "'TEMP/2pass'/ODpass -an -f rawvideo /dev/null 2>> 'TEMP'/OD.log\n"
            "'ENGINE' -i 'SOURCES/clip.ts' -map '0:v:0?' -map '0:a?' -y -threads 8 -target pal-dvd -pass 2 -passlogfile "
            "'TEMP/2pass'/ODpass 'VIDEOS/.clip.part.vob' 2>> 'TEMP'/OD.log\n"}),
    [](const auto& info) { return info.param.name; });

// The first step of a join makes NTSC DVD intermediates in the join's own
// folder, in one pass whatever the two-pass choice.
TEST(MpegFamilyCommandsTest, JoinIntermediatesAreNtscDvdsInOnePass)
{
    const auto plan = test::planInProcess(
        {"--format", "iPad", "--quality", "Normal", "--join-videos", "--two-pass"},
        std::vector<test::PlanSource>{{"z wide.mov", test::mpeg4Clip(1280, 720)}, {"a small.mov", test::mpeg4Clip()}});
    ASSERT_TRUE(test::planCarries(plan, {}, {}));
    const std::string join = test::kPlanTemp + "/forJoining";
    const std::string head = "'" + test::kPlanEngine + "' -i '" + test::kPlanSources;
    const auto log = [&](int file) { return " 2>> '" + test::plannedWorkFolder(file) + "'/OD.log\n"; };
    EXPECT_EQ(plan.commands(), head + "/z wide.mov' -y -threads 8 -aspect 1280:720 -target ntsc-dvd -qscale 5 '" +
                                   join + "/z wide.vob'" + log(1) + head +
                                   "/a small.mov' -y -threads 8 -aspect 320:240 -target ntsc-dvd -qscale 5 '" + join +
                                   "/a small.vob'" + log(2));
}

// The smallest pictures measure many bits per pixel; a DVD's bit rate stays
// within what the disc's target lets the engine write.
TEST(MpegFamilyCommandsTest, DenselyCodedSourceStaysWithinTheDvdsBitRate)
{
    const auto dense = test::probeAnswer("G|MPEG-4|2000|1|1\nV|2|2|50|22.500|AVC||avc1\nA|AAC|44100\n");
    for (const std::string format : {"DVD-NTSC", "DVD-PAL"}) {
        const auto plan = test::planInProcess({"--format", format, "--quality", "Normal"}, {"tiny.mp4", dense});
        EXPECT_TRUE(test::planCarries(plan, {"-b 9000k "}, {"-b 35000k"})) << format;
    }
}

} // namespace
} // namespace ondrel
