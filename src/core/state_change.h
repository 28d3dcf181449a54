// The one place a job's or a file's state changes, for the queue and for
// the work that changes jobs outside one (the journal's recovery at start,
// the engine check's own run): each change is stamped with the time it was
// made and handed, as the journal writes it, to whoever records it.
#pragma once

#include "core/job.h"
#include "core/job_document.h"

#include <cstddef>
#include <functional>

namespace ondrel {

// Takes each change once it is stamped. None where the job is written down
// whole afterwards (recovery, a queue ending) or never (the engine check).
using ChangeRecord = std::function<void(JobChange&&)>;

// What a file's change hands on: its state, or its whole value when the
// change brought more than its state (planned, ended).
enum class Recorded { State, WholeFile };

void changeFile(Job& job, std::size_t index, FileState state, const ChangeRecord& record = {},
                Recorded what = Recorded::State);
// False, with nothing stamped or recorded, when the job has that status
// already: its stamp says when it last changed.
bool changeJob(Job& job, JobStatus status, const ChangeRecord& record = {});

} // namespace ondrel
