#include "options/picture_size.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

struct SizeCase {
    std::string name;
    int width, height;
    std::string requestedScale; // vfScaleOrig
    std::string format;
    std::string expectedVf, expectedScale;
};

class SettleOutputSizeTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(SettleOutputSizeTest, WritesEvenSizes)
{
    const auto& c = GetParam();
    CommandFragments f;
    f.vfScaleOrig = c.requestedScale;
    f.vfScale = c.requestedScale;
    f.vfString = c.requestedScale.empty() ? "" : "-vf ";
    PictureMeasures m;
    settleOutputSize(c.width, c.height, c.format, false, f, m);
    EXPECT_EQ(f.vfString, c.expectedVf);
    EXPECT_EQ(f.vfScale, c.expectedScale);
    EXPECT_EQ(m.totalDimension, static_cast<long long>(c.width) * c.height);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, SettleOutputSizeTest,
    ::testing::Values(SizeCase{"EvenSourceNoScale", 1920, 1080, "", "MPEG-4", "", ""},
                      SizeCase{"OddWidth", 853, 480, "", "MPEG-4", "-vf ", "scale=854:480 "},
                      SizeCase{"OddHeight", 720, 405, "", "MPEG-4", "-vf ", "scale=720:406 "},
                      SizeCase{"WidthOnly", 1920, 1080, "scale=640:-1 ", "iPad", "-vf ", "scale=640:360 "},
                      SizeCase{"HeightOnly", 1920, 1080, "scale=-1:480 ", "iPad", "-vf ", "scale=854:480 "},
                      SizeCase{"BothOdd", 1920, 1080, "scale=641:361 ", "iPad", "-vf ", "scale=642:362 "},
                      SizeCase{"NoBlankKeepsNoBlank", 1920, 1080, "scale=640:-1", "iPad", "-vf ", "scale=640:360"},
                      SizeCase{"DvdKeepsFamilyScale", 1280, 720, "", "DVD-NTSC", "", ""},
                      // An unmeasurable source has no proportions to keep.
                      SizeCase{"UnmeasuredSourceWritesNoScale", 0, 0, "scale=640:-1 ", "iPad", "", ""},
                      SizeCase{"UnmeasuredHeightWritesNoScale", 0, 0, "scale=-1:480 ", "iPad", "", ""},
                      // Sides at the end of the int range are made even without overflowing.
                      SizeCase{"LargestOddSide", 1920, 1080, "scale=2147483647:2 ", "iPad", "-vf ",
                               "scale=2147483646:2 "},
                      SizeCase{"ProportionBeyondInt", 2, 1080, "scale=2147483647:-1 ", "iPad", "-vf ",
                               "scale=2147483646:2147483646 "}),
    [](const auto& info) { return info.param.name; });

TEST(PictureSizeTest, MeasuresBeyondIntAreKeptInRange)
{
    CommandFragments f;
    PictureMeasures m;
    settleOutputSize(2'000'000'000, 2'000'000'000, "MPEG-4", true, f, m);
    EXPECT_EQ(m.totalDimension, 2147483647);
}

TEST(CropTest, CropsAtTheEndOfTheIntRangeAddUpWithoutOverflow)
{
    ConversionSettings s;
    s.cropLeft = "2147483647 pixels";
    s.cropRight = "2147483647 pixels";
    CommandFragments f;
    cropRun(s, f);
    EXPECT_EQ(f.cropString, "crop=in_w-4294967294:in_h-0:2147483647:0 ");
}

TEST(CropTest, BuildsTheFilterWithItsSeparator)
{
    ConversionSettings s;
    s.cropTop = "10 pixels";
    s.cropBottom = "10 pixels";
    s.cropLeft = "4 pixels";
    s.cropRight = "6 pixels";
    CommandFragments f;
    cropRun(s, f);
    settleCropSeparator(f);
    EXPECT_EQ(f.vfString, "-vf ");
    EXPECT_EQ(f.cropString, "crop=in_w-10:in_h-20:4:10 ");
    f.vfScale = "scale=640:360 ";
    settleCropSeparator(f);
    EXPECT_EQ(f.cropString, "crop=in_w-10:in_h-20:4:10,");

    ConversionSettings one;
    one.cropLeft = "8 pixels";
    CommandFragments g;
    cropRun(one, g);
    EXPECT_EQ(g.cropString, "crop=in_w-8:in_h-0:8:0 ");
}

struct EvenCase {
    std::string name;
    std::string crop;
    bool deinterlace;
    std::string expectedFilters; // vfString + crop + scale + deinterlace as the command has them
};

class DivisibleByTwoTest : public ::testing::TestWithParam<EvenCase> {};

// Whatever stands before it, the H.264 even-size scale forms one valid filter chain.
TEST_P(DivisibleByTwoTest, MakesOneFilterChain)
{
    const auto& c = GetParam();
    CommandFragments f;
    f.vCodec = "libx264";
    f.cropString = c.crop;
    if (!c.crop.empty()) f.vfString = "-vf ";
    if (c.deinterlace) applyDeinterlace(f);
    divisibleByTwo(f);
    EXPECT_EQ(f.vfString + f.cropString + f.vfScale + f.rotateString + f.deinterlaceString, c.expectedFilters);
}

INSTANTIATE_TEST_SUITE_P(
    Chains, DivisibleByTwoTest,
    ::testing::Values(EvenCase{"Plain", "", false, "-vf 'scale=trunc(iw/2)*2:trunc(ih/2)*2' "},
                      EvenCase{"AfterCrop", "crop=in_w-8:in_h-0:8:0 ", false,
                               "-vf crop=in_w-8:in_h-0:8:0,'scale=trunc(iw/2)*2:trunc(ih/2)*2' "},
                      EvenCase{"WithDeinterlace", "", true, "-vf 'scale=trunc(iw/2)*2:trunc(ih/2)*2',yadif "},
                      EvenCase{"CropAndDeinterlace", "crop=in_w-8:in_h-0:8:0 ", true,
                               "-vf crop=in_w-8:in_h-0:8:0,'scale=trunc(iw/2)*2:trunc(ih/2)*2',yadif "}),
    [](const auto& info) { return info.param.name; });

TEST(PictureSizeTest, PassthroughDropsTheScaleAndJoinsGetTheirAspect)
{
    CommandFragments f;
    f.aVidCodec = "Passthrough";
    f.vfString = "-vf ";
    f.vfScale = "scale=640:360 ";
    clearScale(f);
    EXPECT_TRUE(f.vfString.empty());
    EXPECT_TRUE(f.vfScale.empty());

    PictureMeasures m;
    m.widthCheck = 1280;
    m.heightCheck = 720;
    EXPECT_EQ(joinAspectFix(true, m), "-aspect 1280:720 ");
    EXPECT_EQ(joinAspectFix(false, m), "");
}

} // namespace
} // namespace ondrel
