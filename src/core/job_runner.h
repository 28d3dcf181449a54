// How one job of the queue runs: each file here through the executor, in a
// place the queue gives it, or the whole job handed to a batch system and
// followed there. The queue keeps the jobs, their states, the journal and the
// listener; a runner only starts, stops, pauses or lets go of what runs, and
// tells the queue what happened, on the main thread.
#pragma once

#include "core/executor.h"
#include "core/file_execution.h"
#include "core/job.h"
#include "core/worker_mailbox.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace ondrel {

class SummaryProbe;

// What a runner tells the queue of a job's files, on the main thread.
class RunnerEvents {
  public:
    // A batch system started the file on a node.
    virtual void fileStartedThere(const std::string& id, std::size_t index) = 0;
    virtual void passStarting(const std::string& id, std::size_t index, std::size_t pass) = 0;
    virtual void passEnded(const std::string& id, std::size_t index, std::size_t pass) = 0;
    virtual void progressRead(const std::string& id, std::size_t index, std::size_t pass,
                              const ProgressReading& reading) = 0;
    virtual void stalled(const std::string& id, std::size_t index, bool stalledNow) = 0;
    virtual void partFileMade(const std::string& id, std::size_t index, const std::string& path,
                              const FileIdentity& identity) = 0;
    // Only the checks after the file's commands are left.
    virtual void engineDone(const std::string& id, std::size_t index) = 0;
    virtual void fileFinished(const std::string& id, std::size_t index, EndedFile ended) = 0;
    // The batch system's ids of the job's array and of the job joining its parts.
    virtual void submitted(const std::string& id, const std::string& batchJob, const std::string& joinBatchJob) = 0;
    // A join's joined file as its node planned it.
    virtual void joinedFilePlanned(const std::string& id, std::size_t index, PlannedFile plan) = 0;
    // The runner follows none of the job's files any more.
    virtual void runnerEnded(const std::string& id) = 0;

  protected:
    ~RunnerEvents() = default;
};

// What a file run here needs of the queue's settings when it starts.
struct LocalFileSettings {
    StallSettings stall;
    std::shared_ptr<const SummaryProbe> probe;
    std::function<void(const std::string& workFolder, bool twoPass)> commandFinished;
};

class JobRunner {
  public:
    virtual ~JobRunner() = default;

    // The job's files wait for this computer's places, and the queue starts
    // them one by one (startFile); otherwise the whole job goes once it is
    // planned (startJob) and none of its files takes a place.
    virtual bool takesPlaces() const = 0;
    virtual void startFile(Job& job, std::size_t index, const LocalFileSettings& settings) = 0;
    virtual void startJob(const Job& job) = 0;
    // Its files are out of the queue's hands: their ends come from the runner,
    // which has not ended yet.
    virtual bool following() const = 0;
    // What the runner told with RunnerEvents::runnerEnded reached the queue.
    virtual void ended() = 0;
    // The whole job was handed over (startJob), so a Stop cannot take back a
    // file not started: the runner tells how each ends.
    virtual bool handedOver() const = 0;
    // One file can be stopped or passed over on its own.
    virtual bool stopsFilesOneByOne() const = 0;

    // The user's Stop, or one from outside that cannot leave the job running.
    virtual void stop() = 0;
    // A running file's engine stops.
    virtual void stopFile(std::size_t index) = 0;
    // The queue has taken the file's end: nothing of it is left to control.
    virtual void fileEnded(std::size_t index) = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;

    // The job goes on without this Ondrel and is followed at the next start.
    // Leaving it takes in the ids of a submission still on its way to the
    // queue, so the journal names what runs there.
    virtual bool canBeLeft(const Job& job) const = 0;
    virtual void leave(Job& job) = 0;
    // The queue ends: what runs here is killed, what goes on without Ondrel
    // is left, as leave does.
    virtual void abandon(Job& job) = 0;
    // After abandon: the job still runs somewhere, and its journal says so.
    virtual bool goesOnAfterQueue(const Job& job) const = 0;
};

// Each file through the executor, as local processes (or the executor's stand-in).
class LocalRunner final : public JobRunner {
  public:
    LocalRunner(std::shared_ptr<WorkerMailbox> box, RunnerEvents& events, std::shared_ptr<Executor> executor);

    bool takesPlaces() const override { return true; }
    void startFile(Job& job, std::size_t index, const LocalFileSettings& settings) override;
    void startJob(const Job&) override {}
    bool following() const override { return false; }
    void ended() override {}
    bool handedOver() const override { return false; }
    bool stopsFilesOneByOne() const override { return true; }
    void stop() override;
    void stopFile(std::size_t index) override;
    void fileEnded(std::size_t index) override { m_controls.erase(index); }
    void pause() override;
    void resume() override;
    bool canBeLeft(const Job&) const override { return false; }
    void leave(Job&) override {}
    void abandon(Job&) override;
    bool goesOnAfterQueue(const Job&) const override { return false; }

  private:
    std::shared_ptr<WorkerMailbox> m_box;
    RunnerEvents& m_events;
    std::shared_ptr<Executor> m_executor;
    // The engines of the files running now.
    std::map<std::size_t, std::shared_ptr<ChildControl>> m_controls;
    bool m_stopped = false;
    bool m_paused = false;
};

// The whole job to the batch executor, which runs it on the cluster's nodes
// and follows it until each file handed over has ended.
class BatchRunner final : public JobRunner {
  public:
    BatchRunner(std::shared_ptr<WorkerMailbox> box, RunnerEvents& events, std::shared_ptr<BatchExecutor> batch);

    bool takesPlaces() const override { return false; }
    void startFile(Job&, std::size_t, const LocalFileSettings&) override {}
    void startJob(const Job& job) override;
    bool following() const override { return m_following; }
    void ended() override { m_following = false; }
    bool handedOver() const override { return m_submitted; }
    bool stopsFilesOneByOne() const override { return false; }
    // A file waiting there may be starting on its node this moment, so the
    // Stop cancels there and the follower hears how each task ended.
    void stop() override { m_control->cancel = true; }
    void stopFile(std::size_t) override {}
    void fileEnded(std::size_t) override {}
    // The nodes' engines are not held.
    void pause() override {}
    void resume() override {}
    bool canBeLeft(const Job& job) const override { return m_submitted && job.goesOnWithoutOndrel(); }
    void leave(Job& job) override;
    void abandon(Job& job) override;
    bool goesOnAfterQueue(const Job& job) const override
    {
        return m_submitted && !job.batchJob.empty() && job.goesOnWithoutOndrel();
    }

  private:
    void takeSubmission(Job& job);

    std::shared_ptr<WorkerMailbox> m_box;
    RunnerEvents& m_events;
    std::shared_ptr<BatchExecutor> m_batch;
    std::shared_ptr<BatchControl> m_control = std::make_shared<BatchControl>();
    bool m_submitted = false;
    bool m_following = false;
};

} // namespace ondrel
