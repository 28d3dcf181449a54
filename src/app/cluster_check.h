// Check Cluster: whether this computer can hand jobs to the Slurm cluster the
// preferences describe. Each line is one finding, in the order they are asked.
#pragma once

#include "families/run_types.h"

#include <string>
#include <vector>

namespace ondrel {

struct ClusterFinding {
    bool ok = false; // false: what would stop a job, or what to make sure of
    std::string text;
};

// Is sbatch found, does the partition exist, is the shared folder shared; and
// where ondrel-cli must be on every node. Asks Slurm with time limits.
std::vector<ClusterFinding> checkCluster(const ClusterSettings& cluster);

} // namespace ondrel
