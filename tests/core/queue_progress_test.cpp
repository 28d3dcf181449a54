// The whole queue's time remaining from numbers, and the status it reads as.
#include "core/queue_progress.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

using Phase = FileProgress::Phase;

FileProgress running(double work, double done, std::optional<double> rate)
{
    return {Phase::Running, work, done, rate};
}
FileProgress waiting(double work)
{
    return {Phase::Waiting, work, 0, std::nullopt};
}
FileProgress finished()
{
    return {Phase::Done, 10, 10, std::nullopt};
}

struct EstimateCase {
    std::string name;
    std::vector<FileProgress> files;
    int slots;
    std::optional<double> slotRate;
    std::optional<double> seconds;
    std::string text;
};

class EstimateQueueTest : public ::testing::TestWithParam<EstimateCase> {};

TEST_P(EstimateQueueTest, CountsTheFilesAndTheSecondsLeft)
{
    const auto& c = GetParam();
    const QueueEstimate estimate = estimateQueue(c.files, c.slots, c.slotRate);
    ASSERT_EQ(estimate.secondsRemaining.has_value(), c.seconds.has_value());
    if (c.seconds) {
        EXPECT_NEAR(*estimate.secondsRemaining, *c.seconds, 1e-6);
    }
    EXPECT_EQ(queueStatusText(estimate), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Queues, EstimateQueueTest,
    ::testing::Values(
        // 60 s of media at twice real time, 20 s done: 20 s left.
        EstimateCase{
            "OneFile", {running(60, 20, 2.0)}, 1, std::nullopt, 20.0, "0 of 1 done, 1 running \u2014 0:20 remaining"},
        // Each waiting file takes the first slot to come free: the 60 s file
        // at 10 s (ends at 40), the 120 s one at 20 (ends at 80).
        EstimateCase{"WaitingFilesTakeTheFirstSlotFree",
                     {finished(), running(60, 20, 2.0), running(60, 40, 2.0), waiting(60), waiting(120)},
                     2,
                     2.0,
                     80.0,
                     "1 of 5 done, 2 running \u2014 1:20 remaining"},
        // Nothing waits, and the slow file ends last whatever the fast one does.
        EstimateCase{"SlowestRunningFileSetsTheEnd",
                     {running(600, 0, 1.0), running(60, 0, 10.0)},
                     2,
                     1.0,
                     600.0,
                     "0 of 2 done, 2 running \u2014 10:00 remaining"},
        // Slots no file takes start waiting files at once, side by side.
        EstimateCase{"FreeSlotsStartWaitingFilesTogether",
                     {running(60, 50, 1.0), waiting(40), waiting(40), waiting(40)},
                     4,
                     2.0,
                     20.0,
                     "0 of 4 done, 1 running \u2014 0:20 remaining"},
        // A file the probe could not measure counts as long as the others.
        EstimateCase{"UnknownLengthTakesTheTypical",
                     {running(100, 50, 1.0), waiting(100), waiting(0)},
                     1,
                     1.0,
                     250.0,
                     "0 of 3 done, 1 running \u2014 4:10 remaining"},
        // A file whose engine is done is only being checked and holds no slot.
        EstimateCase{"CheckedFileHoldsNoSlot",
                     {running(60, 60, std::nullopt), running(30, 0, 1.0), waiting(30)},
                     2,
                     1.0,
                     30.0,
                     "0 of 3 done, 2 running \u2014 0:30 remaining"},
        // Between two jobs nothing runs, and the rate measured goes on.
        EstimateCase{"NothingRunsWithARateMeasured",
                     {finished(), waiting(60)},
                     1,
                     2.0,
                     30.0,
                     "1 of 2 done, 0 running \u2014 0:30 remaining"},
        EstimateCase{"NoRateYet",
                     {running(60, 0, std::nullopt), waiting(60)},
                     1,
                     std::nullopt,
                     std::nullopt,
                     "0 of 2 done, 1 running \u2014 Calculating..."},
        EstimateCase{"NoSlotRateForTheWaiting",
                     {running(60, 0, 2.0), waiting(60)},
                     1,
                     std::nullopt,
                     std::nullopt,
                     "0 of 2 done, 1 running \u2014 Calculating..."},
        EstimateCase{"NothingRunsYet",
                     {waiting(60)},
                     1,
                     std::nullopt,
                     std::nullopt,
                     "0 of 1 done, 0 running \u2014 Calculating..."},
        EstimateCase{"AllDone", {finished(), finished()}, 1, 3.0, 0.0, "2 of 2 done, 0 running"},
        EstimateCase{"HoursAndMinutes",
                     {running(36000, 0, 4.8)},
                     1,
                     std::nullopt,
                     7500.0,
                     "0 of 1 done, 1 running \u2014 2:05:00 remaining"}),
    [](const auto& info) { return info.param.name; });

TEST(EstimateQueueTest, PausedQueueSaysSo)
{
    QueueEstimate estimate = estimateQueue({finished(), running(60, 10, 1.0), waiting(30)}, 1, 1.0);
    estimate.paused = true;
    EXPECT_EQ(queueStatusText(estimate), "1 of 3 done, 1 paused");
}

TEST(RunningFileProgressTest, FromTimeOrFramesOverEveryPass)
{
    ProgressReading reading;
    reading.timeSeconds = 30;
    // The second of two passes: one pass of 120 s done, 30 s into the second.
    const FileProgress second = runningFileProgress(reading, 120, 3000, 1, 2);
    EXPECT_DOUBLE_EQ(second.workSeconds, 240);
    EXPECT_DOUBLE_EQ(second.doneSeconds, 150);

    // No time: frames give the position.
    ProgressReading frames;
    frames.frames = 750;
    EXPECT_DOUBLE_EQ(runningFileProgress(frames, 60, 1500, 0, 1).doneSeconds, 30);
    // A length the probe did not give: nothing to measure against.
    EXPECT_DOUBLE_EQ(runningFileProgress(reading, 0, 0, 0, 1).workSeconds, 0);
}

TEST(ClockTextTest, MinutesAndSecondsThenHours)
{
    EXPECT_EQ(clockText(0), "0:00");
    EXPECT_EQ(clockText(9.2), "0:10");
    EXPECT_EQ(clockText(250), "4:10");
    EXPECT_EQ(clockText(3599), "59:59");
    EXPECT_EQ(clockText(3600), "1:00:00");
    EXPECT_EQ(clockText(-5), "0:00");
}

} // namespace
} // namespace ondrel
