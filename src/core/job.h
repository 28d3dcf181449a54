// A job as a value: what it converts, where it works, its plan (per file the
// output name, the part-file the engine writes into and the exact command
// lines) and the state of each file. The queue holds jobs, the journal writes them down, and a job read
// back from the journal can be run again.
#pragma once

#include "core/output_check.h"
#include "families/run_types.h"
#include "process/made_files.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace ondrel {

enum class JobKind {
    Conversion, // the list (or a join's step) into the chosen Format
    Preview,    // 30 seconds of one row into the job's own folder
    Join,       // a join's parts concatenated into one file
};

enum class JobStatus { Waiting, Running, Converted, Failed, Stopped, Interrupted };

enum class FileState { Pending, Running, Converted, Failed, Stopped, Interrupted, PassedOver };

std::string_view nameOf(JobKind kind);
std::string_view nameOf(JobStatus status);
std::string_view nameOf(FileState state);
std::optional<JobKind> jobKindNamed(std::string_view name);
std::optional<JobStatus> jobStatusNamed(std::string_view name);
std::optional<FileState> fileStateNamed(std::string_view name);

bool isFinished(JobStatus status);
bool isFinished(FileState state);

struct PlannedPass {
    std::string commandLine;
    int progressAfter = 100; // the row's value once it ends: 100, or 200 after a second pass
};

struct PlannedFile {
    RunItem item;
    int listIndex = 0; // position in the list the job walks
    int listSize = 0;
    std::string output;   // the planned name; once converted, the name the output took
    std::string partFile; // what the engine writes into, beside the output; none for a preview
    FileIdentity reserved; // the part-file the job made, which the output then is
    std::string workFolder; // the commands' log and pass statistics
    bool twoPass = false;
    // The engine run that measures the source's loudness before the passes,
    // whose loudness filter it fills in (options/loudness); empty when the
    // file is not evened out.
    std::string loudnessMeasure;
    std::vector<PlannedPass> passes;
    double frameCount = 0;
    double durationSeconds = 0;
    OutputPromise promise; // what the output must be once the engine is done

    FileState state = FileState::Pending;
    std::int64_t changedAt = 0; // when the state last changed, in milliseconds since the epoch
    int exitStatus = 0;
    std::vector<std::string> engineErrors; // the engine's words, or why the file failed
    std::vector<std::string> notes;        // what the user should know of a converted file
    // A join's parts concatenated and converted after them, planned on the
    // cluster's node where the concatenated file exists.
    bool joinedFile = false;

    bool isFinished() const { return ondrel::isFinished(state); }
};

struct Job {
    std::string id;
    JobKind kind = JobKind::Conversion;
    JobStatus status = JobStatus::Waiting;
    std::int64_t changedAt = 0; // when the status last changed, in milliseconds since the epoch
    RunRequest request;
    std::string folder; // private working folder, made fresh for the job
    std::vector<PlannedFile> files;
    bool planned = false; // every file of the list has its plan
    bool audioOnly = false;
    std::string createdAt;    // local time, "2025-01-31 14:05:09"
    std::string batchJob;     // the cluster's id of the job array running its files
    std::string joinBatchJob; // the cluster's job joining the parts once they are converted

    // A conversion of the user's list can be taken up again after an
    // interruption; previews and the steps of a join cannot.
    bool resumable() const
    {
        return kind == JobKind::Conversion && !request.joinStepOne && !request.joinStepTwo && !request.dryRun;
    }
    // Its files run on a cluster as one array, stopped only all together.
    bool runsOnCluster() const { return request.cluster.slurm && !request.dryRun; }
    // A join whose parts, concatenation and joined file all run on a cluster,
    // one job there after the other.
    bool joinsOnCluster() const
    {
        return kind == JobKind::Conversion && request.joinStepOne && request.cluster.slurm && !request.dryRun;
    }
    // Handed to a cluster, it runs on there when its Ondrel ends, and the next takes it up.
    bool goesOnWithoutOndrel() const { return request.cluster.slurm && (resumable() || joinsOnCluster()); }
    int count(FileState state) const;
};

// How a file's run ended, as the worker that ran it (or planning, which
// refused or passed it over) saw it. The worker reports it with the file's
// values as the run left them (output, errors, notes); the queue makes it the
// file's state (JobQueue::changeFile).
enum class FileEnd { Converted, Failed, Stopped, Interrupted, PassedOver };

struct EndedFile {
    FileEnd end = FileEnd::Failed;
    PlannedFile file; // its state is not the worker's to change
};

// The file's values with the reason it failed in place of its engine's words.
EndedFile failedWith(PlannedFile file, std::string reason);

FileState stateAfter(FileEnd end);
// A state read back from a file a node wrote; one not finished counts as failed.
FileEnd endOf(FileState state);

// A state changes only through changeFile and changeJob (core/state_change.h),
// which stamp it with this time.
std::int64_t millisecondsNow();

// Every occurrence of from in the file's command lines becomes to (a folder
// or an engine moved elsewhere, found as the quoted text the plan holds).
void replaceInCommands(PlannedFile& file, std::string_view from, std::string_view to);
// The file's commands write into `to` where they wrote into `from`.
void retargetOutput(PlannedFile& file, const std::string& from, const std::string& to);

// What the front-ends report at a job's end.
RunReport reportOf(const Job& job);

} // namespace ondrel
