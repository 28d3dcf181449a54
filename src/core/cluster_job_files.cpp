/*
 * Chooses and checks the folder of a cluster job, then writes and reads the small files kept in
 * it. Writers go through writeAtomically on a path built from the job folder, plus the file's
 * index for everything but the plan, and the matching reader builds the same path. Every read
 * passes through readOwnFile, which refuses a file that others could have changed. readPlan hands
 * the reason for a refusal to its caller, while the readers of status, joined plan and outcome
 * answer nothing without saying why.
 */
#include "core/cluster_job_files.h"

#include "core/job_journal.h"
#include "external/private_files.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using nlohmann::json;

namespace ondrel {
namespace {

constexpr const char* kJobsFolderName = "/.ondrel-jobs";

// Read through a descriptor that did not follow a link, checked as it was opened.
std::optional<std::string> readOwnFile(const std::string& path, std::string& fault)
{
    // O_NOFOLLOW makes the open fail when the last component of path is a link. It says nothing of
    // the folders above, so readPlan checks the job folder separately.
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 || fstat(fd, &info) != 0) {
        // The descriptor is open here only when fstat was the call that failed.
        if (fd >= 0) close(fd);
        fault = "Ondrel could not read " + path + ".";
        return std::nullopt;
    }
    // Asked of the descriptor, so owner and mode belong to the very file read below, even if path
    // is replaced meanwhile. Mode 0644 passes; 0664 and 0646 are refused.
    if (!S_ISREG(info.st_mode) || info.st_uid != geteuid() || (info.st_mode & (S_IWGRP | S_IWOTH))) {
        close(fd);
        fault = "Ondrel does not run " + path + ": others than its owner could have changed it.";
        return std::nullopt;
    }
    std::string text = readToEnd(fd);
    close(fd);
    return text;
}

// For files that may not be there yet: a missing file and a refused one both come back as nothing.
std::optional<std::string> readQuietly(const std::string& path)
{
    std::string ignored;
    return readOwnFile(path, ignored);
}

// Compares by text alone, without asking the disk: "/share/../etc/x" is normalised to "/etc/x" and
// so is not within "/share".
bool isWithin(const std::string& path, const std::string& folder)
{
    const std::string base = fs::path{folder}.lexically_normal().string();
    const std::string inner = fs::path{path}.lexically_normal().string();
    // The closing slash keeps siblings apart: without it "/share2/a" would count as inside
    // "/share".
    const std::string prefix = base.ends_with('/') ? base : base + "/";
    return inner == base || inner.starts_with(prefix);
}

std::string parentOf(const std::string& path)
{
    return fs::path{path}.parent_path().string();
}

} // namespace

std::optional<std::string> privateClusterFolderFault(const std::string& path)
{
    // A folder that already exists is no failure here; the checks below decide whether it will do.
    // Only the last component is made, so the parent must exist.
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return "Ondrel could not make the folder " + path + " for the cluster's job files.";
    struct stat info {};
    // lstat describes a link itself rather than its target, so a link to a folder is refused too.
    if (lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return "The cluster's job files cannot go into " + path + ": it is not a folder.";
    if (info.st_uid != geteuid())
        return "The cluster's job files cannot go into " + path + ": the folder belongs to someone else.";
    if (info.st_mode & (S_IWGRP | S_IWOTH))
        return "The cluster's job files cannot go into " + path +
               ": others can change what is in it, and the nodes run what it holds.";
    return std::nullopt;
}

std::string clusterJobsFolder(const RunRequest& request)
{
    if (!request.cluster.sharedFolder.empty())
        return fs::path{request.cluster.sharedFolder}.lexically_normal().string() + kJobsFolderName;
    // The outputs lie beside their sources here, so the first item's folder stands for the job:
    // "/data/a/x.mov" gives "/data/a/.ondrel-jobs". The check for an empty list must come before
    // front().
    if (request.sameFolder && !request.items.empty()) return parentOf(request.items.front().path) + kJobsFolderName;
    return fs::path{request.outputFolder}.lexically_normal().string() + kJobsFolderName;
}

// Reports the first path found outside and stops there. An output folder is checked only when the
// request uses it; outputs written beside their sources are covered by the check of the items.
std::optional<std::string> outsideSharedFolder(const RunRequest& request)
{
    const std::string& shared = request.cluster.sharedFolder;
    if (shared.empty()) return std::nullopt;
    const auto unreachable = [&](const std::string& what, const std::string& path) {
        return fmt::format("{} {} is not in the shared folder {}, so the cluster's nodes cannot reach it.", what, path,
                           shared);
    };
    for (const RunItem& item : request.items)
        if (!isWithin(item.path, shared)) return unreachable("The file", item.path);
    if (!request.sameFolder && !isWithin(request.outputFolder, shared))
        return unreachable("The output folder", request.outputFolder);
    if (request.joinStepOne && !request.joinSameFolder && !isWithin(request.joinOutputFolder, shared))
        return unreachable("The output folder", request.joinOutputFolder);
    if (!request.joinPath.empty() && !isWithin(request.joinPath, shared))
        return unreachable("The folder for the joined file", request.joinPath);
    return std::nullopt;
}

namespace cluster_files {

std::string planPath(const std::string& jobFolder)
{
    return jobFolder + "/plan.json";
}

std::string scriptPath(const std::string& jobFolder)
{
    return jobFolder + "/run-file.sh";
}

std::string outcomePath(const std::string& jobFolder, std::size_t index)
{
    return fmt::format("{}/outcome-{}.json", jobFolder, index);
}

std::string statusPath(const std::string& jobFolder, std::size_t index)
{
    return fmt::format("{}/status-{}", jobFolder, index);
}

std::string taskLogPath(const std::string& jobFolder, std::size_t index)
{
    return fmt::format("{}/slurm-{}.out", jobFolder, index);
}

bool writePlan(const Job& job)
{
    // With exceptions turned off, text that does not parse gives a discarded value, which must be
    // caught before a key is set on it.
    json plan = json::parse(jobDocument(job), nullptr, false);
    if (plan.is_discarded()) return false;
    plan["engineOnNode"] = kEngineOnNode;
    return writeAtomically(planPath(job.folder), plan.dump(1) + "\n");
}

std::optional<Job> readPlan(const std::string& jobFolder, std::string& fault)
{
    struct stat info {};
    // The folder is checked before the plan is opened, since whoever can write in a folder can
    // swap the files in it.
    if (lstat(jobFolder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid() ||
        (info.st_mode & (S_IWGRP | S_IWOTH))) {
        fault = "Ondrel does not run the job in " + jobFolder + ": the folder is not its owner's alone.";
        return std::nullopt;
    }
    const auto text = readOwnFile(planPath(jobFolder), fault);
    if (!text) return std::nullopt;
    auto job = jobFromDocument(*text);
    // The plan names its own folder, and the texts must match exactly, so a plan copied into
    // another job's folder is refused.
    if (!job || job->folder != jobFolder) {
        fault = "The plan in " + jobFolder + " is not a job of Ondrel's.";
        return std::nullopt;
    }
    return job;
}

// One line holds the pass and its phase: pass 2 under way is written as "2 running", and once over
// as "2 ended".
bool writeStatus(const std::string& jobFolder, std::size_t index, TaskStatus status)
{
    return writeAtomically(statusPath(jobFolder, index),
                           fmt::format("{} {}\n", status.pass, status.inPass ? "running" : "ended"));
}

std::optional<TaskStatus> readStatus(const std::string& jobFolder, std::size_t index)
{
    const auto text = readQuietly(statusPath(jobFolder, index));
    if (!text) return std::nullopt;
    std::istringstream in{*text};
    TaskStatus status;
    std::string phase;
    if (!(in >> status.pass >> phase)) return std::nullopt;
    // Any word other than "running" reads as not in a pass.
    status.inPass = phase == "running";
    return status;
}

std::string joinedPlanPath(const std::string& jobFolder, std::size_t index)
{
    return fmt::format("{}/joined-plan-{}.json", jobFolder, index);
}

bool writeJoinedPlan(const std::string& jobFolder, std::size_t index, const PlannedFile& plan)
{
    return writeAtomically(joinedPlanPath(jobFolder, index), plannedFileDocument(plan));
}

std::optional<PlannedFile> readJoinedPlan(const std::string& jobFolder, std::size_t index)
{
    const auto text = readQuietly(joinedPlanPath(jobFolder, index));
    return text ? plannedFileFromDocument(*text) : std::nullopt;
}

// Written as the journal writes a file, its end as the state it leads to.
bool writeOutcome(const std::string& jobFolder, std::size_t index, const EndedFile& ended)
{
    // Works on a copy, so the caller's file keeps the state it had.
    PlannedFile written = ended.file;
    written.state = stateAfter(ended.end);
    return writeAtomically(outcomePath(jobFolder, index), plannedFileDocument(written));
}

std::optional<EndedFile> readOutcome(const std::string& jobFolder, std::size_t index)
{
    const auto text = readQuietly(outcomePath(jobFolder, index));
    auto file = text ? plannedFileFromDocument(*text) : std::nullopt;
    if (!file) return std::nullopt;
    // The end is not stored by itself but derived from the state writeOutcome set, and is taken
    // before the file is moved from.
    const FileEnd end = endOf(file->state);
    return EndedFile{end, std::move(*file)};
}

} // namespace cluster_files
} // namespace ondrel
