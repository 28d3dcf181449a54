// The queue through the executor seam: another executor gets exactly the
// planned command lines, at most as many files at once as allowed, and the
// queue's events and outputs are the same as with local processes.
#include "core/job_queue.h"
#include "external/app_paths.h"
#include "platform/terminal_platform.h"
#include "support/test_support.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace ondrel {
namespace {

using test::TempHome;

// Hands every file to local processes, noting what it was given and how many ran at once.
class RecordingExecutor final : public Executor {
  public:
    ExecutionOutcome run(const ExecutionRequest& request, ChildControl& control, ExecutionListener& listener) override
    {
        {
            const std::lock_guard lock{m_mutex};
            lines.insert(lines.end(), request.commandLines.begin(), request.commandLines.end());
            mostAtOnce = std::max(mostAtOnce, ++m_running);
        }
        // Long enough for the files allowed to run together to meet here.
        std::this_thread::sleep_for(std::chrono::milliseconds{300});
        ExecutionOutcome outcome = LocalExecutor{}.run(request, control, listener);
        const std::lock_guard lock{m_mutex};
        --m_running;
        return outcome;
    }
    std::vector<std::string> lines;
    int mostAtOnce = 0;

  private:
    std::mutex m_mutex;
    int m_running = 0;
};

class Recorder final : public JobListener {
  public:
    void filePlanned(const Job&, const PlannedFile& file) override
    {
        for (const auto& pass : file.passes)
            planned.push_back(pass.commandLine);
    }
    void jobEnded(const Job& job) override { ended.push_back(job); }
    std::vector<std::string> planned;
    std::vector<Job> ended;
};

TEST(JobQueueTest, AnotherExecutorRunsThePlannedLinesUpToTheLimitAtOnce)
{
    TempHome home;
    RunRequest request;
    request.settings.format = "MP3";
    request.settings.quality = "Normal";
    request.routingFormat = "MP3";
    request.enginePath = AppPaths::enginePath();
    request.resourcesFolder = AppPaths::resourcesFolder();
    request.tempDirectory = home.dir("private");
    request.outputFolder = home.videos();
    for (int i = 1; i <= 4; ++i)
        request.items.push_back(
            {test::makeClip(home.dir("src") + "/clip" + std::to_string(i) + ".mov", {.seconds = 1}), i - 1, false});

    TerminalPlatform loop;
    Recorder recorder;
    const auto executor = std::make_shared<RecordingExecutor>();
    {
        JobQueue queue{[&loop](std::function<void()> fn) { loop.postToMain(std::move(fn)); }, recorder, executor};
        queue.setSimultaneous(2);
        std::string failure;
        ASSERT_FALSE(queue.add(JobKind::Conversion, request, failure).empty()) << failure;
        loop.runUntil([&] { return queue.isIdle(); }, [] {});
    }
    ASSERT_EQ(recorder.ended.size(), 1u);
    EXPECT_EQ(recorder.ended[0].status, JobStatus::Converted);
    std::sort(executor->lines.begin(), executor->lines.end());
    std::sort(recorder.planned.begin(), recorder.planned.end());
    EXPECT_EQ(executor->lines, recorder.planned);
    EXPECT_EQ(executor->mostAtOnce, 2);
    EXPECT_EQ(test::filesIn(home.videos()),
              (std::vector<std::string>{"clip1.mp3", "clip2.mp3", "clip3.mp3", "clip4.mp3"}));
    EXPECT_TRUE(test::filesIn(request.tempDirectory).empty());
}

} // namespace
} // namespace ondrel
