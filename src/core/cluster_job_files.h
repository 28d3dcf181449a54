// The files a job handed to a cluster keeps in its folder on shared storage:
// the plan every node reads (the job as the journal writes it), and per file
// a status the node updates as its passes go and the outcome it leaves at the
// end. The nodes run what the plan says, so the folder is the user's alone.
#pragma once

#include "core/job.h"

#include <optional>
#include <string>

namespace ondrel {

// The folder at path made for the user alone (mode 0700) when it is not
// there; why it cannot be used when it is a link, someone else's, or open to
// others' writing. Nothing when it is fit to hold commands a node runs.
std::optional<std::string> privateClusterFolderFault(const std::string& path);

// Where a job's cluster files go: <shared folder>/.ondrel-jobs, or without a
// shared folder a hidden ".ondrel-jobs" beside the outputs.
std::string clusterJobsFolder(const RunRequest& request);

// Why the nodes could not reach one of the request's files, or nothing.
std::optional<std::string> outsideSharedFolder(const RunRequest& request);

namespace cluster_files {

std::string planPath(const std::string& jobFolder);
std::string scriptPath(const std::string& jobFolder);
std::string outcomePath(const std::string& jobFolder, std::size_t index);
std::string statusPath(const std::string& jobFolder, std::size_t index);
// Slurm's own output of one task, with what went wrong before Ondrel ran.
std::string taskLogPath(const std::string& jobFolder, std::size_t index);
std::string joinedPlanPath(const std::string& jobFolder, std::size_t index);

// The engine a node runs: the installed one when the node has it at the
// same path, else "ffmpeg" on the node's PATH. Said in the plan.
inline constexpr const char* kEngineOnNode = "the installed engine, else ffmpeg on the node's PATH";

bool writePlan(const Job& job);
// The job a node was given; nothing, with the reason, when the folder or the
// plan is not the user's alone or the plan is no job.
std::optional<Job> readPlan(const std::string& jobFolder, std::string& fault);

struct TaskStatus {
    std::size_t pass = 0;
    bool inPass = false;
};
bool writeStatus(const std::string& jobFolder, std::size_t index, TaskStatus status);
std::optional<TaskStatus> readStatus(const std::string& jobFolder, std::size_t index);

// A join's joined file as its node planned it, once the parts were joined there.
bool writeJoinedPlan(const std::string& jobFolder, std::size_t index, const PlannedFile& plan);
std::optional<PlannedFile> readJoinedPlan(const std::string& jobFolder, std::size_t index);

bool writeOutcome(const std::string& jobFolder, std::size_t index, const EndedFile& ended);
std::optional<EndedFile> readOutcome(const std::string& jobFolder, std::size_t index);

} // namespace cluster_files
} // namespace ondrel
