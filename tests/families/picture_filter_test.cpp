// The picture filters are each file's own: a file that needs none does not
// take the filter switch away from the next, and a copied video stream gets
// no filter at all. Planned in this process; picture_filter_engine_test
// converts the same cases.
#include "support/planned_commands.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

struct FilterCase {
    std::string name;
    std::vector<std::string> args;
    bool soundOnlyFirst; // a sound-only source is planned before the picture
    test::PlanSource picture;
    // In the picture's command: these texts, and none of the absent ones.
    std::vector<std::string> present, absent;
};

class PictureFilterTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(PictureFilterTest, EveryFilterGetsItsSwitch)
{
    const auto& c = GetParam();
    std::vector<test::PlanSource> sources;
    if (c.soundOnlyFirst) sources.push_back({"sound.m4a", test::soundClip()});
    sources.push_back(c.picture);
    const auto plan = test::planInProcess(c.args, sources);
    ASSERT_TRUE(test::planCarries(plan, {}, {}));
    ASSERT_EQ(plan.files.size(), sources.size());
    if (c.soundOnlyFirst) {
        EXPECT_TRUE(test::textCarries(plan.files.front().passes.at(0).commandLine, {}, {"-vf"}));
    }
    EXPECT_TRUE(test::textCarries(plan.files.back().passes.at(0).commandLine, c.present, c.absent));
}

// mediainfo's answers for the one-second clips the engine tests convert.
const test::PlanSource kHd{
    "hd.mov", test::probeAnswer("G|MPEG-4|1000|1|1\nV|1920|1080|25|0.032|MPEG-4 Visual||mp4v-20\nA|AAC\n")};
const test::PlanSource kSmall{
    "small.mov", test::probeAnswer("G|MPEG-4|1000|1|1\nV|640|360|25|0.091|MPEG-4 Visual||mp4v-20\nA|AAC\n")};
const test::PlanSource kDvdReady{
    "dvd.mpg", test::probeAnswer("G|MPEG-PS|1019|1|1\nV|720|480|24|0.116|MPEG Video|Version 2|\nA|MPEG Audio\n")};
const std::vector<std::string> kCopiedStreamFilters{"-vf", "yadif", "crop=", "scale="};
const std::vector<std::string> kPassthroughArgs{"--video-codec", "Passthrough", "--deinterlace", "--crop-top", "10"};

std::vector<std::string> withArgs(std::vector<std::string> head, const std::vector<std::string>& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

INSTANTIATE_TEST_SUITE_P(Formats, PictureFilterTest,
                         ::testing::Values(
                             // A sound-only file first: its size steps write no scale, and the
                             // picture after it still gets its switch.
                             FilterCase{"QuickTimeHeightAfterSound",
                                        {"--format", "QuickTime", "--quality", "Normal", "--size-height", "480"},
                                        true,
                                        kHd,
                                        {"-r 30000/1001 -vf scale=854:480 '"},
                                        {}},
                             FilterCase{"Mpeg4WidthAfterSound",
                                        {"--format", "MPEG-4", "--quality", "Normal", "--size-width", "640"},
                                        true,
                                        kHd,
                                        {"-vf scale=640:360 '"},
                                        {}},
                             FilterCase{"AviWidthAfterSound",
                                        {"--format", "AVI", "--quality", "Normal", "--size-width", "640"},
                                        true,
                                        kHd,
                                        {"-vf scale=640:360 '"},
                                        {}},
                             FilterCase{"DvdNtscWidthAfterSound",
                                        {"--format", "DVD-NTSC", "--quality", "Normal", "--size-width", "640"},
                                        true,
                                        kHd,
                                        {"-vf scale=640:360 '"},
                                        {}},
                             // A copied stream keeps its picture: no crop, scale or deinterlacing.
                             FilterCase{"QuickTimePassthrough",
                                        withArgs({"--format", "QuickTime", "--quality", "Normal"}, kPassthroughArgs),
                                        false,
                                        kSmall,
                                        {"-vcodec copy"},
                                        kCopiedStreamFilters},
                             FilterCase{"Mpeg4Passthrough",
                                        withArgs({"--format", "MPEG-4", "--quality", "High"}, kPassthroughArgs),
                                        false,
                                        kSmall,
                                        {"-vcodec copy"},
                                        kCopiedStreamFilters},
                             FilterCase{"AviPassthrough",
                                        withArgs({"--format", "AVI", "--quality", "Normal"}, kPassthroughArgs),
                                        false,
                                        kSmall,
                                        {"-vcodec copy"},
                                        kCopiedStreamFilters},
                             FilterCase{"DvdNtscPassthrough",
                                        withArgs({"--format", "DVD-NTSC", "--quality", "Normal"}, kPassthroughArgs),
                                        false,
                                        kDvdReady,
                                        {"-vcodec copy"},
                                        kCopiedStreamFilters}),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace ondrel
