/*
 * Runs a private one-node Slurm cluster for the life of an object, with its configuration, key,
 * logs and state in a temporary folder. The constructor checks that the programs are there, makes
 * the folder, points SLURM_CONF at it and calls start(), which brings up munged, slurmctld and
 * slurmd in that order and waits for the node to be idle. When one of these steps fails, a reason
 * is left in m_unavailable. tasks() and count() ask squeue about array tasks, and the destructor
 * waits on count() before it stops the daemons in reverse.
 */
#include "support/slurm_cluster.h"

#include <arpa/inet.h>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <netinet/in.h>
#include <random>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace ondrel::test {
namespace {

// A port nobody listens on now; the daemons bind it a moment later.
int freePort()
{
    // The zeroed address asks for port 0, which makes the kernel choose a free port, and
    // getsockname tells which. If either call fails the result is 0.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

long memoryMegabytes()
{
    std::ifstream in{"/proc/meminfo"};
    std::string key;
    long kilobytes = 0;
    // MemTotal is the first line of /proc/meminfo, so the first pair read is already the one
    // wanted. With 16384000 kB the result is 16384000 / 1024 = 16000, times 9 / 10 = 14400 MB.
    while (in >> key >> kilobytes)
        if (key == "MemTotal:") break;
    // A little under what the node has, or Slurm drains it for having less than it was told.
    return kilobytes / 1024 * 9 / 10;
}

std::string shortHostName()
{
    char name[256] = {};
    gethostname(name, sizeof name - 1);
    std::string host{name};
    // node7.lab becomes node7; a name with no dot is kept whole, as find then returns npos.
    return host.substr(0, host.find('.'));
}

bool runs(const std::string& program)
{
    return access(program.c_str(), X_OK) == 0;
}

} // namespace

SlurmCluster::SlurmCluster(std::string extraConf) : m_extraConf(std::move(extraConf))
{
    for (const char* program : {"/usr/sbin/munged", "/usr/sbin/slurmctld", "/usr/sbin/slurmd", "/usr/bin/sbatch"}) {
        if (!runs(program)) {
            m_unavailable =
                fmt::format("Slurm is not installed here ({} is missing); scripts/setup.sh installs it.", program);
            return;
        }
    }
    // Short, so the munge socket's path fits a socket address.
    std::string folder = "/tmp/ondrel-slurm-XXXXXX";
    // mkdtemp writes the chosen name over the Xs in place, so folder holds the real path
    // afterwards.
    if (!mkdtemp(folder.data())) {
        m_unavailable = "No folder for the test cluster could be made.";
        return;
    }
    m_folder = folder;
    if (const char* conf = std::getenv("SLURM_CONF")) m_savedConf = conf;
    // Has to be set before start(): the Slurm daemons and commands are given no configuration
    // path, so they find this cluster through the environment.
    setenv("SLURM_CONF", (m_folder + "/slurm.conf").c_str(), 1);
    if (!start()) {
        std::string logs;
        for (const char* log : {"/slurmctld.log", "/slurmd.log", "/munged.log"})
            logs += "\n" + std::string{log} + ":\n" + readText(m_folder + log);
        m_unavailable = "The test cluster did not come up." + logs;
    }
}

bool SlurmCluster::start()
{
    for (const char* sub : {"/state", "/spool", "/logs"})
        fs::create_directory(m_folder + sub);
    {
        std::random_device random;
        std::string key;
        for (int i = 0; i < 1024; ++i)
            key += static_cast<char>(random() & 0xff);
        writeText(m_folder + "/munge.key", key);
        chmod((m_folder + "/munge.key").c_str(), 0400);
    }
    const std::string socket = m_folder + "/munge.sock";
    m_daemons.push_back(std::make_unique<CliProcess>(
        std::vector<std::string>{"--foreground", "--force", "--socket=" + socket,
                                 "--key-file=" + m_folder + "/munge.key", "--pid-file=" + m_folder + "/munged.pid",
                                 "--log-file=" + m_folder + "/munged.log", "--seed-file=" + m_folder + "/munge.seed"},
        m_folder + "/logs", "/usr/sbin/munged"));
    // slurm.conf names this socket for authentication, so munged must have made it before the
    // Slurm daemons start.
    if (!waitFor([&] { return exists(socket); }, kPatience)) return false;

    const std::string node = shortHostName();
    const int cpus = static_cast<int>(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));
    // Quick to react for a test: a scheduler pass every second, ended tasks
    // kept a while for squeue to show how they ended. A loaded machine may
    // keep slurmd from answering for a while: Slurm must not take the node
    // for down and kill its tasks then, nor give up on a message too soon.
    writeText(m_folder + "/slurm.conf",
              fmt::format("ClusterName=ondreltest\n"
                          "SlurmctldHost={node}(127.0.0.1)\n"
                          "SlurmctldPort={ctld}\n"
                          "SlurmdPort={slurmd}\n"
                          "SlurmUser=root\n"
                          "SlurmdUser=root\n"
                          "AuthType=auth/munge\n"
                          "CredType=cred/munge\n"
                          "AuthInfo=socket={socket}\n"
                          "StateSaveLocation={dir}/state\n"
                          "SlurmdSpoolDir={dir}/spool\n"
                          "SlurmctldPidFile={dir}/slurmctld.pid\n"
                          "SlurmdPidFile={dir}/slurmd.pid\n"
                          "SlurmctldLogFile={dir}/slurmctld.log\n"
                          "SlurmdLogFile={dir}/slurmd.log\n"
                          "ProctrackType=proctrack/linuxproc\n"
                          "TaskPlugin=task/none\n"
                          "SelectType=select/cons_tres\n"
                          "SelectTypeParameters=CR_CPU\n"
                          "SchedulerType=sched/builtin\n"
                          "SchedulerParameters=sched_interval=1\n"
                          "MessageTimeout=15\n"
                          "SlurmctldTimeout=10\n"
                          "SlurmdTimeout=300\n"
                          "InactiveLimit=0\n"
                          "MinJobAge=60\n"
                          "KillWait=2\n"
                          "ReturnToService=2\n"
                          "MpiDefault=none\n"
                          "MailProg=/bin/true\n"
                          "JobAcctGatherType=jobacct_gather/none\n"
                          "AccountingStorageType=accounting_storage/none\n"
                          "JobCompType=jobcomp/none\n"
                          "NodeName={node} NodeAddr=127.0.0.1 CPUs={cpus} RealMemory={memory} State=UNKNOWN\n"
                          "PartitionName=ondrel Nodes={node} Default=YES MaxTime=INFINITE State=UP\n{extra}",
                          fmt::arg("node", node), fmt::arg("ctld", freePort()), fmt::arg("slurmd", freePort()),
                          fmt::arg("socket", socket), fmt::arg("dir", m_folder), fmt::arg("cpus", cpus),
                          fmt::arg("memory", memoryMegabytes()), fmt::arg("extra", m_extraConf)));
    // Both daemons run in the foreground with -D, so the process started here is the daemon itself
    // and the destructor's signals reach it. slurmd's -N must be the NodeName written in
    // slurm.conf.
    m_daemons.push_back(
        std::make_unique<CliProcess>(std::vector<std::string>{"-D", "-i"}, m_folder + "/logs", "/usr/sbin/slurmctld"));
    m_daemons.push_back(std::make_unique<CliProcess>(std::vector<std::string>{"-D", "-N", node}, m_folder + "/logs",
                                                     "/usr/sbin/slurmd"));
    // sinfo fails until slurmctld answers, and the node is not idle until slurmd has registered,
    // so this one question covers both daemons. The prefix match allows for the line end in the
    // output.
    return waitFor(
        [] {
            const CliResult answer = runProgram({"/usr/bin/sinfo", "-h", "-o", "%T"});
            return answer.status == 0 && answer.out.starts_with("idle");
        },
        kPatience);
}

SlurmCluster::~SlurmCluster()
{
    if (!m_daemons.empty()) {
        // The tasks first, so no step outlives its node daemon.
        runProgram({"/usr/bin/scancel", "--user=" + std::to_string(getuid())});
        // When the controller never came up squeue lists no tasks, so count() is 0 and there is
        // nothing to wait for.
        waitFor([this] { return count({"RUNNING", "COMPLETING", "PENDING"}) == 0; }, 15);
    }
    // Newest first: slurmd goes, then slurmctld, and munged last, since the other two authenticate
    // through it.
    for (auto daemon = m_daemons.rbegin(); daemon != m_daemons.rend(); ++daemon) {
        (*daemon)->signal(SIGTERM);
        const pid_t pid = (*daemon)->pid();
        if (!waitFor([pid] { return !processRuns(pid); }, 10)) (*daemon)->signal(SIGKILL);
        (*daemon)->finish();
    }
    m_daemons.clear();
    if (m_savedConf)
        setenv("SLURM_CONF", m_savedConf->c_str(), 1);
    else
        unsetenv("SLURM_CONF");
    if (!m_folder.empty()) {
        // The daemons have been stopped by now, and they kept their logs and state in this folder.
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }
}

std::vector<SlurmCluster::Task> SlurmCluster::tasks() const
{
    std::vector<Task> tasks;
    // -r gives each array task its own line and -t all keeps ended ones in the list; %K|%T prints
    // 3|RUNNING, which becomes index 3 with state RUNNING.
    const CliResult answer = runProgram({"/usr/bin/squeue", "-h", "-r", "-t", "all", "-o", "%K|%T"});
    std::istringstream in{answer.out};
    for (std::string line; std::getline(in, line);) {
        const auto bar = line.find('|');
        if (bar == std::string::npos || bar == 0) continue;
        // A job that is no array has no task index ("N/A"), and squeue's complaints are no tasks.
        std::size_t index = 0;
        const auto [end, fault] = std::from_chars(line.data(), line.data() + bar, index);
        // Requiring the number to end at the bar drops partly numeric fields such as 3x as well.
        if (fault != std::errc{} || end != line.data() + bar) continue;
        tasks.push_back({index, line.substr(bar + 1)});
    }
    return tasks;
}

int SlurmCluster::count(const std::vector<std::string>& states) const
{
    int n = 0;
    // Runs squeue anew on each call, so a poll sees fresh states. Names must be squeue's long
    // ones, such as COMPLETED, not CD.
    for (const Task& task : tasks())
        if (std::find(states.begin(), states.end(), task.state) != states.end()) ++n;
    return n;
}

} // namespace ondrel::test
