// The seam between the queue and whatever runs a planned file's command lines:
// local processes today, a cluster's batch system later. Nothing but the
// executor knows where the commands run; planning, the queue and the window
// only hand over command lines and hear back.
#pragma once

#include "process/shell_runner.h"

#include <chrono>
#include <string>
#include <vector>

namespace ondrel {

struct ExecutionRequest {
    std::vector<std::string> commandLines; // run in order; a failing one ends the file
    std::string workFolder;                // their working directory, holding OD.log
    // How long the engine may report nothing before the file counts as
    // stalled; zero: never.
    std::chrono::seconds stallLimit{0};
    bool failWhenStalled = false; // a stalled file is ended and fails
};

struct ExecutionOutcome {
    bool ok = false;
    int exitStatus = 0;
    bool stopped = false;
    bool stalled = false;                  // ended because it stalled
    std::vector<std::string> engineErrors; // the engine's last words when it failed
};

// Hears of one file's commands, on the executor's thread.
class ExecutionListener {
  public:
    virtual ~ExecutionListener() = default;
    virtual void commandStarting(std::size_t /*index*/) {}
    // After each command, while its log is still in the work folder.
    virtual void commandEnded(std::size_t /*index*/, bool /*ok*/) {}
    virtual void stalled(bool /*stalledNow*/) {}
};

class Executor {
  public:
    virtual ~Executor() = default;
    // Runs the commands on the calling thread and returns when they have
    // ended; control stops, pauses and resumes them from any thread.
    virtual ExecutionOutcome run(const ExecutionRequest& request, ChildControl& control,
                                 ExecutionListener& listener) = 0;
};

// Runs the commands as local processes, each in its own stoppable group.
class LocalExecutor final : public Executor {
  public:
    ExecutionOutcome run(const ExecutionRequest& request, ChildControl& control, ExecutionListener& listener) override;
};

} // namespace ondrel
