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
    std::optional<double> seconds;
    std::string text;
};

class EstimateQueueTest : public ::testing::TestWithParam<EstimateCase> {};

TEST_P(EstimateQueueTest, CountsTheFilesAndTheSecondsLeft)
{
    const auto& c = GetParam();
    const QueueEstimate estimate = estimateQueue(c.files);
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
        EstimateCase{"OneFile", {running(60, 20, 2.0)}, 20.0, "0 of 1 done, 1 running \u2014 0:20 remaining"},
        // Waiting files go at the rate of all that run together: (40 + 20 + 60 + 120) / (2 + 2).
        EstimateCase{"TwoRunningTwoWaiting",
                     {finished(), running(60, 20, 2.0), running(60, 40, 2.0), waiting(60), waiting(120)},
                     60.0,
                     "1 of 5 done, 2 running \u2014 1:00 remaining"},
        // Nothing waits, and the slow file ends last whatever the fast one does.
        EstimateCase{"SlowestRunningFileSetsTheEnd",
                     {running(600, 0, 1.0), running(60, 0, 10.0)},
                     600.0,
                     "0 of 2 done, 2 running \u2014 10:00 remaining"},
        // A file the probe could not measure counts as long as the others.
        EstimateCase{"UnknownLengthTakesTheTypical",
                     {running(100, 50, 1.0), waiting(100), waiting(0)},
                     250.0,
                     "0 of 3 done, 1 running \u2014 4:10 remaining"},
        EstimateCase{"NoRateYet",
                     {running(60, 0, std::nullopt), waiting(60)},
                     std::nullopt,
                     "0 of 2 done, 1 running \u2014 Calculating..."},
        EstimateCase{"NothingRunsYet", {waiting(60)}, std::nullopt, "0 of 1 done, 0 running \u2014 Calculating..."},
        EstimateCase{"AllDone", {finished(), finished()}, 0.0, "2 of 2 done, 0 running"},
        EstimateCase{
            "HoursAndMinutes", {running(36000, 0, 4.8)}, 7500.0, "0 of 1 done, 1 running \u2014 2:05:00 remaining"}),
    [](const auto& info) { return info.param.name; });

TEST(EstimateQueueTest, PausedQueueSaysSo)
{
    QueueEstimate estimate = estimateQueue({finished(), running(60, 10, 1.0), waiting(30)});
    estimate.paused = true;
    EXPECT_EQ(queueStatusText(estimate), "1 of 3 done, 1 paused");
}

TEST(RunningFileProgressTest, FromTimeFramesOrTheClock)
{
    ProgressReading reading;
    reading.timeSeconds = 30;
    reading.speed = 3.0;
    // The second of two passes: one pass of 120 s done, 30 s into the second.
    FileProgress second = runningFileProgress(reading, 120, 3000, 1, 2, 10);
    EXPECT_DOUBLE_EQ(second.workSeconds, 240);
    EXPECT_DOUBLE_EQ(second.doneSeconds, 150);
    EXPECT_DOUBLE_EQ(*second.rate, 3.0);

    // No time and no speed: frames give the position, frames per second the rate.
    ProgressReading frames;
    frames.frames = 750;
    frames.fps = 50;
    const FileProgress byFrames = runningFileProgress(frames, 60, 1500, 0, 1, 10);
    EXPECT_DOUBLE_EQ(byFrames.doneSeconds, 30);
    EXPECT_DOUBLE_EQ(*byFrames.rate, 2.0);

    // Neither: the position over the time the pass has run.
    ProgressReading bare;
    bare.timeSeconds = 12;
    EXPECT_DOUBLE_EQ(*runningFileProgress(bare, 60, 0, 0, 1, 6).rate, 2.0);
    EXPECT_FALSE(runningFileProgress(ProgressReading{}, 60, 0, 0, 1, 6).rate);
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
