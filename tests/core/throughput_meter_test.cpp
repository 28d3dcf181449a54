// The queue's rates from timelines of readings, pauses and files coming and
// going, and the time remaining they give.
#include "core/queue_progress.h"
#include "core/throughput_meter.h"

#include <cmath>
#include <gtest/gtest.h>

namespace ondrel {
namespace {

// One thing the queue tells the meter, at a time on its clock.
struct Step {
    enum class Kind { Start, Read, EngineEnd, Convert, Fail, Pause, Resume } kind;
    double at;
    std::size_t file = 0;
    double value = 0; // seconds done for a reading, the work for a converted file
};

ThroughputMeter::FileKey key(std::size_t file)
{
    return {"job", file};
}

Step start(double at, std::size_t file)
{
    return {Step::Kind::Start, at, file};
}
Step pause(double at)
{
    return {Step::Kind::Pause, at};
}
Step resume(double at)
{
    return {Step::Kind::Resume, at};
}
Step fail(double at, std::size_t file)
{
    return {Step::Kind::Fail, at, file};
}

// Readings every half second from `from` to `to` at `rate`, from `done` on.
std::vector<Step> steady(std::size_t file, double from, double to, double rate, double done = 0)
{
    std::vector<Step> steps;
    for (double at = from; at <= to + 1e-9; at += 0.5)
        steps.push_back({Step::Kind::Read, at, file, done + rate * (at - from)});
    return steps;
}

// Files too short for a reading, one after another: each engine runs `each`
// seconds and converts `work`.
std::vector<Step> shortFiles(int count, double each, double work)
{
    std::vector<Step> steps;
    for (int i = 0; i < count; ++i) {
        const double at = i * each;
        const auto file = static_cast<std::size_t>(i);
        steps.push_back(start(at, file));
        steps.push_back({Step::Kind::EngineEnd, at + each, file});
        steps.push_back({Step::Kind::Convert, at + each, file, work});
    }
    return steps;
}

std::vector<Step> join(std::initializer_list<std::vector<Step>> parts)
{
    std::vector<Step> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    std::stable_sort(all.begin(), all.end(), [](const Step& a, const Step& b) { return a.at < b.at; });
    return all;
}

void play(ThroughputMeter& meter, const std::vector<Step>& steps)
{
    for (const Step& step : steps) {
        switch (step.kind) {
        case Step::Kind::Start:
            meter.started(key(step.file), step.at);
            break;
        case Step::Kind::Read:
            meter.reading(key(step.file), step.at, step.value);
            break;
        case Step::Kind::EngineEnd:
            meter.engineEnded(key(step.file), step.at);
            break;
        case Step::Kind::Convert:
            meter.finished(key(step.file), step.at, step.value);
            break;
        case Step::Kind::Fail:
            meter.finished(key(step.file), step.at, std::nullopt);
            break;
        case Step::Kind::Pause:
            meter.pause(step.at);
            break;
        case Step::Kind::Resume:
            meter.resume(step.at);
            break;
        }
    }
}

struct MeterCase {
    std::string name;
    std::vector<Step> steps;
    std::optional<double> slotRate;
    std::size_t file; // whose rate is asked
    std::optional<double> fileRate;
};

class ThroughputMeterTest : public ::testing::TestWithParam<MeterCase> {};

TEST_P(ThroughputMeterTest, MeasuresMediaSecondsPerWorkingSecond)
{
    const auto& c = GetParam();
    ThroughputMeter meter;
    play(meter, c.steps);
    const auto slot = meter.slotRate();
    const auto file = meter.fileRate(key(c.file));
    ASSERT_EQ(slot.has_value(), c.slotRate.has_value());
    if (c.slotRate) {
        EXPECT_NEAR(*slot, *c.slotRate, 1e-6);
    }
    ASSERT_EQ(file.has_value(), c.fileRate.has_value());
    if (c.fileRate) {
        EXPECT_NEAR(*file, *c.fileRate, 1e-6);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Timelines, ThroughputMeterTest,
    ::testing::Values(
        // Nine seconds of an engine just started are too few to tell its pace.
        MeterCase{"NothingInTheFirstSeconds", join({{start(0, 0)}, steady(0, 0.5, 9, 2)}), std::nullopt, 0,
                  std::nullopt},
        MeterCase{"SteadyEngine", join({{start(0, 0)}, steady(0, 0, 30, 2)}), 2.0, 0, 2.0},
        // A minute paused converts nothing and costs the rate nothing.
        MeterCase{"PausedTimeIsNoWorkingTime",
                  join({{start(0, 0)}, steady(0, 0, 15, 2), {pause(15), resume(75)}, steady(0, 75.5, 90, 2, 31)}), 2.0,
                  0, 2.0},
        // Only the last 20 s count: the engine's pace halved 30 s ago.
        MeterCase{"RecentPaceOnly", join({{start(0, 0)}, steady(0, 0, 60, 2), steady(0, 60.5, 90, 1, 120.5)}), 1.0, 0,
                  1.0},
        // Two engines at once, each at real time: one slot converts at 1.
        MeterCase{"SlotsSideBySide", join({{start(0, 0), start(0, 1)}, steady(0, 0, 30, 1), steady(1, 0, 30, 1)}), 1.0,
                  1, 1.0},
        // No reading of its own, yet the converted files count whole: 2 s of media a second.
        MeterCase{"ShortFilesCountWhenConverted", shortFiles(30, 1.0, 2.0), 2.0, 29, std::nullopt},
        // A file whose engine gave up at once took 0.2 s of a slot and converted nothing.
        MeterCase{"FailedFileAddsNoWork", join({{start(0, 0)}, steady(0, 0, 30, 1), {start(10, 1), fail(10.2, 1)}}),
                  20.0 / 20.2, 0, 1.0},
        // 15 s of its own readings, halfway from the least measured to a whole window: half
        // its own rate (1), half the slots' (55 s of media in 35 slot-seconds since 20 s).
        MeterCase{"YoungFileLeansOnTheSlotRate",
                  join({{start(0, 0)}, steady(0, 0, 40, 2), {start(25, 1)}, steady(1, 25, 40, 1)}), 55.0 / 35.0, 1,
                  0.5 * 1.0 + 0.5 * 55.0 / 35.0}),
    [](const auto& info) { return info.param.name; });

// Two slots, six files of 40 s converted at twice real time after half a
// second of start-up each, and a minute's pause in the middle, read as the
// window reads the queue once a second: nothing until a rate is measured,
// then an estimate near the truth that counts down a second a second, the
// pause and every change of files included.
TEST(QueueEstimateOverTimeTest, CountsDownSteadilyThroughPausesAndChangesOfFiles)
{
    constexpr int kFiles = 6;
    constexpr int kSlots = 2;
    constexpr double kWork = 40, kRate = 2, kStartUp = 0.5;
    constexpr int kFileHalfSeconds = 41; // start-up and work, in half seconds of working time
    constexpr double kPausedAt = 33, kPausedFor = 60;
    const int rounds = kFiles / kSlots;

    ThroughputMeter meter;
    std::vector<FileProgress> files(kFiles, FileProgress{FileProgress::Phase::Waiting, kWork, 0, std::nullopt});
    std::optional<double> lastShown;
    bool shownBefore5 = false;
    for (int half = 0; half <= rounds * kFileHalfSeconds + 1; ++half) {
        const double working = half / 2.0;
        const double wall = working < kPausedAt ? working : working + kPausedFor;
        const auto estimate = [&] {
            for (int f = 0; f < kFiles; ++f)
                if (files[f].phase == FileProgress::Phase::Running)
                    files[f].rate = meter.fileRate(key(static_cast<std::size_t>(f)));
            return estimateQueue(files, kSlots, meter.slotRate()).secondsRemaining;
        };
        if (working == kPausedAt) {
            const auto before = estimate();
            meter.pause(kPausedAt);
            meter.resume(kPausedAt + kPausedFor);
            const auto after = estimate();
            ASSERT_TRUE(before && after);
            EXPECT_DOUBLE_EQ(*after, *before) << "a pause changes nothing of the estimate";
        }
        for (int f = 0; f < kFiles; ++f) {
            const auto file = static_cast<std::size_t>(f);
            const int started = f / kSlots * kFileHalfSeconds;
            if (half == started + kFileHalfSeconds && files[f].phase == FileProgress::Phase::Running) {
                meter.reading(key(file), wall, kWork);
                meter.engineEnded(key(file), wall);
                meter.finished(key(file), wall, kWork);
                files[f].phase = FileProgress::Phase::Done;
            }
        }
        for (int f = 0; f < kFiles; ++f) {
            const auto file = static_cast<std::size_t>(f);
            const int started = f / kSlots * kFileHalfSeconds;
            if (half == started) {
                meter.started(key(file), wall);
                files[f].phase = FileProgress::Phase::Running;
            }
            const double intoWork = working - started / 2.0 - kStartUp;
            if (files[f].phase == FileProgress::Phase::Running && intoWork >= 0) {
                files[f].doneSeconds = kRate * intoWork;
                meter.reading(key(file), wall, files[f].doneSeconds);
            }
        }
        if (half % 2 != 0) continue;
        const auto shown = estimate();
        const double truth = rounds * kFileHalfSeconds / 2.0 - working;
        if (working < ThroughputMeter::kMinimumSeconds) shownBefore5 = shownBefore5 || shown.has_value();
        if (working > ThroughputMeter::kMinimumSeconds) {
            ASSERT_TRUE(shown) << "at " << working;
        }
        if (!shown) continue;
        EXPECT_NEAR(*shown, truth, 0.05 * truth + 1) << "at " << working;
        if (lastShown) {
            EXPECT_NEAR(*shown, *lastShown - 1, 1.0) << "at " << working;
        }
        lastShown = shown;
    }
    EXPECT_FALSE(shownBefore5) << "no estimate before a rate is measured";
    EXPECT_EQ(*lastShown, 0);
}

} // namespace
} // namespace ondrel
