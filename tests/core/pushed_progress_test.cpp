// A file's progress travels from the thread that runs its engine: that thread
// reads the log as it grows, and the queue shows what it last heard.
#include "core/job_queue.h"
#include "platform/terminal_platform.h"
#include "support/test_support.h"

#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>

namespace ondrel {
namespace {

using Clock = std::chrono::steady_clock;

class ReadingRecorder final : public ExecutionListener {
  public:
    void progress(std::size_t index, const ProgressReading& reading) override
    {
        const std::lock_guard lock{m_mutex};
        readings.emplace_back(index, reading.frames);
    }
    std::vector<std::pair<std::size_t, double>> readings;

  private:
    std::mutex m_mutex;
};

TEST(PushedProgressTest, TheLocalExecutorReadsTheLogAsItGrows)
{
    test::TempHome home;
    ExecutionRequest request;
    request.workFolder = home.dir("work");
    // Two status updates, as the engine separates them: the newest is reported.
    request.commandLines = {"true",
                            "printf 'frame=   10 fps=5.0 q=2.0 size=1kB time=00:00:01.00\\r' >> OD.log; sleep 0.8; "
                            "printf 'frame=   60 fps=30 q=2.0 size=9kB time=00:00:02.40\\r' >> OD.log; sleep 0.9"};
    ChildControl control;
    ReadingRecorder recorder;
    ASSERT_TRUE(LocalExecutor{}.run(request, control, recorder).ok);
    ASSERT_FALSE(recorder.readings.empty());
    EXPECT_EQ(recorder.readings.front(), std::make_pair(std::size_t{1}, 10.0));
    EXPECT_EQ(recorder.readings.back(), std::make_pair(std::size_t{1}, 60.0));
}

// Reports a status update for its one command, then holds it until stopped;
// it writes no log, so whatever the queue shows came from the report.
class ReportingExecutor final : public Executor {
  public:
    ExecutionOutcome run(const ExecutionRequest&, ChildControl& control, ExecutionListener& listener) override
    {
        listener.commandStarting(0);
        ProgressReading reading;
        reading.frames = 1200;
        reading.fps = 60;
        listener.progress(0, reading);
        while (!control.stopRequested())
            std::this_thread::sleep_for(std::chrono::milliseconds{5});
        listener.commandEnded(0, false);
        ExecutionOutcome outcome;
        outcome.stopped = true;
        outcome.exitStatus = -1;
        return outcome;
    }
};

TEST(PushedProgressTest, TheQueueShowsWhatTheFilesWorkerReported)
{
    test::TempHome home;
    RunRequest request;
    request.settings.format = "MP3";
    request.routingFormat = "MP3";
    request.tempDirectory = home.dir("private");
    PlannedFile file;
    file.item = {home.path() + "/clip.mov", 0, false};
    file.frameCount = 3000;
    file.passes = {{"true", 100}};

    TerminalPlatform loop;
    JobListener quiet;
    JobQueue queue{[&loop](std::function<void()> fn) { loop.postToMain(std::move(fn)); }, quiet,
                   std::make_shared<ReportingExecutor>()};
    std::string failure;
    const std::string id = queue.addPlanned(JobKind::Conversion, request, {file}, failure);
    ASSERT_FALSE(id.empty()) << failure;
    const auto deadline = Clock::now() + std::chrono::seconds{20};
    const auto rowValue = [&] {
        const QueueProgress progress = queue.readProgress();
        return progress.rows.empty() ? -1 : progress.rows.front().progressValue;
    };
    loop.runUntil([&] { return rowValue() == 40 || Clock::now() > deadline; }, [] {});
    EXPECT_EQ(rowValue(), 40); // 1200 of 3000 frames
    queue.stopAll();
    loop.runUntil([&] { return queue.isIdle() || Clock::now() > deadline; }, [] {});
    EXPECT_TRUE(queue.isIdle());
}

} // namespace
} // namespace ondrel
