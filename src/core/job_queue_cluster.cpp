// The queue's side of a job handed to a cluster: the ids the batch system
// gave it, a join's joined file planned there, and letting the job go on
// there when this Ondrel ends.
#include "core/job_queue.h"

#include "core/job_journal.h"
#include "core/job_queue_internal.h"

#include <algorithm>

namespace ondrel {

void JobQueue::submitted(const std::string& id, const std::string& batchJob, const std::string& joinBatchJob)
{
    Entry* entry = entryOf(id);
    if (!entry) return;
    entry->job.batchJob = batchJob;
    entry->job.joinBatchJob = joinBatchJob;
    recordJob(*entry);
}

void JobQueue::runnerEnded(const std::string& id)
{
    Entry* entry = entryOf(id);
    if (!entry) return;
    entry->runner->ended();
    finishIfDone(id);
}

void JobQueue::leave(const std::string& id)
{
    const auto at = std::find_if(m_entries.begin(), m_entries.end(), [&](const auto& e) { return e->job.id == id; });
    if (at == m_entries.end()) return;
    Entry& entry = **at;
    entry.runner->leave(entry.job);
    std::erase_if(m_running, [&](const auto& r) { return r->jobId == id; });
    if (m_entries.size() == 1) *m_noJobs = true;
    // The journal keeps the job as it runs there; this Ondrel reports it
    // interrupted, which the journal does not hear of.
    if (entry.journaled) {
        recordWhole(entry);
        m_journal->release(id);
        entry.journaled = false;
    }
    for (std::size_t i = 0; i < entry.job.files.size(); ++i)
        if (!entry.job.files[i].isFinished()) changeFile(entry, i, FileState::Interrupted);
    changeJob(entry, JobStatus::Interrupted);
    const Job ended = std::move(entry.job);
    m_entries.erase(at);
    m_listener.jobEnded(ended);
}

void JobQueue::leaveClusterJobs()
{
    std::vector<std::string> ids;
    for (const auto& entry : m_entries)
        if (!entry->stopRequested && entry->runner->canBeLeft(entry->job)) ids.push_back(entry->job.id);
    for (const auto& id : ids)
        leave(id);
}

} // namespace ondrel
