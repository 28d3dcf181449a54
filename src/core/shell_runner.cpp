/*
 * Starts command lines under /bin/sh, with a process group for each, and collects their output and
 * how they ended. A run goes through a fixed order: pipe, fork, publish the group, read to end of
 * file, reap, clear the slot, decode the status. The probe form reduces that to the output, while
 * the detached form leaves the reaping to a thread.
 */
#include "core/shell_runner.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace ondrel {
namespace {

// Everything between fork and exec must be async-signal-safe: the GUI calls
// this from threads.
pid_t spawnShell(const std::string& commandLine, const ShellOptions& options, int stdoutFd)
{
    const char* workdir = options.workingDirectory.empty() ? nullptr : options.workingDirectory.c_str();
    const pid_t pid = fork();
    if (pid != 0) return pid;

    setpgid(0, 0);
    signal(SIGINT, SIG_DFL);
    signal(SIGPIPE, SIG_DFL);
    const int devNull = open("/dev/null", O_RDONLY);
    if (devNull >= 0) dup2(devNull, STDIN_FILENO);
    // The copy made by dup2 does not carry O_CLOEXEC, so standard output survives the exec while
    // the pipe's own descriptors close.
    if (stdoutFd >= 0) dup2(stdoutFd, STDOUT_FILENO);
    if (workdir && chdir(workdir) != 0) _exit(127);
    execl("/bin/sh", "sh", "-c", commandLine.c_str(), static_cast<char*>(nullptr));
    _exit(127);
}

// A command ended by SIGKILL leaves exitStatus at -1 and signal at 9, so succeeded() is false for
// it.
void decodeStatus(int status, ShellResult& result)
{
    if (WIFEXITED(status)) {
        result.exitStatus = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
}

} // namespace

bool ProcessGroupSlot::killGroup()
{
    const pid_t group = m_group.load();
    // Zero means no group is published, and kill with 0 would hit the caller's own group.
    return group > 0 && ::kill(-group, SIGKILL) == 0;
}

ShellResult ShellRunner::run(const std::string& commandLine, const ShellOptions& options)
{
    ShellResult result;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return result;

    const pid_t pid = spawnShell(commandLine, options, fds[1]);
    // While the parent holds a write end, read below cannot report end of file.
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return result;
    }
    result.started = true;
    // Set the group from this side as well, so Stop never misses a child that
    // has not run yet.
    setpgid(pid, pid);
    if (options.groupSlot) options.groupSlot->publish(pid);

    char buffer[8192];
    for (;;) {
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n > 0) {
            result.output.append(buffer, static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
    close(fds[0]);

    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (options.groupSlot) options.groupSlot->clear();
    decodeStatus(status, result);
    return result;
}

std::optional<std::string> ShellRunner::probe(const std::string& commandLine)
{
    ShellResult result = run(commandLine);
    if (!result.succeeded()) return std::nullopt;
    return std::move(result.output);
}

bool ShellRunner::launchDetached(const std::string& commandLine)
{
    const pid_t pid = spawnShell(commandLine, {}, -1);
    if (pid < 0) return false;
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

} // namespace ondrel
