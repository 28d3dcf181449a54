/*
 * Checks the numbers and option texts that go into a conversion: video rates from a wanted file
 * size or from bits per pixel, the audio rate for Matroska sources, and the trim and volume
 * options. The video rate functions return a value or nullopt, whereas the others write into a
 * CommandFragments that the caller passes in.
 */
#include "options/bit_rate.h"
#include "options/trim_volume.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

TEST(FileSizeBitRateTest, AimsAtTheSizeAndKeepsThePresetWithoutDuration)
{
    // Both results fit 85 percent of the size at 8192 kbit per unit, cut to a whole number: 700 *
    // 8192 * 0.85 / 5400 s = 902.6 gives 902, and 100 over 600 s gives 1160.
    EXPECT_EQ(fileSizeBitRate(700, 5'400'000), 902);
    EXPECT_EQ(fileSizeBitRate(100, 600'000), 1160);
    EXPECT_EQ(fileSizeBitRate(100, 0), std::nullopt);
}

TEST(FileSizeBitRateTest, OutOfRangeSizesGiveNoRateOrOneTheEngineTakes)
{
    EXPECT_EQ(fileSizeBitRate(-700, 5'400'000), std::nullopt);
    EXPECT_EQ(fileSizeBitRate(0, 5'400'000), std::nullopt);
    // A rate below one kbit/s becomes 0, which is a value and not nullopt. At the other end the
    // result stops at 2147483, the largest kbit/s figure whose bit/s still fit a signed 32-bit
    // int.
    EXPECT_EQ(fileSizeBitRate(1, 10'000'000'000), 0);
    // Beyond 32 bits of kbit/s, and of bit/s.
    EXPECT_EQ(fileSizeBitRate(2'147'483'647, 1), 2'147'483);
    EXPECT_EQ(fileSizeBitRate(1'000'000, 1'000), 2'147'483);
}

struct DensityCase {
    std::string name;
    std::string bpp;
    std::string frameRate, scale, format, quality;
    int totalDimension;
    int expected;
};

class DensityBitRateTest : public ::testing::TestWithParam<DensityCase> {};

TEST_P(DensityBitRateTest, ScalesTheSourceDensity)
{
    const auto& c = GetParam();
    EXPECT_EQ(densityBitRate(c.bpp, c.frameRate, c.scale, c.totalDimension, c.format, c.quality), c.expected);
}

// The result is density * pixels * frame rate / 1000, cut to a whole number: 0.1 * 1280 * 720 *
// 29.97 gives 2762, and High adds a tenth for 3038. A scale replaces the source's pixel count, so
// 640x360 gives 690. Results stay between 250 and 35000, and a density that is not a number lands
// on 250.
INSTANTIATE_TEST_SUITE_P(
    Rates, DensityBitRateTest,
    ::testing::Values(
        DensityCase{"Normal720p", "0.100", "-r 30000/1001 ", "", "MPEG-4", "Normal", 1280 * 720, 2762},
        DensityCase{"High720p", "0.100", "-r 30000/1001 ", "", "MPEG-4", "High", 1280 * 720, 3038},
        DensityCase{"Scaled", "0.100", "-r 30000/1001 ", "scale=640:360", "iPad", "Normal", 1280 * 720, 690},
        DensityCase{"ScaledHigh", "0.100", "-r 30000/1001 ", "scale=640:360 ", "iPad", "High", 1280 * 720, 759},
        DensityCase{"DvdNtsc", "0.2", "", "", "DVD-NTSC", "Normal", 0, 2071},
        DensityCase{"Clamped", "1.0", "-r 60000/1001 ", "", "MPEG-4", "Normal", 1920 * 1080, 35000},
        DensityCase{"NoFrameRate", "0.1", "", "", "MPEG-4", "Normal", 1280 * 720, 250},
        DensityCase{"RateTwentyFive", "0.1", "-r 25 ", "", "MPEG-4", "Normal", 1280 * 720, 2304},
        // Pixels per second beyond 32 bits, and densities no real source has.
        DensityCase{"LargestPicture", "0.1", "-r 60 ", "scale=16384:16384 ", "MPEG-4", "High", 0, 35000},
        DensityCase{"HugeDensity", "1e30", "-r 25 ", "", "MPEG-4", "Normal", 1280 * 720, 35000},
        DensityCase{"DensityNotANumber", "nan", "-r 25 ", "", "MPEG-4", "Normal", 1280 * 720, 250}),
    [](const auto& info) { return info.param.name; });

TEST(DensityBitRateTest, NothingWithoutBitsPerPixel)
{
    EXPECT_EQ(densityBitRate(std::nullopt, "", "", 100, "MPEG-4", "Normal"), std::nullopt);
}

TEST(AudioBitRateAdjustTest, DoublesForMatroskaSourcesAndRestores)
{
    CommandFragments f;
    f.aBitRate = "-ab 192k ";
    // The caller has to hold on to the old text and hand it back to restoreAudioBitRate, since
    // doubling overwrites aBitRate. An upper-case MKV counts as Matroska too.
    const std::string held = audioBitRateAdjust("/m/movie.MKV", f);
    EXPECT_EQ(f.aBitRate, "-ab 384k ");
    restoreAudioBitRate("/m/movie.MKV", held, f);
    EXPECT_EQ(f.aBitRate, "-ab 192k ");
    EXPECT_EQ(audioBitRateAdjust("/m/movie.mov", f), "");
    EXPECT_EQ(f.aBitRate, "-ab 192k ");
}

TEST(TrimVolumeTest, TurnsFieldsIntoOptions)
{
    ConversionSettings s;
    s.trimStartMin = "1m";
    s.trimStartSec = "30s";
    s.trimEndMin = "2m";
    s.volume = "- 100%";
    CommandFragments f;
    trimSetup(s, f);
    setVolumeAdjustment(s, f);
    // One minute and 30 seconds add up to 90. The end of two minutes becomes 120, with the start
    // not taken off.
    EXPECT_EQ(f.trimStart, "-ss 90 ");
    EXPECT_EQ(f.trimEnd, "-t 120 ");
    EXPECT_EQ(f.volume, "-vol 0 ");

    ConversionSettings none;
    CommandFragments g;
    trimSetup(none, g);
    setVolumeAdjustment(none, g);
    EXPECT_TRUE(g.trimStart.empty() && g.trimEnd.empty() && g.volume.empty());
}

} // namespace
} // namespace ondrel
