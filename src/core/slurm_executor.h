// Hands a planned job to a Slurm cluster as one job array, one task per file,
// each task running that file through ondrel-cli on its node, and follows the
// tasks from their status and outcome files and from squeue. The cluster is
// found as Slurm's own commands find it (SLURM_CONF included). Accounting is
// not needed: a task Slurm ended is told by the state squeue shows for it.
#pragma once

#include "core/executor.h"
#include "core/job.h"

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace ondrel {

class SlurmExecutor final : public BatchExecutor {
  public:
    // nodeProgram is the ondrel-cli the nodes run; by default the one beside
    // this program.
    explicit SlurmExecutor(std::string nodeProgram = defaultNodeProgram());
    static std::string defaultNodeProgram();

    std::optional<std::string> refusal(const RunRequest& request) const override;
    std::string jobFolder(const RunRequest& request, const std::string& jobId) const override;
    void run(const Job& job, BatchControl& control, BatchListener& listener) override;

  private:
    std::string m_nodeProgram;
    std::chrono::milliseconds m_interval{500};
};

// One task as squeue shows it.
struct SlurmTask {
    std::string state;  // "PENDING", "RUNNING", "TIMEOUT", ...
    std::string reason; // "None" when there is none
};

// squeue's "%K|%T|%r" lines, by array index.
std::map<std::size_t, SlurmTask> parseSlurmTasks(const std::string& squeueOutput);
// The task will not run any further.
bool slurmTaskEnded(const SlurmTask& task);

// A file whose task ended without Ondrel's outcome, or that Ondrel's node
// left stopped (stoppedOnNode): what Slurm did to it is the reason, and it
// never counts as converted. logTail is what the task printed (its last lines).
EndedFile endedBySlurm(PlannedFile file, const SlurmTask& task, bool cancelAsked, bool stoppedOnNode,
                       const std::string& logTail);

// The extra sbatch options as separate words; quotes group words, nothing
// else in them means anything.
std::vector<std::string> sbatchWords(const std::string& options);

} // namespace ondrel
