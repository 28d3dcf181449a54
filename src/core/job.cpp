/*
 * Gives the kinds, statuses and file states of a job their names and finds them again by name,
 * translates between how a file's run ended and its state, sums a job up as a report and rewrites
 * paths in planned commands. Three tables serve both directions of naming, so a name written with
 * nameOf is found again by the matching lookup. No state is kept here: the functions work on the
 * values handed to them, and only the two that rewrite commands change a caller's file.
 */
#include "core/job.h"

#include "process/command_template.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <utility>

namespace ondrel {
namespace {

// job_document.cpp writes these names and looks them up again, so changing one makes the jobs
// already written with it unreadable.
constexpr std::array<std::pair<JobKind, std::string_view>, 3> kKinds{{
    {JobKind::Conversion, "conversion"},
    {JobKind::Preview, "preview"},
    {JobKind::Join, "join"},
}};

// The size must match the number of rows. One row too few would leave an entry with an empty name,
// and valueIn would then find it for a text that is missing.
constexpr std::array<std::pair<JobStatus, std::string_view>, 6> kStatuses{{
    {JobStatus::Waiting, "waiting"},
    {JobStatus::Running, "running"},
    {JobStatus::Converted, "converted"},
    {JobStatus::Failed, "failed"},
    {JobStatus::Stopped, "stopped"},
    {JobStatus::Interrupted, "interrupted"},
}};

constexpr std::array<std::pair<FileState, std::string_view>, 7> kStates{{
    {FileState::Pending, "pending"},
    {FileState::Running, "running"},
    {FileState::Converted, "converted"},
    {FileState::Failed, "failed"},
    {FileState::Stopped, "stopped"},
    {FileState::Interrupted, "interrupted"},
    {FileState::PassedOver, "passed over"},
}};

template <typename Enum, std::size_t N>
std::string_view nameIn(const std::array<std::pair<Enum, std::string_view>, N>& table, Enum value)
{
    for (const auto& [entry, name] : table)
        if (entry == value) return name;
    // A value without a row gets an empty name, for which valueIn finds nothing.
    return {};
}

template <typename Enum, std::size_t N>
std::optional<Enum> valueIn(const std::array<std::pair<Enum, std::string_view>, N>& table, std::string_view name)
{
    for (const auto& [entry, entryName] : table)
        if (entryName == name) return entry;
    return std::nullopt;
}

// Four states share the outcome Stopped: a file still pending or running when the report is made
// was neither converted nor failed, just like one stopped or interrupted.
FileOutcome outcomeOf(FileState state)
{
    switch (state) {
    case FileState::Converted:
        return FileOutcome::Converted;
    case FileState::Failed:
        return FileOutcome::Failed;
    case FileState::PassedOver:
        return FileOutcome::PassedOver;
    case FileState::Pending:
    case FileState::Running:
    case FileState::Stopped:
    case FileState::Interrupted:
        break;
    }
    return FileOutcome::Stopped;
}

} // namespace

std::int64_t millisecondsNow()
{
    using namespace std::chrono;
    // Wall-clock time keeps its meaning across restarts, unlike a steady clock, but it can jump
    // when the system's clock is set.
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string_view nameOf(JobKind kind)
{
    return nameIn(kKinds, kind);
}

std::string_view nameOf(JobStatus status)
{
    return nameIn(kStatuses, status);
}

std::string_view nameOf(FileState state)
{
    return nameIn(kStates, state);
}

std::optional<JobKind> jobKindNamed(std::string_view name)
{
    return valueIn(kKinds, name);
}

std::optional<JobStatus> jobStatusNamed(std::string_view name)
{
    return valueIn(kStatuses, name);
}

std::optional<FileState> fileStateNamed(std::string_view name)
{
    return valueIn(kStates, name);
}

EndedFile failedWith(PlannedFile file, std::string reason)
{
    // The state stays as it was; the failure travels in the returned end, which stateAfter turns
    // into a state.
    file.exitStatus = -1;
    file.engineErrors = {std::move(reason)};
    return {FileEnd::Failed, std::move(file)};
}

FileState stateAfter(FileEnd end)
{
    switch (end) {
    case FileEnd::Converted:
        return FileState::Converted;
    case FileEnd::Stopped:
        return FileState::Stopped;
    case FileEnd::Interrupted:
        return FileState::Interrupted;
    case FileEnd::PassedOver:
        return FileState::PassedOver;
    case FileEnd::Failed:
        break;
    }
    return FileState::Failed;
}

// Undoes stateAfter for the five finished states, so stateAfter(endOf(state)) gives the same state
// back. Pending and Running come back as Failed.
FileEnd endOf(FileState state)
{
    switch (state) {
    case FileState::Converted:
        return FileEnd::Converted;
    case FileState::Stopped:
        return FileEnd::Stopped;
    case FileState::Interrupted:
        return FileEnd::Interrupted;
    case FileState::PassedOver:
        return FileEnd::PassedOver;
    case FileState::Pending:
    case FileState::Running:
    case FileState::Failed:
        break;
    }
    return FileEnd::Failed;
}

bool isFinished(JobStatus status)
{
    return status != JobStatus::Waiting && status != JobStatus::Running;
}

bool isFinished(FileState state)
{
    return state != FileState::Pending && state != FileState::Running;
}

int Job::count(FileState state) const
{
    return static_cast<int>(std::count_if(files.begin(), files.end(), [&](const auto& f) { return f.state == state; }));
}

RunReport reportOf(const Job& job)
{
    RunReport report;
    for (const PlannedFile& file : job.files) {
        FileResult result;
        result.source = file.item.path;
        result.output = file.output;
        result.row = file.item.row;
        result.outcome = outcomeOf(file.state);
        result.exitStatus = file.exitStatus;
        result.engineErrors = file.engineErrors;
        result.notes = file.notes;
        // This and the last output are taken from result before it is moved into the list, which
        // leaves it without its texts.
        if (result.outcome == FileOutcome::Failed) report.hadErrors = true;
        // Last means last in the list, not last to finish, as files may run side by side.
        if (!result.output.empty() && result.outcome != FileOutcome::PassedOver) report.lastOutput = result.output;
        report.files.push_back(std::move(result));
    }
    // Files a Stop came before were never planned; they were not converted either.
    if (!job.planned && !job.request.diskJoin) {
        // Planned files stand in the order of the items, so the first item without a plan is at
        // files.size(): with 5 items and 3 planned files, items 3 and 4 are added here.
        for (std::size_t i = job.files.size(); i < job.request.items.size(); ++i) {
            const RunItem& item = job.request.items[i];
            FileResult result;
            result.source = item.path;
            result.row = item.row;
            result.outcome = item.passOver ? FileOutcome::PassedOver : FileOutcome::Stopped;
            report.files.push_back(std::move(result));
        }
    }
    report.stopped = job.status == JobStatus::Stopped || job.status == JobStatus::Interrupted;
    report.preview = job.kind == JobKind::Preview;
    // Taken after the loop, once lastOutput is settled.
    if (report.preview) report.previewPath = report.lastOutput;
    return report;
}

// The search goes on behind the text just put in, so a replacement that contains from is not
// replaced again: "/tmp" to "/tmp/x" turns "/tmp/a" into "/tmp/x/a" and resumes at position 6. The
// text from must not be empty, as it would be found everywhere and the loop would not end.
void replaceInCommands(PlannedFile& file, std::string_view from, std::string_view to)
{
    auto replaceIn = [&](std::string& commandLine) {
        for (auto at = commandLine.find(from); at != std::string::npos; at = commandLine.find(from, at + to.size()))
            commandLine.replace(at, from.size(), to);
    };
    replaceIn(file.loudnessMeasure);
    for (PlannedPass& pass : file.passes)
        replaceIn(pass.commandLine);
}

void retargetOutput(PlannedFile& file, const std::string& from, const std::string& to)
{
    // Every path in a command is one whole quoted word, so the output's word
    // is never part of another path.
    replaceInCommands(file, shellWord(from), shellWord(to));
}

} // namespace ondrel
