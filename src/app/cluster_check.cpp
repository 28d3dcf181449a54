/*
 * Builds its findings by asking Slurm through short shell commands and by asking the system
 * directly about the shared folder. The partition is looked up only once sbatch has been found,
 * while the folder and node program findings are added either way. Each helper returns one
 * finished finding, a verdict with its sentence, so checkCluster only decides their order.
 */
#include "app/cluster_check.h"

#include "core/slurm_executor.h"
#include "process/shell_runner.h"

#include <chrono>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace ondrel {
namespace {

constexpr std::chrono::milliseconds kSlurmAnswerLimit{10000};

std::string trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '\r'))
        text.pop_back();
    return text;
}

// No value means the command failed; an empty string means it succeeded and printed nothing, so a
// caller that needs text must test for both.
std::optional<std::string> ask(const std::string& commandLine)
{
    ShellOptions options;
    options.timeLimit = kSlurmAnswerLimit;
    const ShellResult result = ShellRunner::run(commandLine, options);
    if (!result.succeeded()) return std::nullopt;
    return trimmed(result.output);
}

// The file systems whose folders other computers see: network and cluster storage.
const char* sharedStorageName(long type)
{
    // Unsigned, so the types with their top bit set, such as 0xFF534D42, still match where long
    // has 32 bits.
    switch (static_cast<unsigned long>(type)) {
    case 0x6969: return "NFS";
    case 0x517B: return "SMB";
    case 0xFF534D42: return "CIFS";
    case 0xFE534D42: return "SMB2";
    case 0x0BD00BD0: return "Lustre";
    case 0x47504653: return "GPFS";
    case 0x00C36400: return "CephFS";
    case 0x19830326: return "BeeGFS";
    case 0x5346414F: return "AFS";
    case 0x65735546: return "FUSE";
    default: return nullptr;
    }
}

ClusterFinding sbatchFinding()
{
    if (const auto path = ask("command -v sbatch 2>/dev/null"); path && !path->empty())
        return {true, "sbatch is found: " + *path + "."};
    return {false, "sbatch is not found: Slurm's commands must be installed on this computer and on its PATH."};
}

ClusterFinding partitionFinding(const std::string& partition)
{
    const auto listed = ask("sinfo -h -o %P 2>/dev/null");
    if (!listed) return {false, "Slurm could not be asked about its partitions (sinfo gave no answer)."};
    std::vector<std::string> names;
    std::string defaultName;
    // With "batch*" and "long" on two lines, the first pass takes characters 0 to 5 and moves on
    // to 7; the second finds no newline, since trimming removed the last one, and takes the rest
    // up to 11. The names are then batch and long, with batch as the default.
    for (std::size_t at = 0; at < listed->size();) {
        std::size_t end = listed->find('\n', at);
        if (end == std::string::npos) end = listed->size();
        std::string name = trimmed(listed->substr(at, end - at));
        at = end + 1;
        if (name.empty()) continue;
        // sinfo marks the default partition with a star that is not part of its name; left on, a
        // chosen default partition would not match below.
        if (name.back() == '*') {
            name.pop_back();
            defaultName = name;
        }
        names.push_back(name);
    }
    if (partition.empty())
        return defaultName.empty()
                   ? ClusterFinding{false, "No partition is chosen, and the cluster names no default partition."}
                   : ClusterFinding{true, "No partition is chosen: jobs go to the cluster's default, " + defaultName +
                                              "."};
    for (const auto& name : names)
        if (name == partition) return {true, "The partition " + partition + " exists."};
    std::string known;
    for (const auto& name : names)
        known += (known.empty() ? "" : ", ") + name;
    return {false, "Slurm has no partition " + partition + (known.empty() ? "." : "; it has " + known + ".")};
}

ClusterFinding sharedFolderFinding(const std::string& folder)
{
    // This must come before stat, which fails for an empty path and would lead to the finding that
    // the folder does not exist.
    if (folder.empty())
        return {true, "No shared folder is chosen: each job's files go to a hidden folder beside its outputs, which "
                      "must be on storage every node sees."};
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return {false, "The shared folder " + folder + " does not exist here."};
    // Creating files in a folder takes both the write and the search permission.
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return {false, "The shared folder " + folder + " cannot be written by you."};
    struct statfs storage {};
    if (::statfs(folder.c_str(), &storage) == 0)
        if (const char* name = sharedStorageName(storage.f_type))
            return {true, "The shared folder " + folder + " is on " + name + " storage, which other computers see."};
    return {false, "The shared folder " + folder +
                       " is on this computer's own disk: the nodes see it only if each of them mounts it at the "
                       "same path."};
}

} // namespace

std::vector<ClusterFinding> checkCluster(const ClusterSettings& cluster)
{
    std::vector<ClusterFinding> findings{sbatchFinding()};
    if (findings.front().ok) findings.push_back(partitionFinding(cluster.partition));
    findings.push_back(sharedFolderFinding(cluster.sharedFolder));
    // Always ok: this is a reminder for the user, since nothing here looks at the nodes
    // themselves.
    findings.push_back({true, "Every node runs " + SlurmExecutor::defaultNodeProgram() +
                                  ": ondrel-cli must be at that same path on every node of the cluster."});
    return findings;
}

} // namespace ondrel
