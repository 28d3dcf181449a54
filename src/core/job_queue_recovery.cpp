#include "core/job_queue.h"

#include "core/conversion_run.h"
#include "core/held_folder.h"
#include "core/job_journal.h"
#include "core/job_queue_internal.h"
#include "core/part_file.h"
#include "media/source_check.h"
#include "process/command_check.h"
#include "process/command_template.h"
#include "process/output_naming.h"

#include <algorithm>
#include <filesystem>
#include <fmt/format.h>

namespace ondrel {
namespace {

// The commands of a job read back from the journal name the folder the job
// had then; a new temporary folder takes its place. Every path in them is
// quoted, so a path in the folder always starts as the quoted word of
// "<folder>/" does, up to that word's closing quote.
std::string quotedFolderStart(const std::string& folder)
{
    std::string word = shellWord(folder + "/");
    word.pop_back();
    return word;
}

void retarget(Job& job, const std::string& folder)
{
    const std::string from = quotedFolderStart(job.folder);
    const std::string to = quotedFolderStart(folder);
    for (PlannedFile& file : job.files) {
        if (file.workFolder.starts_with(job.folder + "/"))
            file.workFolder = folder + file.workFolder.substr(job.folder.size());
        replaceInCommands(file, from, to);
    }
    job.folder = folder;
}

// A job read back works only in its own folder: each file in its numbered
// folder there, which executing it empties and removes.
std::optional<std::string> foreignFolders(const Job& job)
{
    const bool ownName = std::filesystem::path{job.folder}.filename() == "job-" + job.id;
    const bool ownFiles = std::all_of(job.files.begin(), job.files.end(), [&](const PlannedFile& file) {
        return file.workFolder == ConversionRun::workFolderOf(job.folder, file.listIndex);
    });
    if (ownName && ownFiles) return std::nullopt;
    return "The journal of that conversion names working folders outside its own, so it is not continued.";
}

// A file to convert again, as it is planned now: its source checked again,
// what its last run left removed, its commands aimed at a part-file and
// checked again as planning checks them (a name someone took meanwhile
// gives way to the next free one when the output is placed). Why the file
// cannot run again, when any of these fails it: then nothing of it runs.
std::optional<std::string> planAgain(PlannedFile& file)
{
    if (!file.partFile.empty()) {
        removeIfOurs(file.partFile, file.reserved);
    } else {
        // Planned by an Ondrel that held the output's name with an empty
        // file and had the engine write there.
        removeIfOurs(file.output, file.reserved);
        file.partFile = partFileFor(file.output);
        retargetOutput(file, file.output, file.partFile);
    }
    file.reserved = {};
    if (auto refusal = sourceRefusal(file.item.path)) return refusal;
    std::vector<std::pair<std::string, std::string>> toCheck;
    if (!file.loudnessMeasure.empty()) toCheck.emplace_back(file.loudnessMeasure, "/dev/null");
    for (std::size_t i = 0; i < file.passes.size(); ++i)
        toCheck.emplace_back(file.passes[i].commandLine, file.twoPass && i == 0 ? "/dev/null" : file.partFile);
    for (const auto& [line, expected] : toCheck)
        if (const auto fault = plannedCommandFault(line, expected))
            return fmt::format("The journal's command for this file does not fit its plan now ({}), so it was "
                               "not run.",
                               *fault);
    return std::nullopt;
}

} // namespace

std::string JobQueue::resume(Job job, std::string& failure)
{
    // Held here from now on, so that no other Ondrel takes it up as well.
    if (entryOf(job.id) || (m_journal && !m_journal->claim(job.id))) {
        failure = "That conversion is running already.";
        return {};
    }
    if (job.request.cluster.slurm) {
        if (auto refused = m_batch ? m_batch->refusal(job.request) : std::optional<std::string>{kNoCluster}) {
            failure = std::move(*refused);
            if (m_journal) m_journal->release(job.id);
            return {};
        }
    }
    if (auto refused = foreignFolders(job)) {
        failure = std::move(*refused);
        if (m_journal) m_journal->release(job.id);
        return {};
    }
    // The files not converted go to the cluster again, as a new submission.
    job.batchJob.clear();
    const std::string folder = folderFor(job.request, job.id, job.kind);
    if (folder != job.folder) retarget(job, folder);
    std::error_code ignored;
    std::filesystem::remove_all(job.folder, ignored);
    // The files to run again, each with why it cannot when it cannot.
    std::vector<std::pair<std::size_t, std::optional<std::string>>> again;
    for (std::size_t i = 0; i < job.files.size(); ++i) {
        PlannedFile& file = job.files[i];
        if (file.state == FileState::Converted || file.state == FileState::PassedOver ||
            file.state == FileState::Failed)
            continue;
        file.engineErrors.clear();
        file.exitStatus = 0;
        const bool replanned = !file.output.empty() && job.kind != JobKind::Preview && !file.joinedFile;
        again.emplace_back(i, replanned ? planAgain(file) : std::nullopt);
    }
    job.audioOnly = isAudioOnly(job.request);
    const bool planned = job.planned;
    const std::size_t known = job.files.size();
    const std::string id = job.id;
    auto folderHeld = HeldFolder::make(job.folder);
    if (!folderHeld) {
        failure = "Ondrel cannot create a working folder in " + job.request.tempDirectory + ".";
        if (m_journal) m_journal->release(job.id);
        return {};
    }
    auto entry = std::make_unique<Entry>();
    entry->runner = runnerFor(job);
    entry->job = std::move(job);
    entry->folder = std::move(folderHeld);
    entry->keepsItsCount = true;
    m_entries.push_back(std::move(entry));
    *m_noJobs = false;
    Entry& added = *entryOf(id);
    // Changed before its record begins, which holds them.
    for (auto& [index, refusal] : again) {
        if (refusal) {
            PlannedFile& file = added.job.files[index];
            file.exitStatus = -1;
            file.engineErrors = {std::move(*refusal)};
        }
        changeFile(added, index, refusal ? FileState::Failed : FileState::Pending);
    }
    changeJob(added, JobStatus::Waiting);
    added.journaled = m_journal != nullptr;
    if (added.journaled) added.job.request.recordFolder = m_journal->folder();
    if (added.journaled) m_journal->begin(added.job);
    if (!planned) startPlanning(added, known);
    schedule();
    finishIfDone(id);
    return id;
}

std::string JobQueue::follow(Job job, std::string& failure)
{
    if (!m_batch) {
        failure = kNoCluster;
        return {};
    }
    if (entryOf(job.id) || (m_journal && !m_journal->claim(job.id))) {
        failure = "That conversion is followed already.";
        return {};
    }
    auto folder = HeldFolder::hold(job.folder);
    if (!folder) {
        failure = "The job's folder " + job.folder + " on the cluster's shared storage is gone or in use.";
        if (m_journal) m_journal->release(job.id);
        return {};
    }
    job.audioOnly = isAudioOnly(job.request);
    const Job handedOver = job;
    auto entry = std::make_unique<Entry>();
    entry->runner = std::make_unique<BatchRunner>(m_mailbox, events(), m_batch);
    entry->job = std::move(job);
    entry->folder = std::move(folder);
    const std::string id = entry->job.id;
    m_entries.push_back(std::move(entry));
    *m_noJobs = false;
    Entry& added = *entryOf(id);
    // Its files count as running again once the cluster says they run; the
    // record goes on from what the journal held, the files running there.
    for (std::size_t i = 0; i < added.job.files.size(); ++i)
        if (added.job.files[i].state == FileState::Running) changeFile(added, i, FileState::Pending);
    added.journaled = m_journal != nullptr;
    if (added.journaled) m_journal->begin(handedOver);
    for (const PlannedFile& file : added.job.files)
        m_listener.filePlanned(added.job, file);
    added.runner->startJob(handedOver);
    return id;
}

} // namespace ondrel
