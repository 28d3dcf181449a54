/*
 * Checks how the picture part of a conversion command is put together. settleOutputSize and
 * cropRun write into a PictureFilters, divisibleByTwo may add a scale where there is none, and
 * videoFilterArgument joins what is set into a single -vf option. divisibleByTwo therefore has to
 * run before videoFilterArgument, or an H.264 picture would go without its even-size scale. The
 * source's measures travel separately in a PictureMeasures.
 */
#include "options/picture_size.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

struct SizeCase {
    std::string name;
    int width, height;
    // A request carries the trailing space it has as a command fragment; the settled scale comes
    // back without it.
    std::string requestedScale; // CommandFragments::vfScale
    std::string format;
    std::string expectedScale;
};

class SettleOutputSizeTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(SettleOutputSizeTest, WritesEvenSizes)
{
    const auto& c = GetParam();
    PictureFilters filters;
    PictureMeasures m;
    settleOutputSize(c.width, c.height, c.format, false, c.requestedScale, filters, m);
    EXPECT_EQ(filters.scale, c.expectedScale);
    // The pixel count is the source's own, not the output's: 1920x1080 scaled to 640x360 still
    // gives 2073600. The cast makes the multiplication 64 bits wide.
    EXPECT_EQ(m.totalDimension, static_cast<long long>(c.width) * c.height);
}

// A side given as -1 follows the source's proportions: 640 * 1080 / 1920 is 360, and 480 * 1920 /
// 1080 is 853.3, which ends as the even 854. Odd sides go up by one, 641 to 642, except that
// 2147483647 goes down, since one more would not fit an int. An even source without a request gets
// no scale at all.
INSTANTIATE_TEST_SUITE_P(Sizes, SettleOutputSizeTest,
                         ::testing::Values(SizeCase{"EvenSourceNoScale", 1920, 1080, "", "MPEG-4", ""},
                                           SizeCase{"OddWidth", 853, 480, "", "MPEG-4", "scale=854:480"},
                                           SizeCase{"OddHeight", 720, 405, "", "MPEG-4", "scale=720:406"},
                                           SizeCase{"WidthOnly", 1920, 1080, "scale=640:-1 ", "iPad", "scale=640:360"},
                                           SizeCase{"HeightOnly", 1920, 1080, "scale=-1:480 ", "iPad", "scale=854:480"},
                                           SizeCase{"BothOdd", 1920, 1080, "scale=641:361 ", "iPad", "scale=642:362"},
                                           SizeCase{"DvdKeepsFamilyScale", 1280, 720, "", "DVD-NTSC", ""},
                                           // An unmeasurable source has no proportions to keep.
                                           SizeCase{"UnmeasuredSourceWritesNoScale", 0, 0, "scale=640:-1 ", "iPad", ""},
                                           SizeCase{"UnmeasuredHeightWritesNoScale", 0, 0, "scale=-1:480 ", "iPad", ""},
                                           // Sides at the end of the int range are made even without overflowing.
                                           SizeCase{"LargestOddSide", 1920, 1080, "scale=2147483647:2 ", "iPad",
                                                    "scale=2147483646:2"},
                                           SizeCase{"ProportionBeyondInt", 2, 1080, "scale=2147483647:-1 ", "iPad",
                                                    "scale=2147483646:2147483646"}),
                         [](const auto& info) { return info.param.name; });

TEST(PictureSizeTest, MeasuresBeyondIntAreKeptInRange)
{
    PictureFilters filters;
    PictureMeasures m;
    // The product is 4,000,000,000,000,000,000, which fits 64 bits but not an int, so the count
    // stops at the int maximum.
    settleOutputSize(2'000'000'000, 2'000'000'000, "MPEG-4", true, "", filters, m);
    EXPECT_EQ(m.totalDimension, 2147483647);
}

TEST(CropTest, CropsAtTheEndOfTheIntRangeAddUpWithoutOverflow)
{
    ConversionSettings s;
    s.cropLeft = "2147483647 pixels";
    s.cropRight = "2147483647 pixels";
    PictureFilters filters;
    cropRun(s, filters);
    // Left and right add up to twice the int maximum, so the sum needs a wider type than the
    // fields themselves.
    EXPECT_EQ(filters.crop, "crop=in_w-4294967294:in_h-0:2147483647:0");
}

TEST(CropTest, BuildsTheFilterFromTheFourFields)
{
    ConversionSettings s;
    s.cropTop = "10 pixels";
    s.cropBottom = "10 pixels";
    s.cropLeft = "4 pixels";
    s.cropRight = "6 pixels";
    PictureFilters filters;
    cropRun(s, filters);
    // The width loses left plus right, 4 + 6, and the height loses top plus bottom, 10 + 10. The
    // last two numbers are the left and top offsets. Fields left empty count as 0, as the next
    // case shows.
    EXPECT_EQ(filters.crop, "crop=in_w-10:in_h-20:4:10");

    ConversionSettings one;
    one.cropLeft = "8 pixels";
    PictureFilters other;
    cropRun(one, other);
    EXPECT_EQ(other.crop, "crop=in_w-8:in_h-0:8:0");
}

// The filters a file's steps settled: crop, scale and deinterlacing.
struct SettledFilters {
    std::string crop, scale, deinterlace;
};

struct FilterCase {
    std::string name;
    SettledFilters filters;
    std::string vCodec; // "libx264" adds the even-size scale where there is none
    bool copiesVideo;
    std::string expected; // the option as the command has it
};

class VideoFilterArgumentTest : public ::testing::TestWithParam<FilterCase> {};

// Whatever the file needs, the switch and one comma-joined chain come together,
// or nothing comes at all.
TEST_P(VideoFilterArgumentTest, SwitchAndChainTogether)
{
    const auto& c = GetParam();
    CommandFragments f;
    f.vCodec = c.vCodec;
    PictureFilters filters;
    filters.crop = c.filters.crop;
    filters.scale = c.filters.scale;
    filters.deinterlace = c.filters.deinterlace;
    divisibleByTwo(f, filters);
    EXPECT_EQ(videoFilterArgument(filters, c.copiesVideo), c.expected);
}

constexpr const char* kCrop = "crop=in_w-8:in_h-0:8:0";

// The order is crop, scale, deinterlace, whichever of them are set. The even-size scale goes after
// the crop because cropping can itself leave an odd side; it rounds down, so 853 would become 852.
// It is quoted because its parentheses mean something to a shell. The trailing space lets the next
// option follow directly.
INSTANTIATE_TEST_SUITE_P(
    Chains, VideoFilterArgumentTest,
    ::testing::Values(
        FilterCase{"NoFilterNoSwitch", {}, "mpeg4", false, ""},
        FilterCase{"ScaleOnly", {"", "scale=640:360", ""}, "mpeg4", false, "-vf scale=640:360 "},
        FilterCase{"CropBeforeScale",
                   {kCrop, "scale=640:360", ""},
                   "mpeg4",
                   false,
                   "-vf crop=in_w-8:in_h-0:8:0,scale=640:360 "},
        FilterCase{"DeinterlaceAlone", {"", "", "yadif"}, "mpeg4", false, "-vf yadif "},
        FilterCase{"CropAndDeinterlace", {kCrop, "", "yadif"}, "mpeg4", false, "-vf crop=in_w-8:in_h-0:8:0,yadif "},
        FilterCase{"H264EvenSize", {}, "libx264", false, "-vf 'scale=trunc(iw/2)*2:trunc(ih/2)*2' "},
        FilterCase{"H264EvenSizeAfterCrop",
                   {kCrop, "", ""},
                   "libx264",
                   false,
                   "-vf crop=in_w-8:in_h-0:8:0,'scale=trunc(iw/2)*2:trunc(ih/2)*2' "},
        FilterCase{"H264EvenSizeAndDeinterlace",
                   {"", "", "yadif"},
                   "libx264",
                   false,
                   "-vf 'scale=trunc(iw/2)*2:trunc(ih/2)*2',yadif "},
        FilterCase{"H264KeepsItsScale",
                   {kCrop, "scale=640:360", "yadif"},
                   "libx264",
                   false,
                   "-vf crop=in_w-8:in_h-0:8:0,scale=640:360,yadif "},
        // A copied stream cannot be filtered: not even the crop or deinterlacing.
        FilterCase{"CopiedStreamGetsNone", {kCrop, "scale=640:360", "yadif"}, "copy", true, ""}),
    [](const auto& info) { return info.param.name; });

TEST(PictureSizeTest, JoinsGetTheirAspect)
{
    PictureMeasures m;
    m.widthCheck = 1280;
    m.heightCheck = 720;
    // The aspect is written straight from the two check measures, unreduced, and the option stays
    // empty when the flag is off.
    EXPECT_EQ(joinAspectFix(true, m), "-aspect 1280:720 ");
    EXPECT_EQ(joinAspectFix(false, m), "");
}

} // namespace
} // namespace ondrel
