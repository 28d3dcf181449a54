// The queue's logic in this process: the probe answers from a table and a
// scripted executor plays each file's engine (converting, failing, stalling,
// blocking until stopped, ending early), so each row shows what a run of
// events leaves: the files' states, what the journal holds, the files left.
#include "core/job_journal.h"
#include "core/job_queue.h"
#include "external/media_probe.h"
#include "platform/terminal_platform.h"
#include "support/test_support.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <optional>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace ondrel {
namespace {

namespace fs = std::filesystem;
using test::TempHome;

constexpr const char* kWhole = "a whole conversion";
constexpr const char* kShort = "cut short";

// Sources are ten seconds of sound; an output is as long as its content says.
class TableProbe final : public SummaryProbe {
  public:
    // Hears of each output it is asked about, before it answers.
    std::function<void(const std::string& path)> onOutput;

    std::vector<MediaSummary> summaries(const std::vector<std::string>& paths) const override
    {
        std::vector<MediaSummary> found;
        for (const auto& path : paths) {
            if (onOutput && path.ends_with(".mp3")) onOutput(path);
            MediaSummary summary;
            if (path.ends_with(".wav")) {
                summary = sound("Wave", "PCM", "", 10000);
            } else if (path.ends_with(".mp3")) {
                const std::string content = test::readText(path);
                if (content == kWhole) summary = sound("MPEG Audio", "MPEG Audio", "Layer 3", 10000);
                if (content == kShort) summary = sound("MPEG Audio", "MPEG Audio", "Layer 3", 3000);
            }
            found.push_back(summary);
        }
        return found;
    }

  private:
    static MediaSummary sound(const char* container, const char* format, const char* profile, long long ms)
    {
        MediaSummary summary;
        summary.answered = true;
        summary.container = container;
        summary.audioCount = 1;
        summary.audioFormat = format;
        summary.audioFormatProfile = profile;
        summary.audioSampleRate = 44100;
        summary.durationMs = ms;
        summary.audioDurationMs = ms;
        return summary;
    }
};

enum class Engine {
    Converts,
    Fails,
    EndsEarly,    // exits 0 with a file cut short
    Stalls,       // says nothing more; ends when the stall fails it or a Stop comes
    Blocks,       // runs until stopped
    FillsJournal, // the journal's disk fills up while it converts
};

// Plays each file's engine as its script says, by the source's name.
class ScriptedExecutor final : public Executor {
  public:
    ScriptedExecutor(std::map<std::string, Engine> script, std::string fullDisk)
        : m_script(std::move(script)), m_fullDisk(std::move(fullDisk))
    {
    }

    // The queue tells which source each work folder belongs to, and where its commands write.
    void planned(const PlannedFile& file)
    {
        const std::lock_guard lock{m_mutex};
        m_files[file.workFolder] = {fs::path{file.item.path}.stem().string(), file.partFile};
    }

    ExecutionOutcome run(const ExecutionRequest& request, ChildControl& control, ExecutionListener& listener) override
    {
        std::pair<std::string, std::string> file;
        {
            const std::lock_guard lock{m_mutex};
            file = m_files[request.workFolder];
            commands.insert(commands.end(), request.commandLines.begin(), request.commandLines.end());
            m_controls[file.first] = &control;
        }
        const auto scripted = m_script.find(file.first);
        const Engine engine = scripted == m_script.end() ? Engine::Converts : scripted->second;
        // Converting, as the journal has it: the part-file it writes is written down.
        if (engine == Engine::FillsJournal)
            test::waitFor([&] { return partFileJournaled(file.second); }, test::kPatience);
        listener.commandStarting(0);
        ExecutionOutcome outcome;
        const auto untilStopped = [&] {
            while (!control.stopRequested())
                std::this_thread::sleep_for(std::chrono::milliseconds{5});
            outcome.stopped = true;
            outcome.exitStatus = 255;
        };
        switch (engine) {
        case Engine::FillsJournal:
            test::writeText(m_fullDisk + "/filler", std::string(256 * 1024, 'x'));
            [[fallthrough]];
        case Engine::Converts:
            test::writeText(file.second, kWhole);
            outcome.ok = true;
            break;
        case Engine::Fails:
            outcome.exitStatus = 1;
            outcome.engineErrors = {"Invalid data found when processing input"};
            break;
        case Engine::EndsEarly:
            test::writeText(file.second, kShort);
            outcome.ok = true;
            break;
        case Engine::Stalls:
            listener.stalled(true);
            if (request.failWhenStalled) {
                outcome.stalled = true;
                outcome.exitStatus = -1;
                outcome.engineErrors = {"The engine stalled."};
            } else {
                untilStopped();
            }
            break;
        case Engine::Blocks:
            test::writeText(file.second, kShort);
            untilStopped();
            break;
        }
        listener.commandEnded(0, outcome.ok);
        return outcome;
    }

    // The file's engine was run, and a Stop has reached it since.
    bool stopReached(const std::string& source)
    {
        const std::lock_guard lock{m_mutex};
        const auto control = m_controls.find(source);
        return control != m_controls.end() && control->second->stopRequested();
    }

    std::vector<std::string> commands;

  private:
    // Named once as planned, and again once made, with its identity.
    bool partFileJournaled(const std::string& part) const
    {
        int named = 0;
        for (const auto& entry : fs::directory_iterator{m_fullDisk + "/jobs"}) {
            const std::string text = test::readText(entry.path().string());
            for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
                ++named;
        }
        return named >= 2;
    }

    std::map<std::string, Engine> m_script;
    std::string m_fullDisk;
    std::mutex m_mutex;
    std::map<std::string, std::pair<std::string, std::string>> m_files;
    std::map<std::string, ChildControl*> m_controls; // each lives while its file is executed
};

class Listener final : public JobListener {
  public:
    std::function<void(const Job&, const PlannedFile&)> onPlanned;
    std::function<void(const Job&, const PlannedFile&)> onStarting;
    void filePlanned(const Job& job, const PlannedFile& file) override
    {
        if (onPlanned) onPlanned(job, file);
    }
    void fileStarting(const Job& job, const PlannedFile& file) override
    {
        if (onStarting) onStarting(job, file);
    }
    std::function<void(const Job&, const PlannedFile&)> onEnded;
    void fileEnded(const Job& job, const PlannedFile& file) override
    {
        if (onEnded) onEnded(job, file);
    }
    void fileStalled(const Job&, const PlannedFile&, bool stalled) override { stalls += stalled ? 1 : 0; }
    void jobEnded(const Job& job) override { ended.push_back(job); }
    void journalFailed(const std::string&, const std::string& message) override { journalFaults.push_back(message); }
    std::vector<Job> ended;
    std::vector<std::string> journalFaults;
    int stalls = 0;
};

RunRequest mp3Request(const TempHome& home, const std::vector<std::string>& names)
{
    RunRequest request;
    request.settings.format = "MP3";
    request.settings.quality = "Normal";
    request.routingFormat = "MP3";
    request.enginePath = home.path() + "/ffmpeg";
    request.tempDirectory = home.dir("private");
    request.outputFolder = home.dir("out");
    int row = 0;
    for (const auto& name : names) {
        const std::string path = home.dir("src") + "/" + name + ".wav";
        test::writeText(path, "RIFF....WAVE");
        request.items.push_back({path, row++, false});
    }
    return request;
}

// What the queue keeps count of as files change is what the job's files say.
void expectCountsMatchFiles(const JobQueue& queue, const Job& job)
{
    int waiting = 0, running = 0, done = 0;
    for (const PlannedFile& file : job.files) {
        waiting += file.state == FileState::Pending ? 1 : 0;
        running += file.state == FileState::Running ? 1 : 0;
        done += file.isFinished() && file.state != FileState::PassedOver ? 1 : 0;
    }
    const int unplanned = job.planned ? 0 : static_cast<int>(job.request.items.size() - job.files.size());
    EXPECT_EQ(queue.unendedFiles(job.id), waiting + running + unplanned);
    const QueueEstimate estimate = queue.readProgress().estimate;
    EXPECT_EQ(estimate.waiting, waiting + unplanned);
    EXPECT_EQ(estimate.running, running);
    EXPECT_EQ(estimate.done, done);
}

struct Row {
    const char* name;
    std::map<std::string, Engine> script{}; // by source; the rest convert
    int stopAt = -1;                        // the file whose start the user's Stop follows
    bool stopWhileHeard = false;            // ... from inside the listener, before its engine starts
    const char* pipeSource = nullptr;       // a source that is a named pipe, which planning refuses
    int stopAfter = -1;                     // the file whose end it follows
    const char* stopWhileChecked = nullptr; // the source whose output's check it comes during
    bool fromOutside = false;               // the Stop is the session ending
    bool failStalled = false;
    bool fullFromStart = false; // the journal's disk is full before the job starts
    JobStatus status = JobStatus::Converted;
    std::vector<FileState> states{}; // empty: every file planned (planning may have stopped) ended as `each`
    FileState each = FileState::Stopped;
    std::vector<std::string> left{}; // in the output folder
    bool journalFault = false;
};

TEST(QueueEventsTest, EventsLeaveTheseStatesJournalAndFiles)
{
    using enum FileState;
    const std::vector<Row> rows{
        {.name = "all convert", .states = {Converted, Converted, Converted}, .left = {"a.mp3", "b.mp3", "c.mp3"}},
        {.name = "the engine fails on one",
         .script = {{"b", Engine::Fails}},
         .status = JobStatus::Failed,
         .states = {Converted, Failed, Converted},
         .left = {"a.mp3", "c.mp3"}},
        {.name = "the engine ends early saying it succeeded",
         .script = {{"b", Engine::EndsEarly}},
         .status = JobStatus::Failed,
         .states = {Converted, Failed, Converted},
         .left = {"a.mp3", "c.mp3"}},
        {.name = "a stalled engine fails its file",
         .script = {{"a", Engine::Stalls}},
         .failStalled = true,
         .status = JobStatus::Failed,
         .states = {Failed, Converted, Converted},
         .left = {"b.mp3", "c.mp3"}},
        {.name = "Stop once the first has converted",
         .script = {{"b", Engine::Blocks}},
         .stopAfter = 0,
         .status = JobStatus::Stopped,
         .states = {Converted, Stopped, Stopped},
         .left = {"a.mp3"}},
        {.name = "Stop while the first one's output is checked, its engine done: it is kept",
         .stopWhileChecked = "a",
         .status = JobStatus::Stopped,
         .states = {Converted, Stopped, Stopped},
         .left = {"a.mp3"}},
        {.name = "a source planning refuses fails alone, its engine never run",
         .pipeSource = "b",
         .status = JobStatus::Failed,
         .states = {Converted, Failed, Converted},
         .left = {"a.mp3", "c.mp3"}},
        {.name = "Stop as the first start is heard, before its engine runs",
         .stopAt = 0,
         .stopWhileHeard = true,
         .status = JobStatus::Stopped},
        {.name = "the session ends while a stalled one waits",
         .script = {{"a", Engine::Stalls}},
         .stopAt = 0,
         .fromOutside = true,
         .status = JobStatus::Interrupted,
         .each = Interrupted},
        {.name = "the journal's disk is full from the start",
         .script = {{"a", Engine::Blocks}, {"b", Engine::Blocks}, {"c", Engine::Blocks}},
         .fullFromStart = true,
         .status = JobStatus::Stopped,
         .journalFault = true},
        {.name = "the journal's disk fills while the last file converts",
         .script = {{"c", Engine::FillsJournal}},
         .states = {Converted, Converted, Converted},
         .left = {"a.mp3", "b.mp3", "c.mp3"},
         .journalFault = true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempHome home{false};
        const std::string stateFolder = home.dir("state");
        // The journal's own small file system where one can be mounted, so that it can fill up.
        const test::MountedTmpfs disk{stateFolder, "64k"};
        if (row.journalFault && !disk.mounted()) {
            std::cerr << "skipped (no file system of its own could be mounted): " << row.name << "\n";
            continue;
        }
        const RunRequest request = mp3Request(home, {"a", "b", "c"});
        if (row.pipeSource) {
            const std::string pipe = home.dir("src") + "/" + row.pipeSource + ".wav";
            fs::remove(pipe);
            ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
        }
        TerminalPlatform loop;
        Listener listener;
        const auto executor = std::make_shared<ScriptedExecutor>(row.script, stateFolder);
        std::string id;
        {
            JobJournal journal{stateFolder + "/jobs"};
            JobQueue queue{[&loop](std::function<void()> fn) { loop.postToMain(std::move(fn)); }, listener, executor};
            queue.setJournal(&journal);
            const auto probe = std::make_shared<TableProbe>();
            std::string running;
            if (row.stopWhileChecked) {
                probe->onOutput = [&, part = std::string{"/."} + row.stopWhileChecked + ".part."](const std::string& path) {
                    if (path.find(part) == std::string::npos) return;
                    loop.postToMain([&queue, &running] { queue.stop(running); });
                    test::waitFor([&] { return executor->stopReached(row.stopWhileChecked); }, 30);
                };
            }
            queue.setProbe(probe);
            if (row.fullFromStart) test::writeText(stateFolder + "/filler", std::string(256 * 1024, 'x'));
            if (row.failStalled) queue.setStall({std::chrono::seconds{1}, true});
            listener.onPlanned = [&](const Job&, const PlannedFile& file) { executor->planned(file); };
            listener.onStarting = [&](const Job& job, const PlannedFile& file) {
                running = job.id;
                expectCountsMatchFiles(queue, job);
                if (file.listIndex != row.stopAt) return;
                if (row.stopWhileHeard) return queue.stop(job.id, row.fromOutside);
                // The user's Stop comes from the event loop, as a click does.
                loop.postToMain([&queue, &row, jobId = job.id] { queue.stop(jobId, row.fromOutside); });
            };
            listener.onEnded = [&](const Job& job, const PlannedFile& file) {
                expectCountsMatchFiles(queue, job);
                // Once the disk has filled, what a file's end frees (its part-file's record)
                // is taken again, so the journal's next write cannot fit in it.
                if (row.journalFault && !row.fullFromStart && fs::exists(stateFolder + "/filler"))
                    std::ofstream{stateFolder + "/filler", std::ios::app} << std::string(64 * 1024, 'x');
                if (file.listIndex == row.stopAfter) loop.postToMain([&queue, jobId = job.id] { queue.stop(jobId); });
            };
            std::string failure;
            id = queue.add(JobKind::Conversion, request, failure);
            ASSERT_FALSE(id.empty()) << failure;
            loop.runUntil([&] { return queue.isIdle(); }, [] {});
        }
        ASSERT_EQ(listener.ended.size(), 1u);
        const Job& ended = listener.ended[0];
        std::vector<FileState> states;
        for (const auto& file : ended.files)
            states.push_back(file.state);
        // A write that fails while the last file ends stops the job, unless the end came first;
        // on a full disk every file may fail for want of room to write down what it makes before
        // the writer's report arrives. Each is sound, and the files left are the same.
        const bool everyFileFailed = !states.empty() && std::ranges::all_of(states, [](FileState s) { return s == Failed; });
        if (row.journalFault && ended.status == JobStatus::Stopped) {
            EXPECT_TRUE(row.status == JobStatus::Stopped || row.status == JobStatus::Converted);
        } else if (row.fullFromStart && everyFileFailed) {
            EXPECT_EQ(ended.status, JobStatus::Failed);
        } else {
            EXPECT_EQ(ended.status, row.status);
        }
        if (row.states.empty() && row.journalFault) {
            // A file may start before the failed write stops the job, and then fails
            // for want of room to write down what it makes.
            EXPECT_TRUE(std::all_of(states.begin(), states.end(), [&](FileState s) { return s == row.each || s == Failed; }));
        } else if (row.states.empty()) {
            EXPECT_TRUE(std::all_of(states.begin(), states.end(), [&](FileState s) { return s == row.each; }));
        } else if (row.stopAfter >= 0 || row.stopWhileChecked) {
            // A Stop ends planning too: on a loaded machine the files after it may not have been planned.
            ASSERT_GT(states.size(), static_cast<std::size_t>(std::max(row.stopAfter, 0)));
            EXPECT_EQ(states, std::vector<FileState>(row.states.begin(), row.states.begin() + states.size()));
        } else {
            if (!row.journalFault) {
                EXPECT_EQ(states, row.states);
            }
        }
        // A failed write stops the job: a file still converting then is stopped and leaves nothing.
        std::vector<std::string> left;
        for (std::size_t i = 0; i < row.left.size(); ++i) {
            if (!row.journalFault || (i < states.size() && states[i] == Converted)) left.push_back(row.left[i]);
        }
        EXPECT_EQ(test::filesIn(request.outputFolder), left);
        EXPECT_TRUE(test::filesIn(request.tempDirectory).empty());
        if (row.pipeSource) {
            for (const auto& line : executor->commands) {
                EXPECT_EQ(line.find(std::string{"/"} + row.pipeSource + ".wav"), std::string::npos) << line;
            }
        }
        EXPECT_EQ(!listener.journalFaults.empty(), row.journalFault);
        if (row.journalFault) {
            EXPECT_NE(listener.journalFaults[0].find(stateFolder + "/jobs"), std::string::npos);
            EXPECT_NE(listener.journalFaults[0].find("No space left on device"), std::string::npos);
            // The journal lags behind what was converted: the next start
            // looks at the files, keeps what passes, counts it converted.
            fs::remove(stateFolder + "/filler");
            const TableProbe probe;
            JobJournal next{stateFolder + "/jobs"};
            const auto jobs = next.recover(nullptr, &probe);
            ASSERT_LE(jobs.size(), 1u);
            if (!jobs.empty()) {
                // A file whose end was the write that failed is left at its name, though not counted.
                EXPECT_LE(jobs[0].count(Converted), static_cast<int>(left.size()));
                EXPECT_GE(jobs[0].count(Converted), static_cast<int>(left.size()) - 1);
            }
            EXPECT_EQ(test::filesIn(request.outputFolder), left);
            continue;
        }
        // The ended job is one document in the journal, and it says what the run said.
        EXPECT_FALSE(fs::exists(stateFolder + "/jobs/" + id + ".journal"));
        const auto written = JobJournal{stateFolder + "/jobs"}.find(id);
        ASSERT_TRUE(written);
        EXPECT_EQ(written->status, row.status);
        std::vector<FileState> writtenStates;
        for (const auto& file : written->files)
            writtenStates.push_back(file.state);
        EXPECT_EQ(writtenStates, states);
    }
}

// Holds each file's engine until the test lets one go, in the order the
// queue started them, noting how many of each job's files it holds at once (by the
// job's folder).
class HoldingExecutor final : public Executor {
  public:
    ExecutionOutcome run(const ExecutionRequest& request, ChildControl&, ExecutionListener& listener) override
    {
        const std::string job = fs::path{request.workFolder}.parent_path().string();
        std::unique_lock lock{m_mutex};
        most[job] = std::max(most[job], ++m_held[job]);
        ++m_holding;
        const int turn = m_turns.at(request.workFolder);
        m_wake.wait(lock, [&] { return turn < m_letGo; });
        ++m_gone;
        --m_holding;
        --m_held[job];
        lock.unlock();
        listener.commandStarting(0);
        test::writeText(m_parts.at(request.workFolder), kWhole);
        listener.commandEnded(0, true);
        ExecutionOutcome outcome;
        outcome.ok = true;
        return outcome;
    }
    void planned(const PlannedFile& file)
    {
        const std::lock_guard lock{m_mutex};
        m_parts[file.workFolder] = file.partFile;
    }
    void starting(const PlannedFile& file)
    {
        const std::lock_guard lock{m_mutex};
        m_turns[file.workFolder] = m_started++;
    }
    // Once every file the queue runs is held here, and the last one let go
    // has gone, lets the next one go.
    void letOneGoOnceAllHeld(int running)
    {
        const std::lock_guard lock{m_mutex};
        if (running == 0 || m_gone < m_letGo || m_holding != running) return;
        ++m_letGo;
        m_wake.notify_all();
    }
    std::map<std::string, int> most; // read once every file has ended

  private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::map<std::string, int> m_held;
    std::map<std::string, std::string> m_parts;
    int m_holding = 0;
    std::map<std::string, int> m_turns;
    int m_started = 0;
    int m_letGo = 0; // turns let go
    int m_gone = 0;  // of those, the files that went
};

// Jobs continued together each convert as many files at once as they were
// started with, up to the queue's limit where one is set, and still one job
// after the other.
TEST(QueueEventsTest, EachJobConvertsItsOwnNumberOfFilesAtOnce)
{
    struct Case {
        const char* name;
        std::optional<int> limit; // the queue's; none: each job's own
        std::vector<int> own;     // each job's; 0: started before jobs kept it
        std::vector<int> most;    // each job's files at once
        std::optional<int> then{}; // the limit the user sets once the jobs are added
    };
    const std::vector<Case> cases{
        {.name = "each its own", .limit = std::nullopt, .own = {2, 1, 3}, .most = {2, 1, 3}},
        {.name = "the limit caps them", .limit = 2, .own = {3, 1}, .most = {2, 1}},
        {.name = "a job without its own takes the limit", .limit = 3, .own = {0, 2}, .most = {3, 2}},
        {.name = "without either, one at a time", .limit = std::nullopt, .own = {0}, .most = {1}},
        {.name = "jobs added here follow a new limit", .limit = 1, .own = {1, 1}, .most = {3, 3}, .then = 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home{false};
        TerminalPlatform loop;
        Listener listener;
        const auto executor = std::make_shared<HoldingExecutor>();
        JobQueue queue{[&loop](std::function<void()> fn) { loop.postToMain(std::move(fn)); }, listener, executor};
        queue.setProbe(std::make_shared<TableProbe>());
        queue.setSimultaneous(c.limit);
        listener.onPlanned = [&](const Job&, const PlannedFile& file) { executor->planned(file); };
        std::vector<std::string> ids;
        // A job's file starts only once every earlier job has started all of its own.
        listener.onStarting = [&](const Job& job, const PlannedFile& file) {
            executor->starting(file);
            for (const std::string& id : ids) {
                if (id == job.id) break;
                const Job* earlier = queue.find(id);
                if (earlier) {
                    EXPECT_EQ(earlier->count(FileState::Pending), 0) << id;
                }
            }
        };
        // Held until every job is planned, so that what starts does not depend on planning's pace.
        queue.pause();
        for (std::size_t j = 0; j < c.own.size(); ++j) {
            const std::string prefix(1, static_cast<char>('a' + j));
            RunRequest request = mp3Request(home, {prefix + "1", prefix + "2", prefix + "3", prefix + "4"});
            request.simultaneous = c.own[j];
            std::string failure;
            ids.push_back(queue.add(JobKind::Conversion, request, failure));
            ASSERT_FALSE(ids.back().empty()) << failure;
        }
        const auto allPlanned = [&] {
            return std::ranges::all_of(ids, [&](const std::string& id) { return queue.find(id)->planned; });
        };
        loop.runUntil(allPlanned, [] {});
        if (c.then) queue.setSimultaneous(c.then);
        queue.resume();
        // One engine goes at a time, once every file the queue started is held:
        // the queue has then started all it would.
        const auto running = [&] {
            int count = 0;
            for (const Job* job : queue.jobs())
                count += job->count(FileState::Running);
            return count;
        };
        loop.runUntil([&] { return queue.isIdle(); }, [&] { executor->letOneGoOnceAllHeld(running()); },
                      std::chrono::milliseconds{5});
        ASSERT_EQ(listener.ended.size(), c.own.size());
        for (const Job& ended : listener.ended) {
            const auto j = static_cast<std::size_t>(std::ranges::find(ids, ended.id) - ids.begin());
            ASSERT_LT(j, c.most.size());
            EXPECT_EQ(ended.status, JobStatus::Converted);
            EXPECT_EQ(executor->most[ended.folder], c.most[j]) << "job " << j;
        }
    }
}

// Plays a cluster: the job is submitted whole, and each file ends there as
// its script says; a file that blocks runs until the job is cancelled or left.
class ScriptedBatch final : public BatchExecutor {
  public:
    explicit ScriptedBatch(std::map<std::string, FileEnd> script) : m_script(std::move(script)) {}

    std::optional<std::string> refusal(const RunRequest&) const override { return std::nullopt; }
    std::string jobFolder(const RunRequest& request, const std::string& jobId) const override
    {
        return request.tempDirectory + "/job-" + jobId;
    }
    void run(const Job& job, BatchControl& control, BatchListener& listener) override
    {
        listener.submitted("4242", "");
        for (std::size_t i = 0; i < job.files.size(); ++i) {
            if (job.files[i].state != FileState::Pending) continue;
            listener.fileStarted(i);
            const auto scripted = m_script.find(fs::path{job.files[i].item.path}.stem().string());
            if (scripted == m_script.end()) {
                listener.fileEnded(i, {FileEnd::Converted, job.files[i]});
                continue;
            }
            if (scripted->second != FileEnd::Stopped) {
                listener.fileEnded(i, failedWith(job.files[i], "Slurm ended the file at its time limit."));
                continue;
            }
            // A queue that never cancels nor leaves sees the file fail, not a hang.
            for (int waited = 0; !control.cancel && !control.leave && waited < 2000; ++waited)
                std::this_thread::sleep_for(std::chrono::milliseconds{5});
            if (control.leave) return;
            if (control.cancel)
                listener.fileEnded(i, {FileEnd::Stopped, job.files[i]});
            else
                listener.fileEnded(i, failedWith(job.files[i], "Nobody cancelled the file."));
        }
    }

  private:
    std::map<std::string, FileEnd> m_script; // Failed: fails there; Stopped: runs until cancelled
};

// A job on a cluster takes its files' ends from there; the user's Stop cancels
// it, and one from outside leaves it running there, as the journal keeps it.
TEST(QueueEventsTest, AClusterJobEndsAsItsFilesEndThereOrGoesOnWithoutOndrel)
{
    struct Case {
        const char* name;
        std::map<std::string, FileEnd> script;
        bool stop = false;        // once the first file has ended
        bool fromOutside = false; // the Stop is the session ending
        JobStatus status;
        std::vector<FileState> states;
        bool stillThere = false; // the journal keeps it running, to be followed at the next start
    };
    using enum FileState;
    const std::vector<Case> cases{
        {.name = "one converts, one fails there",
         .script = {{"b", FileEnd::Failed}},
         .status = JobStatus::Failed,
         .states = {Converted, Failed}},
        {.name = "the user's Stop cancels what runs there",
         .script = {{"b", FileEnd::Stopped}},
         .stop = true,
         .status = JobStatus::Stopped,
         .states = {Converted, Stopped}},
        {.name = "the session ends and the job goes on there",
         .script = {{"b", FileEnd::Stopped}},
         .stop = true,
         .fromOutside = true,
         .status = JobStatus::Interrupted,
         .states = {Converted, Interrupted},
         .stillThere = true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home{false};
        RunRequest request = mp3Request(home, {"a", "b"});
        request.cluster.slurm = true;
        const std::string journalFolder = home.dir("state") + "/jobs";
        TerminalPlatform loop;
        Listener listener;
        std::string id;
        {
            JobJournal journal{journalFolder};
            JobQueue queue{[&loop](std::function<void()> fn) { loop.postToMain(std::move(fn)); }, listener, nullptr,
                           std::make_shared<ScriptedBatch>(c.script)};
            queue.setJournal(&journal);
            queue.setProbe(std::make_shared<TableProbe>());
            listener.onEnded = [&](const Job& job, const PlannedFile& file) {
                if (file.listIndex == 0 && c.stop)
                    loop.postToMain([&queue, &c, jobId = job.id] { queue.stop(jobId, c.fromOutside); });
            };
            listener.onStarting = [&](const Job& job, const PlannedFile&) {
                // The cluster runs the job's files as one array.
                EXPECT_FALSE(queue.stopFile(job.id, 1));
            };
            std::string failure;
            id = queue.add(JobKind::Conversion, request, failure);
            ASSERT_FALSE(id.empty()) << failure;
            loop.runUntil([&] { return queue.isIdle(); }, [] {});
        }
        ASSERT_EQ(listener.ended.size(), 1u);
        EXPECT_EQ(listener.ended[0].status, c.status);
        std::vector<FileState> states;
        for (const auto& file : listener.ended[0].files)
            states.push_back(file.state);
        EXPECT_EQ(states, c.states);
        EXPECT_EQ(listener.ended[0].files[1].engineErrors.empty(), c.script.at("b") != FileEnd::Failed);

        // The next start calls it interrupted only when nothing runs it any more.
        JobJournal journal{journalFolder};
        const TableProbe probe;
        journal.recover(nullptr, &probe);
        const auto written = journal.find(id);
        ASSERT_TRUE(written);
        EXPECT_EQ(written->batchJob, "4242");
        EXPECT_EQ(written->status, c.stillThere ? JobStatus::Running : c.status);
    }
}

// The cluster took the job, but the news is still on its way to the queue
// when the session ends: it is told only once the follower is let go.
class LateNewsBatch final : public BatchExecutor {
  public:
    std::optional<std::string> refusal(const RunRequest&) const override { return std::nullopt; }
    std::string jobFolder(const RunRequest& request, const std::string& jobId) const override
    {
        return request.tempDirectory + "/job-" + jobId;
    }
    void run(const Job&, BatchControl& control, BatchListener& listener) override
    {
        control.settleSubmission("4243", "");
        submittedThere = true;
        test::waitFor([&] { return control.leave.load(); }, test::kPatience);
        listener.submitted("4243", "");
    }
    std::atomic<bool> submittedThere{false};
};

// Otherwise the journal would name no job on the cluster: nothing would
// follow it at the next start, and a resume would convert its files twice.
TEST(QueueEventsTest, ASessionEndingBeforeTheSubmissionIsHeardStillNamesItInTheJournal)
{
    TempHome home{false};
    RunRequest request = mp3Request(home, {"a", "b"});
    request.cluster.slurm = true;
    const std::string journalFolder = home.dir("state") + "/jobs";
    const auto batch = std::make_shared<LateNewsBatch>();
    {
        TerminalPlatform loop;
        Listener listener;
        JobJournal journal{journalFolder};
        JobQueue queue{[&loop](std::function<void()> fn) { loop.postToMain(std::move(fn)); }, listener, nullptr, batch};
        queue.setJournal(&journal);
        queue.setProbe(std::make_shared<TableProbe>());
        std::string failure;
        const std::string id = queue.add(JobKind::Conversion, request, failure);
        ASSERT_FALSE(id.empty()) << failure;
        loop.runUntil([&] { return batch->submittedThere.load(); }, [] {});
        queue.stop(id, true);
        loop.runUntil([&] { return queue.isIdle(); }, [] {});
    }
    JobJournal journal{journalFolder};
    const auto followable = journal.followable();
    ASSERT_EQ(followable.size(), 1u);
    EXPECT_EQ(followable[0].batchJob, "4243");
}

// Once the last job has ended, the journal's writer catching up is all the
// queue waits for: its writer wakes the main loop, which otherwise looks again
// only when something is posted, and the queue is seen idle at once.
TEST(QueueEventsTest, TheJournalCatchingUpWakesTheLoopThatWaitsForTheQueue)
{
    TempHome home{false};
    const RunRequest request = mp3Request(home, {"a", "b"});
    TerminalPlatform loop;
    Listener listener;
    const auto executor = std::make_shared<ScriptedExecutor>(std::map<std::string, Engine>{}, home.dir("state"));
    std::mutex mutex;
    std::condition_variable over;
    bool idle = false;
    std::atomic<bool> gaveUp{false};
    {
        JobJournal journal{home.dir("state") + "/jobs"};
        JobQueue queue{[&loop](std::function<void()> fn) { loop.postToMain(std::move(fn)); }, listener, executor};
        queue.setJournal(&journal);
        queue.setProbe(std::make_shared<TableProbe>());
        listener.onPlanned = [&](const Job&, const PlannedFile& file) { executor->planned(file); };
        std::string failure;
        ASSERT_FALSE(queue.add(JobKind::Conversion, request, failure).empty()) << failure;
        // Far beyond what two scripted files take on any machine; only a loop
        // nobody wakes waits this long.
        std::thread watchdog([&] {
            std::unique_lock lock{mutex};
            if (!over.wait_for(lock, std::chrono::minutes{2}, [&] { return idle; }))
                loop.postToMain([&gaveUp] { gaveUp = true; });
        });
        loop.runUntil([&] { return queue.isIdle() || gaveUp; }, [] {}, std::chrono::hours{1});
        {
            const std::lock_guard lock{mutex};
            idle = true;
        }
        over.notify_all();
        watchdog.join();
        EXPECT_FALSE(gaveUp) << "the loop was not woken when the journal had caught up";
    }
    ASSERT_EQ(listener.ended.size(), 1u);
    EXPECT_EQ(listener.ended[0].status, JobStatus::Converted);
}

// Killed outright (SIGKILL) while the second file converts: the next start
// finds the record of changes as far as it went; what the job made at its
// names goes unless it is a whole conversion.
TEST(QueueEventsTest, AKillWhileConvertingLeavesNoEmptyOrPartialFile)
{
    TempHome home{false};
    const std::string stateFolder = home.dir("state");
    const RunRequest request = mp3Request(home, {"a", "b", "c"});
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    if (child == 0) {
        close(ready[0]);
        TerminalPlatform loop;
        Listener listener;
        const auto executor =
            std::make_shared<ScriptedExecutor>(std::map<std::string, Engine>{{"b", Engine::Blocks}}, "");
        JobJournal journal{stateFolder + "/jobs"};
        JobQueue queue{[&loop](std::function<void()> fn) { loop.postToMain(std::move(fn)); }, listener, executor};
        queue.setJournal(&journal);
        queue.setProbe(std::make_shared<TableProbe>());
        // Once the second file runs and every file is planned, and what went
        // before is on disk, as it is a moment later.
        std::size_t planned = 0;
        bool secondRuns = false;
        const auto readyOnceBoth = [&] {
            if (!secondRuns || planned < request.items.size()) return;
            journal.flush();
            [[maybe_unused]] const auto n = write(ready[1], "x", 1);
        };
        listener.onPlanned = [&](const Job&, const PlannedFile& file) {
            executor->planned(file);
            ++planned;
            readyOnceBoth();
        };
        listener.onStarting = [&](const Job&, const PlannedFile& file) {
            if (file.listIndex != 1) return;
            secondRuns = true;
            readyOnceBoth();
        };
        std::string failure;
        if (queue.add(JobKind::Conversion, request, failure).empty()) _exit(1);
        loop.runUntil([&] { return queue.isIdle(); }, [] {});
        _exit(0);
    }
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    // The second engine has begun writing.
    ASSERT_TRUE(test::waitFor([&] { return test::readText(request.outputFolder + "/.b.part.mp3") == kShort; },
                              test::kPatience));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);

    JobJournal next{stateFolder + "/jobs"};
    const TableProbe probe;
    const auto jobs = next.recover(nullptr, &probe);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].status, JobStatus::Interrupted);
    std::vector<FileState> states;
    for (const auto& file : jobs[0].files)
        states.push_back(file.state);
    EXPECT_EQ(states, (std::vector<FileState>{FileState::Converted, FileState::Interrupted, FileState::Pending}));
    EXPECT_EQ(test::filesIn(request.outputFolder), std::vector<std::string>{"a.mp3"});
}

// A job taken up again is planned again where the world changed meanwhile:
// its commands go to the names it gets now, its sources are checked again,
// and a journal that sends it out of its own folders is not followed.
TEST(QueueEventsTest, ResumeAimsAtTheNamesItGetsNowAndChecksSourcesAndFoldersAgain)
{
    struct Case {
        const char* name;
        std::function<void(const RunRequest&, Job&)> meanwhile;
        bool refused = false;
        std::vector<FileState> states{};
        std::vector<std::string> left{};
        std::string bWords{}; // in the second file's errors
    };
    using enum FileState;
    const std::vector<Case> cases{
        {.name = "someone took a planned name",
         .meanwhile = [](const RunRequest& r, Job&) { test::writeText(r.outputFolder + "/b.mp3", "mine"); },
         .states = {Converted, Converted, Converted},
         .left = {"a.mp3", "b-OD01.mp3", "b.mp3", "c.mp3"}},
        {.name = "a source became a pipe",
         .meanwhile =
             [](const RunRequest& r, Job&) {
                 fs::remove(r.items[1].path);
                 ASSERT_EQ(mkfifo(r.items[1].path.c_str(), 0600), 0);
             },
         .states = {Converted, Failed, Converted},
         .left = {"a.mp3", "c.mp3"},
         .bWords = "is a named pipe"},
        {.name = "a source became a playlist",
         .meanwhile = [](const RunRequest& r,
                         Job&) { test::writeText(r.items[1].path, "#EXTM3U\n#EXTINF:10,\n/home/user/private.wav\n"); },
         .states = {Converted, Failed, Converted},
         .left = {"a.mp3", "c.mp3"},
         .bWords = "playlist"},
        {.name = "a journaled command gained a second output",
         .meanwhile = [](const RunRequest& r,
                         Job& job) { job.files[1].passes.back().commandLine += " '" + r.outputFolder + "/b.wav.mp3'"; },
         .states = {Converted, Failed, Converted},
         .left = {"a.mp3", "c.mp3"},
         .bWords = "does not fit its plan"},
        {.name = "the journal names a work folder outside the job's",
         .meanwhile = [](const RunRequest& r,
                         Job& job) { job.files[1].workFolder = fs::path{r.tempDirectory}.parent_path() / "precious"; },
         .refused = true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home{false};
        const std::string precious = home.dir("precious");
        test::writeText(precious + "/keep", "keep");
        const RunRequest request = mp3Request(home, {"a", "b", "c"});
        const std::string journalFolder = home.dir("state") + "/jobs";
        TerminalPlatform loop;
        const auto post = [&loop](std::function<void()> fn) { loop.postToMain(std::move(fn)); };
        std::string id;
        {
            // The session ends once every file is planned, while the first may be converting:
            // a loaded machine can start it before or after the last is planned.
            Listener listener;
            const auto executor =
                std::make_shared<ScriptedExecutor>(std::map<std::string, Engine>{{"a", Engine::Blocks}}, "");
            JobJournal journal{journalFolder};
            JobQueue queue{post, listener, executor};
            queue.setJournal(&journal);
            queue.setProbe(std::make_shared<TableProbe>());
            std::size_t planned = 0;
            listener.onPlanned = [&](const Job& job, const PlannedFile& file) {
                executor->planned(file);
                if (++planned == request.items.size())
                    loop.postToMain([&queue, jobId = job.id] { queue.stop(jobId, true); });
            };
            std::string failure;
            id = queue.add(JobKind::Conversion, request, failure);
            loop.runUntil([&] { return queue.isIdle(); }, [] {});
        }
        JobJournal journal{journalFolder};
        const TableProbe probe;
        journal.recover(nullptr, &probe);
        auto job = journal.find(id);
        ASSERT_TRUE(job);
        ASSERT_EQ(job->status, JobStatus::Interrupted);
        ASSERT_EQ(job->files.size(), request.items.size());
        c.meanwhile(request, *job);

        Listener listener;
        const auto executor = std::make_shared<ScriptedExecutor>(std::map<std::string, Engine>{}, "");
        JobQueue queue{post, listener, executor};
        queue.setJournal(&journal);
        queue.setProbe(std::make_shared<TableProbe>());
        for (const PlannedFile& file : job->files)
            executor->planned(file);
        listener.onStarting = [&](const Job&, const PlannedFile& file) { executor->planned(file); };
        std::string failure;
        const bool resumed = !queue.resume(*job, failure).empty();
        EXPECT_EQ(resumed, !c.refused) << failure;
        if (!resumed) {
            EXPECT_NE(failure.find("outside"), std::string::npos) << failure;
            EXPECT_TRUE(executor->commands.empty());
            EXPECT_EQ(test::readText(precious + "/keep"), "keep");
            continue;
        }
        loop.runUntil([&] { return queue.isIdle(); }, [] {});
        ASSERT_EQ(listener.ended.size(), 1u);
        std::vector<FileState> states;
        for (const auto& file : listener.ended[0].files)
            states.push_back(file.state);
        EXPECT_EQ(states, c.states);
        EXPECT_EQ(test::filesIn(request.outputFolder), c.left);
        if (test::exists(request.outputFolder + "/b.mp3")) {
            EXPECT_EQ(test::readText(request.outputFolder + "/b.mp3"), "mine");
        }
        // Nothing ran at a name the file does not hold, nor from a source that was refused.
        for (const auto& line : executor->commands) {
            EXPECT_EQ(line.find("/b.mp3'"), std::string::npos) << line;
            if (!c.bWords.empty()) {
                EXPECT_EQ(line.find("/b.wav"), std::string::npos) << line;
            }
        }
        if (!c.bWords.empty()) {
            ASSERT_FALSE(listener.ended[0].files[1].engineErrors.empty());
            EXPECT_NE(listener.ended[0].files[1].engineErrors[0].find(c.bWords), std::string::npos)
                << listener.ended[0].files[1].engineErrors[0];
        }
    }
}

} // namespace
} // namespace ondrel
