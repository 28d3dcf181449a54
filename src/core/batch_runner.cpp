// A job handed whole to the batch executor: a follower thread submits it (or
// takes up its submission again) and carries what the batch system says of
// its files to the main thread.
#include "core/job_runner.h"

namespace ondrel {
namespace {

class BatchRelay final : public BatchListener {
  public:
    BatchRelay(std::shared_ptr<WorkerMailbox> box, RunnerEvents& events, std::string id)
        : m_box(std::move(box)), m_events(events), m_id(std::move(id))
    {
    }
    void submitted(const std::string& batchJob, const std::string& joinBatchJob) override
    {
        post([batchJob, joinBatchJob](RunnerEvents& events, const std::string& id) {
            events.submitted(id, batchJob, joinBatchJob);
        });
    }
    void joinedFilePlanned(std::size_t index, const PlannedFile& plan) override
    {
        post([index, plan](RunnerEvents& events, const std::string& id) { events.joinedFilePlanned(id, index, plan); });
    }
    void fileStarted(std::size_t index) override
    {
        post([index](RunnerEvents& events, const std::string& id) { events.fileStartedThere(id, index); });
    }
    void passStarting(std::size_t index, std::size_t pass) override
    {
        post([index, pass](RunnerEvents& events, const std::string& id) { events.passStarting(id, index, pass); });
    }
    void passEnded(std::size_t index, std::size_t pass) override
    {
        post([index, pass](RunnerEvents& events, const std::string& id) { events.passEnded(id, index, pass); });
    }
    void progress(std::size_t index, std::size_t pass, const ProgressReading& reading) override
    {
        post([index, pass, reading](RunnerEvents& events, const std::string& id) {
            events.progressRead(id, index, pass, reading);
        });
    }
    void fileEnded(std::size_t index, const EndedFile& ended) override
    {
        post([index, ended](RunnerEvents& events, const std::string& id) { events.fileFinished(id, index, ended); });
    }
    void followed()
    {
        post([](RunnerEvents& events, const std::string& id) { events.runnerEnded(id); });
    }

  private:
    // The events reach the queue only while it is there; the runner itself may be gone.
    void post(std::function<void(RunnerEvents&, const std::string&)> work)
    {
        m_box->post([box = m_box, &events = m_events, id = m_id, work = std::move(work)] {
            if (box->isOpen()) work(events, id);
        });
    }

    std::shared_ptr<WorkerMailbox> m_box;
    RunnerEvents& m_events;
    std::string m_id;
};

} // namespace

BatchRunner::BatchRunner(std::shared_ptr<WorkerMailbox> box, RunnerEvents& events,
                         std::shared_ptr<BatchExecutor> batch)
    : m_box(std::move(box)), m_events(events), m_batch(std::move(batch))
{
}

void BatchRunner::startJob(const Job& job)
{
    m_submitted = true;
    m_following = true;
    WorkerMailbox::spawn(m_box, [box = m_box, &events = m_events, job, control = m_control, batch = m_batch] {
        BatchRelay relay{box, events, job.id};
        batch->run(job, *control, relay);
        // A run that ended before submitting anything settles it as nothing.
        control->settleSubmission({}, {});
        relay.followed();
    });
}

void BatchRunner::leave(Job& job)
{
    takeSubmission(job);
    m_control->leave = true;
}

void BatchRunner::abandon(Job& job)
{
    // What runs on a cluster goes on there, its follower letting go at once;
    // what the next Ondrel could not take further is cancelled.
    if (job.goesOnWithoutOndrel())
        leave(job);
    else
        m_control->cancel = true;
}

void BatchRunner::takeSubmission(Job& job)
{
    if (!m_submitted || !job.batchJob.empty()) return;
    // sbatch is asked within its own time limits; this only outlasts them.
    constexpr std::chrono::minutes kSubmissionLimit{2};
    if (auto submission = m_control->awaitSubmission(kSubmissionLimit)) {
        job.batchJob = std::move(submission->first);
        job.joinBatchJob = std::move(submission->second);
    }
}

} // namespace ondrel
