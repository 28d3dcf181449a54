/*
 * Brings jobs written in the journal back into the window and the queue after an earlier Ondrel
 * left them. Interrupted jobs are resumed or discarded one at a time, while jobs on the cluster
 * are followed together or by id. Both resumeJob and followClusterJobs first call listJobSources,
 * which rebuilds the rows and puts the window into its converting state, and only then hand the
 * job to the queue. Because that state is set early, a refusal by the queue has to be undone with
 * finishRun when nothing else is running.
 */
#include "app/ondrel_app_delegate.h"

#include "app/engine_check.h"
#include "app/engine_installer.h"
#include "app/settings_files.h"
#include "core/held_folder.h"
#include "core/job_journal.h"
#include "core/slurm_executor.h"
#include "core/state_change.h"
#include "external/app_paths.h"
#include "output/disk_items.h"
#include "output/join.h"
#include "process/command_template.h"
#include "process/output_naming.h"
#include "settings/format_table.h"
#include "settings/remembered_settings.h"
#include "settings/settings_document.h"
#include <algorithm>
#include <filesystem>
#include <fmt/format.h>

namespace ondrel {

// Made on first use and given to the queue at the same moment, so the two work with one journal.
JobJournal& OndrelAppDelegate::journal()
{
    if (!m_journal) {
        m_journal = std::make_unique<JobJournal>();
        m_queue->setJournal(m_journal.get());
    }
    return *m_journal;
}

std::vector<Job> OndrelAppDelegate::recoverInterruptedJobs()
{
    std::vector<Job> interrupted;
    for (Job& job : journal().recover())
        if (job.status == JobStatus::Interrupted && job.resumable()) interrupted.push_back(std::move(job));
    // Comes after recover, so that warnings from that reading are among those shown.
    tellJournalWarnings();
    return interrupted;
}

void OndrelAppDelegate::tellJournalWarnings()
{
    std::vector<std::string> warnings = journal().takeWarnings();
    // A journal that cannot be kept at all is its own message, not a file that was passed over.
    const std::string& fault = journal().fault();
    // The fault is shown only when it is among the warnings just taken, and erasing it keeps it
    // out of the second alert. With three warnings of which one is the fault, the first alert
    // shows the fault and the second lists the other two.
    if (!fault.empty() && std::erase(warnings, fault) > 0) {
        m_platform.showAlert({"Cannot keep the queue...",
                              "Ondrel cannot write down its conversions, so it will not start one until this is "
                              "fixed:",
                              {"OK"},
                              fault});
    }
    if (warnings.empty()) return;
    std::string details;
    for (const auto& warning : warnings)
        details += warning + "\n";
    m_platform.showAlert({"Some of the queue was not read...",
                          "Ondrel reads its queue only from files that are yours alone and no links; it did not read "
                          "these, and runs nothing they name:",
                          {"OK"},
                          details});
}

void OndrelAppDelegate::listJobSources(Job& job)
{
    // The job's files are listed again and its rows are theirs.
    const auto rowOf = [this](const std::string& path) {
        // A path already listed keeps its row, so a file named by both the request and the plan,
        // or by two jobs, gets one row.
        if (!m_sources.contains(path)) m_sources.add(path, isVolume(path));
        const auto paths = m_sources.paths();
        return static_cast<int>(std::find(paths.begin(), paths.end(), path) - paths.begin());
    };
    for (RunItem& item : job.request.items)
        item.row = rowOf(item.path);
    for (PlannedFile& file : job.files) {
        // The joined file is made by the job and is not a source, so it gets no row.
        if (file.joinedFile) continue;
        file.item.row = rowOf(file.item.path);
        if (file.state != FileState::Converted) continue;
        auto& progress = m_sources.at(static_cast<std::size_t>(file.item.row)).progress;
        file.twoPass ? progress.startMPEGTimerTwoPass() : progress.startMPEGTimer();
        // Files finished before the interruption show as done: 200 for two passes, 100 for one.
        progress.testActionRules2(file.twoPass ? 200 : 100);
    }
    // The window shows what the job converts with, Format and Quality first.
    {
        // The braces end the batch here, before the panel is disabled for the run below.
        SettingsModel::ChangeBatch batch{m_panel};
        loadSettings(m_panel, saveSettingsString(job.request.settings));
        m_panel.checkMenuItemsForLabels();
    }
    m_stopped = false;
    m_pleaseWait = true;
    m_window.converting = true;
    m_runFormat = job.request.settings.format;
    m_panel.pleaseWaitDisable();
    markQueuedRows(job.request);
    // Called for its effect: the queue has its journal before the caller hands it the job.
    journal();
}

bool OndrelAppDelegate::resumeJob(Job job)
{
    // Tested before listJobSources, so a failure here leaves the list and the window as they were.
    if (!ensureTempDirectory()) return false;
    listJobSources(job);
    // The job carries the folder of the run that was interrupted; this run's own replaces it.
    job.request.tempDirectory = m_tempDirectory;
    std::string failure;
    const std::string id = m_queue->resume(std::move(job), failure);
    if (id.empty()) {
        m_platform.showAlert({"Cannot resume...", failure, {"OK"}});
        finishRun({}, false);
        return false;
    }
    if (m_queue->find(id)) m_conversionJobs.insert(id);
    queueChanged();
    allowChoicesDuringRun();
    m_window.badge = std::to_string(filesLeft());
    m_platform.windowChanged();
    return true;
}

// The job stays in the journal as Stopped, so it no longer has the Interrupted status
// recoverInterruptedJobs asks for.
void OndrelAppDelegate::discardJob(Job job)
{
    changeJob(job, JobStatus::Stopped);
    journal().save(job);
}

int OndrelAppDelegate::followClusterJobs(const std::string& onlyId)
{
    int followed = 0;
    std::vector<Job> jobs = journal().followable();
    tellJournalWarnings();
    // An empty id follows every job the journal offers.
    if (!onlyId.empty()) std::erase_if(jobs, [&](const Job& job) { return job.id != onlyId; });
    for (Job job : jobs) {
        listJobSources(job);
        std::string failure;
        const std::string id = m_queue->follow(std::move(job), failure);
        if (id.empty()) {
            m_platform.showAlert({"Cannot follow the cluster's job...", failure, {"OK"}});
            // One refused job does not hold up the rest: of three jobs with one refused, two are
            // followed and 2 is returned.
            continue;
        }
        ++followed;
        if (m_queue->find(id)) m_conversionJobs.insert(id);
        queueChanged();
    }
    allowChoicesDuringRun();
    // Undoes the converting state set by listJobSources when every job was refused. With no jobs
    // at all that state was never set, and with others running it must stay.
    if (!jobs.empty() && followed == 0 && m_conversionJobs.empty()) finishRun({}, false);
    m_platform.windowChanged();
    return followed;
}

} // namespace ondrel
