// Output names held for a job: the name is taken with O_EXCL when the file is
// planned, so that no other file of this job, no other job and no other Ondrel
// writes there; and only the very file the job made there is ever removed.
#pragma once

#include "core/job.h"

#include <optional>
#include <string>

namespace ondrel {

struct Reservation {
    std::string path;
    FileIdentity identity;
    std::string failure; // why no name could be held, in the product's words
};

// The wanted name, or the next free "-OD01" style name after it, made as an
// empty file of ours.
Reservation reserveOutput(const std::string& wanted);

// The identity of what is at path now, without following a link.
std::optional<FileIdentity> identityAt(const std::string& path);

// Removes path only while it is still the file the job made. True when it was removed.
bool removeIfOurs(const std::string& path, const FileIdentity& identity);

} // namespace ondrel
