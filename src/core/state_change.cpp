/*
 * Sets the state of a file or job and stamps the time, then passes the result to the record
 * callback if there is one; recording comes last so that it carries the new values.
 */
#include "core/state_change.h"

namespace ondrel {

void changeFile(Job& job, std::size_t index, FileState state, const ChangeRecord& record, Recorded what)
{
    PlannedFile& file = job.files[index];
    file.state = state;
    file.changedAt = millisecondsNow();
    if (!record) return;
    if (what == Recorded::WholeFile)
        record(FileChange{index, file});
    else
        record(fileStateOf(index, file));
}

bool changeJob(Job& job, JobStatus status, const ChangeRecord& record)
{
    if (job.status == status) return false;
    job.status = status;
    job.changedAt = millisecondsNow();
    if (record) record(jobStateOf(job));
    return true;
}

} // namespace ondrel
