/*
 * Checks the step from an engine log to the percentage and text shown for a run, then the helpers
 * around it: the wording of the time left, the picking of error lines and the state of one
 * progress row. The logs are short strings, so no engine is run.
 */
#include "process/progress.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

// The last update has no \r after it, as when a log is read while still being written, and it must
// count all the same.
const std::string kLog = "frame=  600 fps= 55 q=28.0 size=    1024kB time=00:00:20.00 bitrate= 419.4kbits/s\r"
                         "frame= 1200 fps= 60 q=28.0 size=    2048kB time=00:00:40.00 bitrate= 419.4kbits/s speed=2x";

struct TickCase {
    std::string name;
    std::string log;
    float frames;
    bool secondPassTime, secondPass;
    int expectedValue;
    std::string expectedText;
};

class UpdateListNewTest : public ::testing::TestWithParam<TickCase> {};

TEST_P(UpdateListNewTest, ReadsTheLastStatusUpdate)
{
    const auto& c = GetParam();
    ProgressInputs in;
    in.totalFrameCount = c.frames;
    in.secondPassTime = c.secondPassTime;
    in.secondPass = c.secondPass;
    const ProgressUpdate update = updateListNew(parseProgressLog(c.log), in);
    EXPECT_EQ(update.progressValue, c.expectedValue);
    EXPECT_EQ(update.statusText, c.expectedText);
}

// 1200 of 3000 frames is 40 percent. A second pass continues from 100, giving 140, and during the
// first of two the time left is longer although the value stays 40. 1200 of 1210 would be 99 but
// is held at 97. Without a frame total there is nothing to divide by, so the row stays at 0.
INSTANTIATE_TEST_SUITE_P(Ticks, UpdateListNewTest,
                         ::testing::Values(TickCase{"OnePass", kLog, 3000, false, false, 40, "0:01m remaining"},
                                           TickCase{"FirstOfTwo", kLog, 3000, true, false, 40, "0:03m remaining"},
                                           TickCase{"SecondOfTwo", kLog, 3000, false, true, 140, "0:01m remaining"},
                                           TickCase{"AlmostDone", kLog, 1210, false, false, 97, "0:01m remaining"},
                                           TickCase{"EmptyLog", "", 3000, false, false, 0, "Calculating..."},
                                           TickCase{"NoFrameCount", kLog, 0, false, false, 0, "Calculating..."}),
                         [](const auto& info) { return info.param.name; });

TEST(UpdateListNewTest, SoundOnlyRunsFollowTimeAndSayConvertingAudio)
{
    ProgressInputs in;
    in.durationSeconds = 80;
    in.audioConvert = true;
    // The log has no frame count, so the value can come from time alone: 20 of 80 seconds is 25
    // percent.
    const ProgressUpdate update =
        updateListNew(parseProgressLog("size=     512KiB time=00:00:20.00 bitrate= 1.0kbits/s speed=10x"), in);
    EXPECT_EQ(update.progressValue, 25);
    EXPECT_EQ(update.statusText, "Converting audio...");
}

TEST(TimeRemainingTextTest, WritesHoursAndMinutes)
{
    // The argument is in minutes: 75 is one hour and 15 minutes. Minutes are padded to two digits,
    // hours are not.
    EXPECT_EQ(timeRemainingText(75), "1:15m remaining");
    EXPECT_EQ(timeRemainingText(61), "1:01m remaining");
    EXPECT_EQ(timeRemainingText(9), "0:09m remaining");
    EXPECT_EQ(timeRemainingText(10), "0:10m remaining");
}

TEST(EngineErrorLinesTest, KeepsTheEngineWordsNotItsProgress)
{
    const std::string log = "ffmpeg version 5.1.9 Copyright\n  built with gcc\n"
                            "Input #0, mov, from 'a.mov':\n  Duration: 00:00:01.00\n"
                            "frame=   10 fps=0.0 q=0.0 size=0kB time=00:00:00.40\r"
                            "/s/broken.avi: Invalid data found when processing input\n";
    const auto lines = engineErrorLines(log);
    // Stops the test if the count is wrong, since the next line reads the first element.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "/s/broken.avi: Invalid data found when processing input");
}

TEST(ODProgressIndicatorTest, FailedRowsDoNotCountAsConverted)
{
    ODProgressIndicator row;
    row.startMPEGTimerTwoPass();
    row.testActionRules2(200);
    // A two-pass row runs to 200, 100 for each pass, which matches the 140 expected for a second
    // pass above.
    EXPECT_EQ(row.maximum(), 200);
    EXPECT_EQ(row.checkDoubleValue(), 200);
    row.markFailed();
    // The row stood at its full value, so failing must pull it below 100, or it would still look
    // like a finished one.
    EXPECT_LT(row.checkDoubleValue(), 100);
    EXPECT_TRUE(row.failed());
}

} // namespace
} // namespace ondrel
