#include "process/keeper.h"

#include <climits>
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

std::string parentOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos || slash == 0 ? std::string{"/"} : path.substr(0, slash);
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

const std::string& keeperProgram()
{
    static const std::string program = [] {
        char buffer[PATH_MAX];
        const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
        if (n <= 0) return std::string{};
        const std::string folder{ONDREL_HELPERS_FOLDER};
        const std::string helpers =
            folder.starts_with('/') ? folder : parentOf(parentOf(std::string(buffer, static_cast<std::size_t>(n)))) + "/" + folder;
        const std::string path = helpers + "/ondrel-keeper";
        return access(path.c_str(), X_OK) == 0 ? path : std::string{};
    }();
    return program;
}

} // namespace ondrel
