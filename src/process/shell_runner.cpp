#include "process/shell_runner.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace ondrel {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The graceful stop's steps: "q", then SIGTERM after this, then SIGKILL.
constexpr auto kTerminateAfter = 300ms;
constexpr auto kKillAfter = 700ms;
constexpr auto kTick = 100ms;

// The signal the keeper gets when the thread that started it, and so Ondrel, is gone.
constexpr int kOndrelGone = SIGUSR1;

// The process groups of running queries, for killQueries from a signal handler.
std::array<std::atomic<pid_t>, 64> g_queryGroups{};

class QueryRegistration {
  public:
    explicit QueryRegistration(pid_t group)
    {
        for (auto& slot : g_queryGroups) {
            pid_t expected = 0;
            if (slot.compare_exchange_strong(expected, group)) {
                m_slot = &slot;
                return;
            }
        }
    }
    ~QueryRegistration()
    {
        if (m_slot) m_slot->store(0);
    }
    QueryRegistration(const QueryRegistration&) = delete;
    QueryRegistration& operator=(const QueryRegistration&) = delete;

  private:
    std::atomic<pid_t>* m_slot = nullptr;
};

void killWholeGroup(int)
{
    ::kill(0, SIGKILL);
}

// Between fork and exec only async-signal-safe calls that change nothing in
// memory: the window calls this from threads, and the keeper starts it by vfork.
[[noreturn]] void runShell(const char* commandLine, const char* workdir)
{
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGTSTP, SIGCHLD, kOndrelGone})
        signal(sig, SIG_DFL);
    // The keeper killed outright takes its shell along.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (workdir && chdir(workdir) != 0) _exit(127);
    execl("/bin/sh", "sh", "-c", commandLine, static_cast<char*>(nullptr));
    _exit(127);
}

// The keeper leads the command's process group and waits for its shell. It
// outlives a terminate sent to the group, so the command's end is still
// reported; when Ondrel is gone it kills the whole group.
[[noreturn]] void runKeeper(const char* commandLine, const char* workdir, int inputFd, int outputFd, pid_t ondrel)
{
    setpgid(0, 0);
    struct sigaction gone {};
    gone.sa_handler = killWholeGroup;
    sigemptyset(&gone.sa_mask);
    sigaction(kOndrelGone, &gone, nullptr);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGTSTP})
        signal(sig, SIG_IGN);
    signal(SIGCHLD, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    prctl(PR_SET_PDEATHSIG, kOndrelGone);
    // Ondrel may have ended before the line above took effect.
    if (getppid() != ondrel) ::kill(0, SIGKILL);

    const int devNull = open("/dev/null", O_RDWR);
    dup2(inputFd >= 0 ? inputFd : devNull, STDIN_FILENO);
    dup2(outputFd >= 0 ? outputFd : devNull, STDOUT_FILENO);
    // Nothing else of Ondrel's stays open here: a pipe of another command held
    // by this keeper would keep that command's reader waiting.
    close_range(STDERR_FILENO + 1, ~0U, 0);

    // The keeper is a copy of all of Ondrel: a fork would copy its page tables
    // once more for a shell that replaces them at once, which costs more than
    // a short probe's own work. Until the exec the keeper only waits.
    const pid_t shell = vfork();
    if (shell == 0) runShell(commandLine, workdir);
    const int quiet = open("/dev/null", O_RDWR);
    dup2(quiet, STDIN_FILENO);
    dup2(quiet, STDOUT_FILENO);
    if (shell < 0) _exit(127);
    int status = 0;
    while (waitpid(shell, &status, 0) < 0 && errno == EINTR) {
    }
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
}

void decodeStatus(int status, ShellResult& result)
{
    if (WIFEXITED(status)) {
        const int code = WEXITSTATUS(status);
        // The keeper reports a shell ended by a signal as 128 + the signal.
        if (code > 128 && code < 128 + NSIG) result.signal = code - 128;
        result.exitStatus = code;
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
}

bool hasExited(pid_t pid)
{
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
}

} // namespace

void ChildControl::signalAll(int sig) const
{
    for (const Child& child : m_children)
        ::kill(-child.group, sig);
}

void ChildControl::stop()
{
    const std::lock_guard lock{m_mutex};
    if (m_stopped) return;
    m_stopped = true;
    m_stopAt = Clock::now();
    m_stage = 1;
    // A paused command must run again to hear the request.
    if (m_paused) signalAll(SIGCONT);
    m_paused = false;
    for (const Child& child : m_children) {
        if (child.input < 0) continue;
        const char quit = 'q';
        [[maybe_unused]] const ssize_t ignored = send(child.input, &quit, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    }
}

void ChildControl::kill()
{
    const std::lock_guard lock{m_mutex};
    m_stopped = true;
    m_stage = 3;
    signalAll(SIGKILL);
}

void ChildControl::pause()
{
    const std::lock_guard lock{m_mutex};
    if (m_paused || m_stopped) return;
    m_paused = true;
    signalAll(SIGSTOP);
    // The keepers themselves keep running, so they still hear of Ondrel's end.
    for (const Child& child : m_children)
        ::kill(child.group, SIGCONT);
}

void ChildControl::resume()
{
    const std::lock_guard lock{m_mutex};
    if (!m_paused) return;
    m_paused = false;
    signalAll(SIGCONT);
}

bool ChildControl::stopRequested() const
{
    const std::lock_guard lock{m_mutex};
    return m_stopped;
}

bool ChildControl::isPaused() const
{
    const std::lock_guard lock{m_mutex};
    return m_paused;
}

bool ChildControl::attach(pid_t group, int inputFd)
{
    const std::lock_guard lock{m_mutex};
    if (m_stopped) return false;
    m_children.push_back({group, inputFd});
    if (m_paused) {
        ::kill(-group, SIGSTOP);
        ::kill(group, SIGCONT);
    }
    return true;
}

void ChildControl::detach(pid_t group)
{
    const std::lock_guard lock{m_mutex};
    std::erase_if(m_children, [group](const Child& child) { return child.group == group; });
}

void ChildControl::escalate(Clock::time_point now)
{
    const std::lock_guard lock{m_mutex};
    if (m_stage == 1 && now - m_stopAt >= kTerminateAfter) {
        m_stage = 2;
        signalAll(SIGTERM);
    } else if (m_stage == 2 && now - m_stopAt >= kKillAfter) {
        m_stage = 3;
        signalAll(SIGKILL);
    }
}

ShellResult ShellRunner::run(const std::string& commandLine, const ShellOptions& options)
{
    ShellResult result;
    if (options.control && options.control->stopRequested()) {
        result.stopped = true;
        return result;
    }
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return result;
    // A socket, not a pipe: "q" sent after the engine ended must not raise SIGPIPE here.
    int in[2] = {-1, -1};
    if (options.engineInput && socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, in) != 0) {
        close(out[0]);
        close(out[1]);
        return result;
    }

    const char* workdir = options.workingDirectory.empty() ? nullptr : options.workingDirectory.c_str();
    const pid_t ondrel = getpid();
    const pid_t keeper = fork();
    if (keeper == 0) runKeeper(commandLine.c_str(), workdir, in[0], out[1], ondrel);
    close(out[1]);
    if (in[0] >= 0) close(in[0]);
    if (keeper < 0) {
        close(out[0]);
        if (in[1] >= 0) close(in[1]);
        return result;
    }
    result.started = true;
    // Set the group from this side as well, so a stop never misses a keeper
    // that has not run yet.
    setpgid(keeper, keeper);
    std::optional<QueryRegistration> query;
    if (options.timeLimit) query.emplace(keeper);
    if (options.control && !options.control->attach(keeper, in[1])) {
        result.stopped = true;
        ::kill(-keeper, SIGKILL);
    }

    const auto deadline = options.timeLimit ? Clock::now() + *options.timeLimit : Clock::time_point::max();
    // Readable once the keeper has ended, so its end is seen at once.
    const int exitFd = static_cast<int>(syscall(SYS_pidfd_open, keeper, 0));
    bool open = true;
    bool exited = false;
    char buffer[8192];
    while (open || !exited) {
        pollfd fds[2] = {{open ? out[0] : -1, POLLIN, 0}, {exited ? -1 : exitFd, POLLIN, 0}};
        const int ready = poll(fds, 2, static_cast<int>((exitFd < 0 && !open ? kTick / 4 : kTick).count()));
        if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
            const ssize_t n = read(out[0], buffer, sizeof buffer);
            if (n > 0) {
                result.output.append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                open = false;
            }
        }
        if (!exited && hasExited(keeper)) {
            exited = true;
            // Whatever the command left running in its group goes with it;
            // the keeper's pid stays reserved until it is reaped below.
            ::kill(-keeper, SIGKILL);
        }
        if (exited) continue;
        const auto now = Clock::now();
        if (options.control) options.control->escalate(now);
        if (now >= deadline && !result.timedOut) {
            result.timedOut = true;
            ::kill(-keeper, SIGKILL);
        }
        if (options.keepRunning && !options.keepRunning()) ::kill(-keeper, SIGKILL);
    }
    if (exitFd >= 0) close(exitFd);
    close(out[0]);
    if (options.control) {
        if (options.control->stopRequested()) result.stopped = true;
        options.control->detach(keeper);
    }
    if (in[1] >= 0) close(in[1]);
    query.reset();

    int status = 0;
    while (waitpid(keeper, &status, 0) < 0 && errno == EINTR) {
    }
    decodeStatus(status, result);
    return result;
}

std::optional<std::string> ShellRunner::probe(const std::string& commandLine, ShellOptions options)
{
    if (!options.timeLimit) options.timeLimit = kQueryTimeLimit;
    ShellResult result = run(commandLine, options);
    if (!result.succeeded()) return std::nullopt;
    return std::move(result.output);
}

void ShellRunner::killQueries()
{
    for (auto& slot : g_queryGroups)
        if (const pid_t group = slot.load(); group > 0) ::kill(-group, SIGKILL);
}

} // namespace ondrel
