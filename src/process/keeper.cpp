#include "process/keeper.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ondrel {
namespace {

// The signal the keeper gets when the thread that started it, and so Ondrel, is gone.
constexpr int kOndrelGone = SIGUSR1;

void killWholeGroup(int)
{
    ::kill(0, SIGKILL);
}

// Between fork and exec only async-signal-safe calls that change nothing in
// memory: the keeper starts this by vfork.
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

} // namespace

// It outlives a terminate sent to the group, so the command's end is still
// reported.
void runKeeper(const char* commandLine, const char* workdir, pid_t ondrel)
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

    // Nothing else of Ondrel's stays open here: a pipe of another command held
    // by this keeper would keep that command's reader waiting.
    close_range(STDERR_FILENO + 1, ~0U, 0);

    // Until the exec the keeper only waits, so the shell need not copy it.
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

} // namespace ondrel
