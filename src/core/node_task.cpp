#include "core/node_task.h"

#include "core/cluster_job_files.h"
#include "core/conversion_run.h"
#include "core/file_execution.h"
#include "external/app_paths.h"
#include "external/private_files.h"
#include "families/format_family.h"
#include "output/join.h"
#include "process/command_template.h"
#include "process/output_naming.h"
#include "settings/format_table.h"

#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace ondrel {
namespace {

bool isExecutable(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string onPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::istringstream folders{path ? path : ""};
    for (std::string folder; std::getline(folders, folder, ':');)
        if (!folder.empty() && folder.front() == '/' && isExecutable(folder + "/" + program))
            return folder + "/" + program;
    return {};
}

// The plan names the engine installed where Ondrel runs; a node without it
// there runs the ffmpeg on its own PATH. Empty when it has neither.
std::string engineOfNode(const RunRequest& request)
{
    return isExecutable(request.enginePath) ? request.enginePath : onPath("ffmpeg");
}

// Every path in the commands is quoted, so the engine is found as one quoted word.
bool useEngineOfNode(RunRequest& request, PlannedFile& file)
{
    const std::string engine = engineOfNode(request);
    if (engine.empty()) return false;
    if (engine != request.enginePath) replaceInCommands(file, shellWord(request.enginePath), shellWord(engine));
    request.enginePath = engine;
    return true;
}

class StatusWriter final : public FileExecutionListener {
  public:
    StatusWriter(std::string folder, std::size_t index) : m_folder(std::move(folder)), m_index(index) {}
    void passStarting(std::size_t pass) override { cluster_files::writeStatus(m_folder, m_index, {pass, true}); }
    void passEnded(std::size_t pass, int) override { cluster_files::writeStatus(m_folder, m_index, {pass, false}); }

  private:
    std::string m_folder;
    std::size_t m_index;
};

std::string hostName()
{
    char name[256] = {};
    gethostname(name, sizeof name - 1);
    return name;
}

// Runs the file's commands here; stopNow, set by the batch system's signal, stops them.
EndedFile convertHere(JobKind kind, const RunRequest& request, const PlannedFile& file, const std::string& jobFolder,
                      std::size_t index, const std::atomic<bool>& stopNow)
{
    EndedFile result;
    ChildControl control;
    StatusWriter status{jobFolder, index};
    LocalExecutor local;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        result = executePlannedFile(kind, request, file, local, control, status, {});
        done = true;
    });
    // The batch system's signal only sets stopNow; the engine is stopped from here.
    while (!done) {
        if (stopNow) control.stop();
        std::this_thread::sleep_for(std::chrono::milliseconds{100});
    }
    worker.join();
    // Slurm signals the engine too, which may end before the Stop was
    // heard here: a file ended by the signal was stopped, not failed.
    if (stopNow && result.end == FileEnd::Failed) result.end = FileEnd::Stopped;
    return result;
}

std::uintmax_t sizeOf(const std::string& path)
{
    std::error_code failed;
    const auto size = std::filesystem::file_size(path, failed);
    return failed ? 0 : size;
}

// The parts the nodes converted, in the list's order, joined into one file
// byte for byte, and that file converted into the chosen Format as the join's
// second step: planned here, where the joined file exists, and written down
// for Ondrel to follow before it runs.
EndedFile joinHere(const Job& job, const RunRequest& request, const PlannedFile& joined, const std::string& jobFolder, std::size_t index,
                     const std::atomic<bool>& stopNow)
{
    std::vector<std::string> parts;
    std::uintmax_t partsSize = 0;
    std::string lastSourceFolder;
    for (std::size_t i = 0; i < index; ++i) {
        const PlannedFile& part = job.files[i];
        if (part.state == FileState::PassedOver) continue;
        lastSourceFolder = folderOf(part.item.path);
        const auto outcome = cluster_files::readOutcome(jobFolder, i);
        if (!outcome || outcome->end != FileEnd::Converted) continue;
        parts.push_back(outcome->file.output);
        partsSize += sizeOf(outcome->file.output);
    }
    if (parts.empty()) return failedWith(joined, "No part was converted, so there was nothing to join.");
    const std::string& joinedPath = joined.item.path;
    if (!catFiles(parts, joinedPath).succeeded() || sizeOf(joinedPath) != partsSize)
        return failedWith(joined, "The converted parts could not be joined into one file.");

    RunRequest second = request;
    second.joinStepOne = false;
    second.joinStepTwo = true;
    second.routingFormat = second.settings.format;
    second.items = {{joinedPath, -1, false}};
    second.outputFolder = second.joinOutputFolder;
    second.sameFolder = second.joinSameFolder;
    second.joinPath = lastSourceFolder;
    second.enginePath = engineOfNode(request);
    if (second.enginePath.empty())
        return failedWith(joined, fmt::format("The node {} has no conversion engine: neither {} nor ffmpeg on its PATH.",
                                              hostName(), request.enginePath));
    const auto kind = familyOf(second.routingFormat);
    const auto family = kind ? makeFamily(*kind) : nullptr;
    if (!family) return failedWith(joined, "Ondrel does not know the Format " + second.routingFormat + ".");

    // The joined file is planned as a job of one file in the folder of its own.
    if (!makeFreshFolder(joined.workFolder))
        return failedWith(joined, "Ondrel could not make its working folder " + joined.workFolder + ".");
    std::optional<FilePlan> plan;
    ConversionRun run{second, *family, joined.workFolder};
    run.plan([&](FilePlan file) { plan = std::move(file); });
    if (!plan) return failedWith(joined, "The joined file could not be planned.");
    plan->file.item.row = -1;
    plan->file.joinedFile = true;
    if (plan->refused) return {*plan->refused, std::move(plan->file)};
    if (!cluster_files::writeJoinedPlan(jobFolder, index, plan->file)) {
        return failedWith(plan->file, "Ondrel could not write the joined file's plan into " + jobFolder + ".");
    }
    EndedFile result = convertHere(JobKind::Conversion, second, plan->file, jobFolder, index, stopNow);
    result.file.joinedFile = true;
    return result;
}

} // namespace

int convertPlannedFileHere(const std::string& jobFolder, std::size_t index, const std::atomic<bool>& stopNow)
{
    std::string fault;
    auto job = cluster_files::readPlan(jobFolder, fault);
    if (!job) {
        fmt::print(stderr, "{}\n", fault);
        return 1;
    }
    if (index >= job->files.size()) {
        fmt::print(stderr, "The job in {} has no file {}.\n", jobFolder, index);
        return 1;
    }
    PlannedFile file = job->files[index];
    RunRequest& request = job->request;
    if (!isExecutable(request.resourcesFolder + "/mediainfo")) request.resourcesFolder = AppPaths::resourcesFolder();

    EndedFile result;
    if (file.joinedFile) {
        result = joinHere(*job, request, file, jobFolder, index, stopNow);
    } else if (!useEngineOfNode(request, file)) {
        result =
            failedWith(file, fmt::format("The node {} has no conversion engine: neither {} nor ffmpeg on its PATH.",
                                         hostName(), request.enginePath));
    } else {
        result = convertHere(job->kind, request, file, jobFolder, index, stopNow);
    }
    if (!cluster_files::writeOutcome(jobFolder, index, result)) {
        fmt::print(stderr, "Ondrel could not write the outcome of file {} into {}.\n", index, jobFolder);
        return 1;
    }
    return result.end == FileEnd::Converted ? 0 : 1;
}

} // namespace ondrel
