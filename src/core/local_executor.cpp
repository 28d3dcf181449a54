#include "core/executor.h"

#include "external/private_files.h"
#include "process/progress.h"

#include <fmt/format.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace ondrel {
namespace {

using Clock = std::chrono::steady_clock;

// Less room than one pass's statistics and log need.
bool hasNoSpaceLeft(const std::string& folder)
{
    constexpr unsigned long long kRoomNeeded = 1024 * 1024;
    struct statvfs space {};
    return statvfs(folder.c_str(), &space) == 0 &&
           static_cast<unsigned long long>(space.f_bavail) * space.f_frsize < kRoomNeeded;
}

long long sizeOf(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : -1;
}

// Watches the log grow while a command runs: an engine that writes nothing
// for the stall limit (paused time not counted) has stalled. What it writes
// is read here, on the thread that runs the command, now and then as the log
// grows, so that nobody else reads the log.
class LogWatch {
  public:
    LogWatch(const ExecutionRequest& request, std::size_t index, const std::string& log, ChildControl& control,
             ExecutionListener& listener)
        : m_request(request), m_index(index), m_log(log), m_control(control), m_listener(listener),
          m_lastChange(Clock::now())
    {
    }

    // False when the command must end now.
    bool keepRunning()
    {
        const auto now = Clock::now();
        const long long size = sizeOf(m_log);
        m_unread = m_unread || size != m_size;
        if (m_unread && size > 0 && now - m_lastReading >= kReadingInterval) {
            m_unread = false;
            m_lastReading = now;
            m_listener.progress(m_index, readProgressLog(m_log));
        }
        if (m_control.isPaused() || size != m_size) {
            m_size = size;
            m_lastChange = now;
            if (m_stalled) {
                m_stalled = false;
                m_listener.stalled(false);
            }
            return true;
        }
        if (m_request.stallLimit.count() <= 0 || m_stalled || now - m_lastChange < m_request.stallLimit) return true;
        m_stalled = true;
        m_listener.stalled(true);
        if (!m_request.failWhenStalled) return true;
        m_endedStalled = true;
        return false;
    }
    bool endedStalled() const { return m_endedStalled; }

  private:
    // Often enough for a progress bar redrawn every second.
    static constexpr auto kReadingInterval = std::chrono::milliseconds{500};

    const ExecutionRequest& m_request;
    std::size_t m_index;
    std::string m_log;
    ChildControl& m_control;
    ExecutionListener& m_listener;
    long long m_size = -1;
    Clock::time_point m_lastChange;
    Clock::time_point m_lastReading{};
    bool m_unread = false; // the log grew since it was last read
    bool m_stalled = false;
    bool m_endedStalled = false;
};

} // namespace

ExecutionOutcome LocalExecutor::run(const ExecutionRequest& request, ChildControl& control, ExecutionListener& listener)
{
    ExecutionOutcome outcome;
    outcome.ok = true;
    const std::string log = request.workFolder + "/OD.log";
    for (std::size_t i = 0; i < request.commandLines.size() && outcome.ok; ++i) {
        // A Stop that came between two commands must not start the next one.
        if (control.stopRequested()) {
            outcome.ok = false;
            outcome.stopped = true;
            outcome.exitStatus = -1;
            break;
        }
        // The command appends to the log by name: what it finds there is a file this run made.
        if (!makeFreshFile(log)) {
            outcome.ok = false;
            outcome.exitStatus = -1;
            outcome.engineErrors = {"Ondrel could not make its log file " + log + "."};
            break;
        }
        listener.commandStarting(i);
        LogWatch watch{request, i, log, control, listener};
        ShellOptions options;
        options.workingDirectory = request.workFolder;
        options.control = &control;
        options.engineInput = true;
        options.keepRunning = [&watch] { return watch.keepRunning(); };
        const ShellResult shell = ShellRunner::run(request.commandLines[i], options);
        outcome.ok = shell.succeeded();
        outcome.exitStatus = shell.exitStatus;
        outcome.stopped = shell.stopped;
        if (watch.endedStalled()) {
            outcome.stalled = true;
            outcome.engineErrors = {fmt::format("The engine reported no progress for {} seconds; Ondrel ended it.",
                                                request.stallLimit.count())};
        } else if (!outcome.ok) {
            outcome.engineErrors = engineErrorLines(readWholeFile(log));
            // The engine's own words may be cut off with the log, since the log
            // lives in the folder that has run out of space.
            if (hasNoSpaceLeft(request.workFolder))
                outcome.engineErrors.insert(outcome.engineErrors.begin(),
                                            "The temporary folder " + request.workFolder +
                                                " is full, so the engine could not write its files there.");
        }
        if (outcome.ok && sourceEndsEarly(readWholeFile(log))) outcome.sourceEndedEarly = true;
        listener.commandEnded(i, outcome.ok);
        unlink(log.c_str());
    }
    return outcome;
}

} // namespace ondrel
