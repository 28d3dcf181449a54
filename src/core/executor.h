// The seam between the queue and whatever runs a planned file's command lines:
// local processes today, a cluster's batch system later. Nothing but the
// executor knows where the commands run; planning, the queue and the window
// only hand over command lines and hear back.
#pragma once

#include "families/run_types.h"
#include "process/progress.h"
#include "process/shell_runner.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ondrel {

struct ExecutionRequest {
    std::vector<std::string> commandLines; // run in order; a failing one ends the file
    std::string workFolder;                // their working directory, holding OD.log
    // How long the engine may report nothing before the file counts as
    // stalled; zero: never.
    std::chrono::seconds stallLimit{0};
    bool failWhenStalled = false; // a stalled file is ended and fails
};

struct ExecutionOutcome {
    bool ok = false;
    int exitStatus = 0;
    bool stopped = false;
    bool stalled = false;                  // ended because it stalled
    std::vector<std::string> engineErrors; // the engine's last words when it failed
    bool sourceEndedEarly = false;         // the engine found the source's data ending before its index said
};

// Hears of one file's commands, on the executor's thread.
class ExecutionListener {
  public:
    virtual ~ExecutionListener() = default;
    virtual void commandStarting(std::size_t /*index*/) {}
    // After each command, while its log is still in the work folder.
    virtual void commandEnded(std::size_t /*index*/, bool /*ok*/) {}
    virtual void stalled(bool /*stalledNow*/) {}
    // The newest status update of the running command's log, read as it grows.
    virtual void progress(std::size_t /*index*/, const ProgressReading& /*reading*/) {}
};

class Executor {
  public:
    virtual ~Executor() = default;
    // Runs the commands on the calling thread and returns when they have
    // ended; control stops, pauses and resumes them from any thread.
    virtual ExecutionOutcome run(const ExecutionRequest& request, ChildControl& control,
                                 ExecutionListener& listener) = 0;
};

// Runs the commands as local processes, each in its own stoppable group.
class LocalExecutor final : public Executor {
  public:
    ExecutionOutcome run(const ExecutionRequest& request, ChildControl& control, ExecutionListener& listener) override;
};

struct Job;
struct PlannedFile;
struct EndedFile;

// What a batch system is told while it runs a job's files, from any thread.
class BatchControl {
  public:
    std::atomic<bool> cancel{false}; // Stop: the job's files are cancelled there
    std::atomic<bool> leave{false};  // Ondrel quits: they go on without it

    // The ids the batch system gave the job (empty when it took none), told
    // here as well as to the listener: an Ondrel letting the job go may not
    // have heard yet, and must still write down what runs there. The first
    // word counts.
    void settleSubmission(std::string batchJob, std::string joinBatchJob)
    {
        {
            const std::lock_guard lock{m_mutex};
            if (m_submission) return;
            m_submission.emplace(std::move(batchJob), std::move(joinBatchJob));
        }
        m_settled.notify_all();
    }
    // The job's ids once the submission is settled; nothing when the limit comes first.
    std::optional<std::pair<std::string, std::string>> awaitSubmission(std::chrono::milliseconds limit)
    {
        std::unique_lock lock{m_mutex};
        m_settled.wait_for(lock, limit, [this] { return m_submission.has_value(); });
        return m_submission;
    }

  private:
    std::mutex m_mutex;
    std::condition_variable m_settled;
    std::optional<std::pair<std::string, std::string>> m_submission;
};

// Hears of a job's files as the batch system runs them, on the follower's thread.
class BatchListener {
  public:
    virtual ~BatchListener() = default;
    // The job array of the files, and the job joining them afterwards when the job is a join.
    virtual void submitted(const std::string& /*batchJob*/, const std::string& /*joinBatchJob*/) {}
    // A join's joined file as its node planned it, before converting it.
    virtual void joinedFilePlanned(std::size_t /*index*/, const PlannedFile& /*plan*/) {}
    virtual void fileStarted(std::size_t /*index*/) {}
    virtual void passStarting(std::size_t /*index*/, std::size_t /*pass*/) {}
    virtual void passEnded(std::size_t /*index*/, std::size_t /*pass*/) {}
    // The newest status update of a running pass's log on the shared storage.
    virtual void progress(std::size_t /*index*/, std::size_t /*pass*/, const ProgressReading& /*reading*/) {}
    // How the file ended there (converted, failed, stopped or interrupted) and
    // its values as its node left them, with the engine's words or the batch
    // system's reason.
    virtual void fileEnded(std::size_t /*index*/, const EndedFile& /*ended*/) {}
};

// Hands a whole planned job to a batch system, which runs every file on a
// node of its own, and follows it there until each file handed over has ended.
class BatchExecutor {
  public:
    virtual ~BatchExecutor() = default;
    // Why the request cannot run there (a path the nodes cannot reach), or nothing.
    virtual std::optional<std::string> refusal(const RunRequest& request) const = 0;
    // Where the job keeps the files its nodes read and write.
    virtual std::string jobFolder(const RunRequest& request, const std::string& jobId) const = 0;
    // Submits the job's pending files unless job.batchJob names a submission
    // already, then follows them on the calling thread. Returns when every
    // file handed over has ended, or at once after control.leave.
    virtual void run(const Job& job, BatchControl& control, BatchListener& listener) = 0;
};

} // namespace ondrel
