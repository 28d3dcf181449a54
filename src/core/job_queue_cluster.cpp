#include "core/job_queue.h"

#include "core/job_queue_internal.h"
#include "core/job_journal.h"
#include "output/join.h"

#include <algorithm>

namespace ondrel {

void JobQueue::startBatch(Entry& entry, Job handedOver)
{
    entry.submitted = true;
    entry.following = true;
    const std::string id = entry.job.id;

    class Relay final : public BatchListener {
      public:
        Relay(JobQueue& queue, std::shared_ptr<Mailbox> box, std::string id)
            : m_queue(queue), m_box(std::move(box)), m_id(std::move(id))
        {
        }
        void submitted(const std::string& batchJob, const std::string& joinBatchJob) override
        {
            post([batchJob, joinBatchJob](JobQueue& queue, const std::string& id) {
                if (Entry* entry = queue.entryOf(id)) {
                    entry->job.batchJob = batchJob;
                    entry->job.joinBatchJob = joinBatchJob;
                    queue.recordJob(*entry);
                }
            });
        }
        void joinedFilePlanned(std::size_t index, const PlannedFile& plan) override
        {
            post([index, plan](JobQueue& queue, const std::string& id) { queue.joinedFilePlanned(id, index, plan); });
        }
        void fileStarted(std::size_t index) override
        {
            post([index](JobQueue& queue, const std::string& id) { queue.batchFileStarted(id, index); });
        }
        void passStarting(std::size_t index, std::size_t pass) override
        {
            post([index, pass](JobQueue& queue, const std::string& id) {
                if (queue.entryOf(id)) queue.passStarting(id, index, pass);
            });
        }
        void passEnded(std::size_t index, std::size_t pass) override
        {
            post([index, pass](JobQueue& queue, const std::string& id) {
                const Entry* entry = queue.entryOf(id);
                if (!entry || pass >= entry->job.files[index].passes.size()) return;
                queue.passEnded(id, index, pass, entry->job.files[index].passes[pass].progressAfter);
            });
        }
        void progress(std::size_t index, std::size_t pass, const ProgressReading& reading) override
        {
            post([index, pass, reading](JobQueue& queue, const std::string& id) {
                queue.progressRead(id, index, pass, reading);
            });
        }
        void fileEnded(std::size_t index, const PlannedFile& result) override
        {
            post([index, result](JobQueue& queue, const std::string& id) { queue.batchFileEnded(id, index, result); });
        }

      private:
        void post(std::function<void(JobQueue&, const std::string&)> work)
        {
            m_box->post([box = m_box, &queue = m_queue, id = m_id, work = std::move(work)] {
                if (box->isOpen()) work(queue, id);
            });
        }
        JobQueue& m_queue;
        std::shared_ptr<Mailbox> m_box;
        std::string m_id;
    };

    Mailbox::spawn(m_mailbox,
                   [box = m_mailbox, this, id, job = std::move(handedOver), control = entry.batch, batch = m_batch] {
                       Relay relay{*this, box, id};
                       batch->run(job, *control, relay);
                       box->post([box, this, id] {
                           if (box->isOpen()) batchEnded(id);
                       });
                   });
}

void JobQueue::batchFileStarted(const std::string& id, std::size_t index)
{
    Entry* entry = entryOf(id);
    if (!entry || index >= entry->job.files.size() || entry->job.files[index].state != FileState::Pending) return;
    Job& job = entry->job;
    changeFile(*entry, index, FileState::Running);
    changeJob(*entry, JobStatus::Running);
    auto running = std::make_unique<Running>();
    running->jobId = id;
    running->index = index;
    running->onCluster = true;
    m_running.push_back(std::move(running));
    m_listener.fileStarting(job, job.files[index]);
}

void JobQueue::batchFileEnded(const std::string& id, std::size_t index, PlannedFile result)
{
    const Entry* entry = entryOf(id);
    // A file the Stop gave up already keeps what the Stop made of it.
    if (!entry || index >= entry->job.files.size() || entry->job.files[index].isFinished()) return;
    fileFinished(id, index, std::move(result));
}

void JobQueue::batchEnded(const std::string& id)
{
    Entry* entry = entryOf(id);
    if (!entry) return;
    entry->following = false;
    finishIfDone(id);
}

void JobQueue::leaveToCluster(const std::string& id)
{
    const auto at = std::find_if(m_entries.begin(), m_entries.end(), [&](const auto& e) { return e->job.id == id; });
    if (at == m_entries.end()) return;
    Entry& entry = **at;
    entry.batch->leave = true;
    std::erase_if(m_running, [&](const auto& r) { return r->jobId == id; });
    // The journal keeps the job as it runs there; this Ondrel reports it interrupted.
    if (entry.journaled) {
        recordWhole(entry);
        m_journal->release(id);
    }
    Job ended = std::move(entry.job);
    setStatus(ended, JobStatus::Interrupted);
    for (PlannedFile& file : ended.files)
        if (!file.isFinished()) setState(file, FileState::Interrupted);
    m_entries.erase(at);
    m_listener.jobEnded(ended);
}

void JobQueue::leaveClusterJobs()
{
    std::vector<std::string> ids;
    for (const auto& entry : m_entries)
        if (entry->batch && entry->submitted && !entry->stopRequested && entry->job.goesOnWithoutOndrel())
            ids.push_back(entry->job.id);
    for (const auto& id : ids)
        leaveToCluster(id);
}

} // namespace ondrel
