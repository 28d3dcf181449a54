// Reading the engine's loudness measurement and filling the conversion's
// loudness filter with it.
#include "options/loudness.h"

#include <cmath>
#include <gtest/gtest.h>

namespace ondrel {
namespace {

// Builds a log like the engine's: a progress line, then the filter's JSON block. The output_i
// value is there to be passed over, because the parser has to pick input_i.
std::string measurementLog(const std::string& integrated, const std::string& lra = "6.20",
                           const std::string& threshold = "-38.10")
{
    return "size=N/A time=00:00:04.00 bitrate=N/A speed= 512x\n"
           "[Parsed_loudnorm_1 @ 0x55d0c2a3c940] \n{\n"
           "\t\"input_i\" : \"" +
           integrated +
           "\",\n\t\"input_tp\" : \"-9.44\",\n\t\"input_lra\" : \"" + lra +
           "\",\n\t\"input_thresh\" : \"" + threshold +
           "\",\n\t\"output_i\" : \"-16.02\",\n\t\"normalization_type\" : \"dynamic\",\n"
           "\t\"target_offset\" : \"0.02\"\n}\n";
}

TEST(LoudnessTest, ReadsTheMeasurementTheEnginePrintedLast)
{
    // The first block carries a different input_i of -1, so a parser that stopped at the first
    // block would fail here. The two blocks also differ in filter number and address, which
    // therefore cannot serve as fixed markers.
    const auto measured = parseLoudnessMeasurement("[Parsed_loudnorm_0 @ 0x1] \n{\n\"input_i\" : \"-1\"}\n" +
                                                   measurementLog("-28.31"));
    ASSERT_TRUE(measured);
    EXPECT_DOUBLE_EQ(measured->integrated, -28.31);
    EXPECT_DOUBLE_EQ(measured->truePeak, -9.44);
    EXPECT_DOUBLE_EQ(measured->range, 6.20);
    EXPECT_DOUBLE_EQ(measured->threshold, -38.10);
    EXPECT_DOUBLE_EQ(measured->targetOffset, 0.02);

    // Silence is measured as -inf. That has to parse as a number, so that loudnessFilterFor can
    // later turn it into anull.
    const auto silence = parseLoudnessMeasurement(measurementLog("-inf", "0.00", "-70.00"));
    ASSERT_TRUE(silence);
    EXPECT_TRUE(std::isinf(silence->integrated));
}

TEST(LoudnessTest, ALogWithoutAReadableMeasurementGivesNothing)
{
    // The last two logs have a whole block with one bad value: a number with text after it, and an
    // empty string. Neither may yield a partly filled measurement, as the values go on into the
    // text of the engine's command.
    for (const std::string& log :
         {std::string{}, std::string{"Conversion failed!\n"}, std::string{"[Parsed_loudnorm_0 @ 0x1] \n{\n\"input_i\""},
          measurementLog("-28.31; touch owned"), measurementLog("")})
        EXPECT_FALSE(parseLoudnessMeasurement(log)) << log;
}

struct FilterCase {
    const char* name;
    LoudnessMeasurement measured;
    const char* filter;
};

class LoudnessFilterTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(LoudnessFilterTest, FillsTheFilterSoTheEngineStaysLinear)
{
    EXPECT_EQ(loudnessFilterFor(GetParam().measured), GetParam().filter);
}

// The target LRA is the larger of 7 and the measured range, so 6.2 gives 7.00 and 14.5 gives
// 14.50. It has to keep up because loudnorm leaves linear mode when the measured range exceeds the
// target. An integrated loudness of -60 is still corrected, while -75 and -inf give anull, which
// passes the sound through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Measurements, LoudnessFilterTest,
    ::testing::Values(
        FilterCase{"Speech",
                   {-28.31, -9.44, 6.2, -38.1, 0.02},
                   "loudnorm=I=-16:TP=-1.5:LRA=7.00:measured_I=-28.31:measured_TP=-9.44:measured_LRA=6.20:"
                   "measured_thresh=-38.10:offset=0.02:linear=true"},
        // A wide range widens the target up to 20, the most every engine takes.
        FilterCase{"WideRange",
                   {-20.0, -3.0, 14.5, -31.0, 0.1},
                   "loudnorm=I=-16:TP=-1.5:LRA=14.50:measured_I=-20.00:measured_TP=-3.00:measured_LRA=14.50:"
                   "measured_thresh=-31.00:offset=0.10:linear=true"},
        // A steady tone has no range and a threshold of -70: as given, the
        // filter would take them for missing values.
        FilterCase{"SteadyTone",
                   {-60.0, -57.0, 0.0, -70.0, 0.0},
                   "loudnorm=I=-16:TP=-1.5:LRA=7.00:measured_I=-60.00:measured_TP=-57.00:measured_LRA=0.01:"
                   "measured_thresh=-69.99:offset=0.00:linear=true"},
        FilterCase{"Silence", {-INFINITY, -INFINITY, 0.0, -70.0, INFINITY}, "anull"},
        FilterCase{"BelowTheGate", {-75.0, -70.0, 0.0, -85.0, 0.0}, "anull"}),
    [](const auto& info) { return info.param.name; });

TEST(LoudnessTest, OnlyTheEnginesArgumentIsFilledNeverAQuotedName)
{
    const std::string filter{kLoudnessApplyFilter};
    // The filter text stands here four times: in the quoted input name, in the bare -af argument,
    // in single quotes within the double-quoted title, and in the output name. The escaped quote
    // before s.mov checks that the search keeps track of where quoting ends and starts again.
    const std::string line = "'ffmpeg' -i '/films/" + filter + "'\\''s.mov' -af aresample=async=1," + filter +
                             ",volume=1.25 -metadata t=\"$(date +'" + filter + "')\" '/out/" + filter + ".mp4'";
    const std::string filled = withMeasuredLoudness(line, {-28.31, -9.44, 6.2, -38.1, 0.02});
    const std::string expected = "'ffmpeg' -i '/films/" + filter + "'\\''s.mov' -af aresample=async=1," +
                                 loudnessFilterFor({-28.31, -9.44, 6.2, -38.1, 0.02}) + ",volume=1.25 -metadata t=\"$(date +'" +
                                 filter + "')\" '/out/" + filter + ".mp4'";
    EXPECT_EQ(filled, expected);
    // Putting anull in the filter's place, rather than cutting it out, keeps the comma before
    // volume joining two filters.
    EXPECT_EQ(withoutLoudness("'ffmpeg' -af " + filter + ",volume=0.5 'out.flac'"),
              "'ffmpeg' -af anull,volume=0.5 'out.flac'");
}

TEST(LoudnessTest, TheMeasuringChainKeepsWhatStandsBeforeTheFilter)
{
    const std::string filter{kLoudnessApplyFilter};
    // What follows the filter is dropped, so volume=0.5 does not affect the measurement. What
    // comes before it shapes the sound the filter will receive, so it stays. With nothing in
    // front, as in the second check, no stray comma is left.
    EXPECT_EQ(loudnessMeasureChain("aresample=async=1:min_hard_comp=0.100000:first_pts=0," + filter + ",volume=0.5"),
              "aresample=async=1:min_hard_comp=0.100000:first_pts=0," + std::string{kLoudnessMeasureFilter});
    EXPECT_EQ(loudnessMeasureChain(filter + ",volume=0.5"), kLoudnessMeasureFilter);
}

} // namespace
} // namespace ondrel
