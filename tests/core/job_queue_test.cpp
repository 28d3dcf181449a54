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
    // Each file waits this long before its commands run.
    explicit RecordingExecutor(std::chrono::milliseconds delay = std::chrono::milliseconds{300}) : m_delay(delay) {}
    ExecutionOutcome run(const ExecutionRequest& request, ChildControl& control, ExecutionListener& listener) override
    {
        {
            const std::lock_guard lock{m_mutex};
            lines.insert(lines.end(), request.commandLines.begin(), request.commandLines.end());
            mostAtOnce = std::max(mostAtOnce, ++m_running);
        }
        // Long enough for the files allowed to run together to meet here.
        std::this_thread::sleep_for(m_delay);
        ExecutionOutcome outcome = LocalExecutor{}.run(request, control, listener);
        const std::lock_guard lock{m_mutex};
        --m_running;
        return outcome;
    }
    std::vector<std::string> lines;
    int mostAtOnce = 0;

  private:
    std::chrono::milliseconds m_delay;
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
    void fileEnded(const Job&, const PlannedFile&) override { ++filesEnded; }
    void jobEnded(const Job& job) override { ended.push_back(job); }
    int filesEnded = 0;
    std::vector<std::string> planned;
    std::vector<Job> ended;
};

RunRequest mp3Request(const TempHome& home, int clips)
{
    RunRequest request;
    request.settings.format = "MP3";
    request.settings.quality = "Normal";
    request.routingFormat = "MP3";
    request.enginePath = AppPaths::enginePath();
    request.resourcesFolder = AppPaths::resourcesFolder();
    request.tempDirectory = home.dir("private");
    request.outputFolder = home.videos();
    for (int i = 1; i <= clips; ++i)
        request.items.push_back(
            {test::makeClip(home.dir("src") + "/clip" + std::to_string(i) + ".mov", {.seconds = 1}), i - 1, false});
    return request;
}

TEST(JobQueueTest, AnotherExecutorRunsThePlannedLinesUpToTheLimitAtOnce)
{
    TempHome home;
    const RunRequest request = mp3Request(home, 4);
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

// One file at a time: while the first runs, the second is stopped before it
// starts, the third removed, and the first stopped where it is; none leaves
// its reserved name.
TEST(JobQueueTest, FilesAreStoppedOrRemovedOneByOne)
{
    TempHome home;
    const RunRequest request = mp3Request(home, 3);
    TerminalPlatform loop;
    Recorder recorder;
    // The first file waits long enough for the others to be planned.
    JobQueue queue{[&loop](std::function<void()> fn) { loop.postToMain(std::move(fn)); }, recorder,
                   std::make_shared<RecordingExecutor>(std::chrono::seconds{3})};
    std::string failure;
    const std::string id = queue.add(JobKind::Conversion, request, failure);
    ASSERT_FALSE(id.empty()) << failure;
    bool acted = false;
    loop.runUntil([&] { return queue.isIdle(); },
                  [&] {
                      const Job* job = queue.find(id);
                      if (acted || !job || job->files.size() < 3 || job->files[0].state != FileState::Running) return;
                      acted = true;
                      EXPECT_TRUE(queue.stopFile(id, 1));
                      EXPECT_TRUE(queue.stopFile(id, 2, true));
                      EXPECT_FALSE(queue.stopFile(id, 2));       // passed over already
                      EXPECT_FALSE(queue.stopFile(id, 0, true)); // running: stopped, not removed
                      EXPECT_TRUE(queue.stopFile(id, 0));
                  });
    ASSERT_TRUE(acted);
    ASSERT_EQ(recorder.ended.size(), 1u);
    const Job& ended = recorder.ended[0];
    EXPECT_EQ(ended.status, JobStatus::Stopped);
    EXPECT_EQ(ended.files[0].state, FileState::Stopped);
    EXPECT_EQ(ended.files[1].state, FileState::Stopped);
    EXPECT_EQ(ended.files[2].state, FileState::PassedOver);
    EXPECT_TRUE(test::filesIn(home.videos()).empty());
}

} // namespace
} // namespace ondrel
