// The one place that starts jobs. It owns them: plans each on a short worker,
// runs up to N planned files at once through the executor, stops, pauses and
// resumes them, writes each change to the journal, and reports everything as
// events on the main thread. Its callers only add jobs and listen; nothing
// here is waited for on the main thread.
#pragma once

#include "core/executor.h"
#include "core/file_execution.h"
#include "core/job.h"
#include "core/job_runner.h"
#include "core/queue_progress.h"
#include "core/state_change.h"
#include "core/throughput_meter.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ondrel {

class HeldFolder;
class JobJournal;
struct FilePlan;
struct FileTally;

// Hears of the queue's jobs, on the main thread.
class JobListener {
  public:
    virtual ~JobListener() = default;
    virtual void filePlanned(const Job&, const PlannedFile&) {}
    virtual void fileStarting(const Job&, const PlannedFile&) {}
    virtual void passStarting(const Job&, const PlannedFile&, std::size_t /*pass*/) {}
    virtual void passEnded(const Job&, const PlannedFile&, std::size_t /*pass*/, int /*progressAfter*/) {}
    virtual void fileStalled(const Job&, const PlannedFile&, bool /*stalled*/) {}
    virtual void fileEnded(const Job&, const PlannedFile&) {}
    virtual void jobEnded(const Job&) {}
    // The same end, for a listener that keeps the ended job beyond the call:
    // shared, as nothing changes it any more, so a job of thousands of files
    // is not copied. Told as jobEnded unless overridden.
    virtual void jobEndedKept(std::shared_ptr<const Job> job) { jobEnded(*job); }
    // The journal could not write the job down (it may have ended just
    // now); a job still in the queue is stopped at once.
    virtual void journalFailed(const std::string& /*jobId*/, const std::string& /*message*/) {}
};

// One running file as its log shows it.
struct RowProgress {
    std::string jobId;
    std::size_t fileIndex = 0;
    int row = -1;
    int progressValue = 0; // the row's value: a percentage of one pass, plus 100 in a second pass
    int percent = 0;       // of the whole file
    std::optional<double> secondsRemaining;
};

struct QueueProgress {
    std::vector<RowProgress> rows;
    QueueEstimate estimate; // over every conversion in the queue
};

// Each job has a runner (core/job_runner.h) that runs its files here or on
// a cluster; the queue hears of them through RunnerEvents.
class JobQueue : private RunnerEvents {
  public:
    using Poster = std::function<void(std::function<void()>)>;

    // post runs work on the main thread, from any thread. A job whose request
    // names a cluster goes to the batch executor; without one such a job is refused.
    JobQueue(Poster post, JobListener& listener, std::shared_ptr<Executor> executor = nullptr,
             std::shared_ptr<BatchExecutor> batch = nullptr);
    ~JobQueue();
    JobQueue(const JobQueue&) = delete;
    JobQueue& operator=(const JobQueue&) = delete;

    // Every change of a job (not a preview's or a dry run's) is recorded there.
    void setJournal(JobJournal* journal);
    // How many files of conversions the engine converts at once: each job at
    // its own count (RunRequest::simultaneous) up to this, a job without one
    // at this. None: each job at its own count, one without at one file at
    // a time. Jobs added here take a new limit as their count; a resumed job
    // keeps its own. Jobs still run after one another: a job's files start
    // only while fewer than its count run, those of earlier jobs included.
    // A preview never waits, and a file whose output is being checked takes
    // no place.
    void setSimultaneous(std::optional<int> files);
    // The count of a job that has none of its own.
    int simultaneous() const { return m_limit.value_or(1); }
    void setStall(StallSettings stall) { m_stall = stall; }
    // What planning asks of the sources and the checks of the outputs, in
    // place of mediainfo.
    void setProbe(std::shared_ptr<const SummaryProbe> probe) { m_probe = std::move(probe); }
    // Runs on the worker after every engine command, while its log is there.
    void setCommandFinishedHook(std::function<void(const std::string& workFolder, bool twoPass)> hook);

    // Makes the job's folder, plans it and runs it. The job's id, or empty
    // with the reason in failure.
    std::string add(JobKind kind, RunRequest request, std::string& failure);
    // A job whose plan is made already (a join's concatenation).
    std::string addPlanned(JobKind kind, RunRequest request, std::vector<PlannedFile> files, std::string& failure);
    // A job read back from the journal: its converted files stay converted,
    // the others run again under their planned names, and what was never
    // planned is planned now.
    std::string resume(Job job, std::string& failure);
    // A job an earlier Ondrel handed to a cluster and left running there:
    // followed on from where its files are now.
    std::string follow(Job job, std::string& failure);

    // A Stop the user asked for leaves the job stopped; one that came from
    // outside (the session ending, the terminal closing) leaves it
    // interrupted, to be offered again at the next start. A job handed to a
    // cluster is cancelled there by the user's Stop; one from outside leaves
    // it running there, to be followed again at the next start.
    void stop(const std::string& id, bool interrupted = false);
    void stopAll(bool interrupted = false);
    // Quitting: the jobs handed to a cluster go on there, to be followed at the next start.
    void leaveClusterJobs();
    // A finished preview's folder stays held until it is released here.
    void releasePreview(const std::string& folder);
    void pause();
    void resume();
    bool isPaused() const { return m_paused; }

    // One file of a job, by its place in the job: a running file is stopped,
    // a pending one is stopped before it starts, or, removed, passed over.
    // False when the file is neither (a running file cannot be removed), or
    // its job went to a cluster, which runs its files as one array.
    bool stopFile(const std::string& id, std::size_t index, bool remove = false);

    const Job* find(const std::string& id) const;
    // Every job in the queue, in the order it was added.
    std::vector<const Job*> jobs() const;
    // No job is left, the journal has written down everything handed to it,
    // and no failure of it is still to be told.
    bool isIdle() const;

    // The rows' values and the estimate, from what the files' workers last
    // read of their logs: nothing is read here, and only the running files
    // are looked at.
    QueueProgress readProgress() const;
    // The job's files that have not ended, those not planned yet among them;
    // 0 for a job not in the queue.
    int unendedFiles(const std::string& id) const;

  private:
    struct Entry;
    struct Running;
    using Mailbox = WorkerMailbox;

    Entry* entryOf(const std::string& id) const;
    std::string enter(Job job, std::string& failure);
    void startPlanning(Entry& entry, std::size_t firstToHand);
    void filePlanned(const std::string& id, FilePlan plan);
    void planningEnded(const std::string& id, bool complete);
    void schedule();
    void startFile(Entry& entry, std::size_t index);
    // The queue's side of a file starting, here or on a cluster's node.
    void fileStarting(Entry& entry, std::size_t index);
    std::string folderFor(const RunRequest& request, const std::string& id, JobKind kind) const;
    std::unique_ptr<JobRunner> runnerFor(const Job& job);
    RunnerEvents& events() { return *this; }
    void addJoinedFile(Entry& entry);
    // The job goes on on its cluster without this Ondrel.
    void leave(const std::string& id);
    // RunnerEvents
    void fileStartedThere(const std::string& id, std::size_t index) override;
    void passStarting(const std::string& id, std::size_t index, std::size_t pass) override;
    void passEnded(const std::string& id, std::size_t index, std::size_t pass) override;
    void progressRead(const std::string& id, std::size_t index, std::size_t pass,
                      const ProgressReading& reading) override;
    void stalled(const std::string& id, std::size_t index, bool stalledNow) override;
    void partFileMade(const std::string& id, std::size_t index, const std::string& path,
                      const FileIdentity& identity) override;
    void engineDone(const std::string& id, std::size_t index) override;
    void fileFinished(const std::string& id, std::size_t index, EndedFile ended) override;
    void submitted(const std::string& id, const std::string& batchJob, const std::string& joinBatchJob) override;
    void joinedFilePlanned(const std::string& id, std::size_t index, PlannedFile plan) override;
    void runnerEnded(const std::string& id) override;
    void finishIfDone(const std::string& id);
    // How a change reaches the job's journal: one short line, the file's
    // whole value when the change brought more than its state (planned,
    // ended), or with the whole job, which is saved right after.
    enum class Recording { Line, WholeFile, Whole };
    ChangeRecord recordOf(Entry& entry, Recording recording);
    // The one place a job's or a file's state changes (core/state_change.h),
    // keeping the job's counts of its files by state.
    void changeFile(Entry& entry, std::size_t index, FileState state, Recording recording = Recording::Line);
    // A file's whole value in its place (index is the job's next file for a
    // file planned now), keeping the job's counts.
    void placeFile(Entry& entry, std::size_t index, PlannedFile value);
    static FileTally& tallyOf(const Entry& entry);
    void changeJob(Entry& entry, JobStatus status, Recording recording = Recording::Line);
    // A file's whole value changed (planned, reserved, ended), or the job's
    // values other than its files (planned, its cluster's ids).
    void recordFile(Entry& entry, std::size_t index);
    void recordJob(Entry& entry);
    // The job's whole state in place of its record: it ended or was left.
    void recordWhole(Entry& entry);
    void journalFailed(const std::string& id, const std::string& message);
    int runningConversions() const;
    int filesAtOnce(const Job& job) const;

    std::shared_ptr<Mailbox> m_mailbox;
    JobListener& m_listener;
    std::shared_ptr<Executor> m_executor;
    std::shared_ptr<BatchExecutor> m_batch;
    JobJournal* m_journal = nullptr;
    std::function<void(const std::string&, bool)> m_commandFinished;
    std::optional<int> m_limit = 1;
    StallSettings m_stall;
    std::shared_ptr<const SummaryProbe> m_probe;
    std::atomic<int> m_journalReports{0}; // posted from the journal's writer, not handled yet
    // No job is left: the journal's writer catching up is then the last thing
    // the idle queue waits for, and it wakes the main thread to see it.
    std::shared_ptr<std::atomic<bool>> m_noJobs = std::make_shared<std::atomic<bool>>(true);
    bool m_paused = false;
    std::vector<std::unique_ptr<Entry>> m_entries; // in the order they were added
    std::vector<std::unique_ptr<Running>> m_running;
    ThroughputMeter m_meter;                                       // the running conversions' rates, for the estimate
    std::map<std::string, std::unique_ptr<HeldFolder>> m_previews; // finished previews by folder
};

// "20250131-140509-3fa2": sorts by time, unique across Ondrels.
std::string newJobId();

} // namespace ondrel
