// Runs one command line through /bin/sh, the only way Ondrel starts outside
// programs. Each command gets its own process group so that Stop can end
// exactly the engine Ondrel started and nothing else.
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <sys/types.h>

namespace ondrel {

struct ShellResult {
    bool started = false;
    int exitStatus = -1; // the shell's exit status; -1 when it did not exit normally
    int signal = 0;      // the signal that ended it, or 0
    std::string output;  // standard output, as bytes

    bool succeeded() const { return started && exitStatus == 0; }
};

// Where a running command publishes its process group, for Stop to reach.
class ProcessGroupSlot {
  public:
    void publish(pid_t group) { m_group.store(group); }
    void clear() { m_group.store(0); }
    // Sends SIGKILL to the published group, if any. Safe from any thread.
    bool killGroup();

  private:
    std::atomic<pid_t> m_group{0};
};

struct ShellOptions {
    std::string workingDirectory; // empty: inherit
    ProcessGroupSlot* groupSlot = nullptr;
};

class ShellRunner {
  public:
    // The task form: blocks until the command ends, returns its output and status.
    static ShellResult run(const std::string& commandLine, const ShellOptions& options = {});

    // The probe form: the output, or nothing when the command failed.
    static std::optional<std::string> probe(const std::string& commandLine);

    // The detached form: started and not waited for (the child is reaped).
    static bool launchDetached(const std::string& commandLine);
};

} // namespace ondrel
