// One planned file converted on a cluster's node: the plan read from the
// job's shared folder, the file's commands run here as they would run at
// home, its output checked and followed up (DVD authoring, the source's
// dates) here too, and its outcome left beside the plan.
#pragma once

#include <atomic>
#include <string>

namespace ondrel {

// Converts the file at index of the job planned in jobFolder. Its status and
// outcome files tell Ondrel how it goes; a Stop comes as stopNow turning
// true. Returns the exit status for the batch system: 0 only when the file
// converted, so work that depends on it runs only then.
int convertPlannedFileHere(const std::string& jobFolder, std::size_t index, const std::atomic<bool>& stopNow);

} // namespace ondrel
