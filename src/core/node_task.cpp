#include "core/node_task.h"

#include "core/cluster_job_files.h"
#include "core/file_execution.h"
#include "core/output_reservation.h"
#include "external/app_paths.h"
#include "process/command_template.h"

#include <cstdlib>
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
// there runs the ffmpeg on its own PATH. Every path in the commands is quoted,
// so the engine is found as one quoted word.
bool useEngineOfNode(RunRequest& request, PlannedFile& file)
{
    if (isExecutable(request.enginePath)) return true;
    const std::string engine = onPath("ffmpeg");
    if (engine.empty()) return false;
    replaceInCommands(file, shellWord(request.enginePath), shellWord(engine));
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

PlannedFile failedWith(PlannedFile file, std::string reason)
{
    file.state = FileState::Failed;
    file.exitStatus = -1;
    file.engineErrors = {std::move(reason)};
    return file;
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

    PlannedFile result;
    if (!useEngineOfNode(request, file)) {
        result =
            failedWith(file, fmt::format("The node {} has no conversion engine: neither {} nor ffmpeg on its PATH.",
                                         hostName(), request.enginePath));
    } else if (file.reserved.known() && identityAt(file.output) != file.reserved) {
        // Ondrel gave the name back (a Stop before the file started): nothing of it may be written.
        result = file;
        result.state = FileState::Stopped;
    } else {
        ChildControl control;
        StatusWriter status{jobFolder, index};
        LocalExecutor local;
        std::atomic<bool> done{false};
        std::thread worker([&] {
            result = executePlannedFile(job->kind, request, file, local, control, status, {});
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
        if (stopNow && result.state == FileState::Failed) result.state = FileState::Stopped;
    }
    if (!cluster_files::writeOutcome(jobFolder, index, result)) {
        fmt::print(stderr, "Ondrel could not write the outcome of file {} into {}.\n", index, jobFolder);
        return 1;
    }
    return result.state == FileState::Converted ? 0 : 1;
}

} // namespace ondrel
