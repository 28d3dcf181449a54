// Runs one command line through /bin/sh, the only way Ondrel starts outside
// programs. Every command runs in a process group of its own under a small
// keeper process: Stop, Pause and a time limit reach exactly the programs
// Ondrel started, and the keeper takes the whole group down when Ondrel itself
// ends, however it ends.
#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace ondrel {

struct ShellResult {
    bool started = false;
    int exitStatus = -1;   // the shell's exit status; -1 when it did not exit normally
    int signal = 0;        // the signal that ended it, or 0
    bool timedOut = false; // ended because it ran past its time limit
    bool stopped = false;  // ended, or never started, because it was stopped
    std::string output;    // standard output, as bytes

    bool succeeded() const { return started && exitStatus == 0 && !timedOut && !stopped; }
};

// Stops, pauses and resumes the commands running under it, from any thread.
// Once stopped it stays stopped: a command started under it later does not run.
class ChildControl {
  public:
    // Graceful: "q" on the engine's input, then SIGTERM, then SIGKILL, each
    // after a short grace.
    void stop();
    // SIGKILL at once.
    void kill();
    void pause();
    void resume();
    bool stopRequested() const;
    bool isPaused() const;

  private:
    friend class ShellRunner;
    struct Child {
        pid_t group;
        int input;
    };

    // False when the control was stopped before the command could start.
    bool attach(pid_t group, int inputFd);
    void detach(pid_t group);
    // Sends what a graceful stop needs by now to every command under it.
    void escalate(std::chrono::steady_clock::time_point now);
    void signalAll(int sig) const;

    mutable std::mutex m_mutex;
    std::vector<Child> m_children;
    bool m_stopped = false;
    bool m_paused = false;
    int m_stage = 0; // 0: not stopping, 1: asked to quit, 2: terminated, 3: killed
    std::chrono::steady_clock::time_point m_stopAt{};
};

struct ShellOptions {
    std::string workingDirectory; // empty: inherit
    ChildControl* control = nullptr;
    // A query (probe, identity question) ends after this long; nothing for
    // work that takes as long as it takes.
    std::optional<std::chrono::milliseconds> timeLimit{};
    // The engine reads "q" on its input; other commands get /dev/null.
    bool engineInput = false;
    // Asked every few hundred milliseconds while the command runs; false ends
    // the command at once.
    std::function<bool()> keepRunning{};
};

// How long a probe or an identity question may take before it counts as failed.
inline constexpr std::chrono::milliseconds kQueryTimeLimit{30000};

class ShellRunner {
  public:
    // Blocks until the command ends, returns its output and status.
    static ShellResult run(const std::string& commandLine, const ShellOptions& options = {});

    // A query: the output, or nothing when the command failed. Limited to
    // kQueryTimeLimit unless the options say otherwise.
    static std::optional<std::string> probe(const std::string& commandLine, ShellOptions options = {});

    // Ends every running query at once. Async-signal-safe: an interrupt
    // handler calls it, so that a query the main thread waits for cannot
    // hold up a Stop.
    static void killQueries();
};

} // namespace ondrel
