/*
 * Carries a join from its converted parts to the one joined file. finishJoinStep takes the first
 * step's report and hands the parts to joinFiles, which queues their concatenation;
 * concatenationEnded then starts the second conversion step or ends the run, and that step's
 * report comes back through finishJoinStep. A join on the cluster ends in one go through
 * clusterJoinEnded. The paths share m_join for the current step and m_conversionJobs for the jobs
 * under way.
 */
#include "app/ondrel_app_delegate.h"

#include "app/engine_check.h"
#include "app/engine_installer.h"
#include "app/settings_files.h"
#include "core/held_folder.h"
#include "core/job_journal.h"
#include "core/slurm_executor.h"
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

// False means the run goes on, or that joinFiles has already ended it because the queue refused
// the job; true leaves the ending to the caller.
bool OndrelAppDelegate::finishJoinStep(RunReport& report)
{
    // Read before finish is called, so the later tests still judge the step this report belongs
    // to.
    const JoinFlow::Step step = m_join.step();
    if (step == JoinFlow::Step::One && !m_stopped && !report.stopped) {
        std::vector<std::string> parts = m_join.partsOf(report);
        if (!parts.empty()) {
            joinFiles(std::move(parts));
            return false;
        }
    }
    const bool joinedOk = step == JoinFlow::Step::Two && report.allConverted();
    if (m_join.finish(report)) m_panel.applyFlag(Field::JoinVideos, false);
    if (step == JoinFlow::Step::Two) markJoinedRows(joinedOk);
    return true;
}

void OndrelAppDelegate::markJoinedRows(bool joinedOk)
{
    // An empty list has no row 0 to ask, so 100 stands in and the loop marks nothing.
    const int full = m_sources.empty() ? 100 : m_sources.at(0).progress.maximum();
    for (std::size_t i = 0; i < m_sources.size(); ++i) {
        auto& progress = m_sources.at(i).progress;
        if (progress.failed()) continue;
        joinedOk ? progress.testActionRules2(full) : progress.markFailed();
    }
}

void OndrelAppDelegate::clusterJoinEnded(const Job& job)
{
    RunReport report = reportOf(job);
    // The parts that went into the joined file are none of the user's outputs;
    // the ones that did not, and the joined file, are what the end reports.
    std::vector<FileResult> kept;
    bool joinedOk = false;
    // Report and job are matched by index. With part A converted, part B failed and the joined
    // file failed, B and the joined file are kept and A is dropped.
    for (std::size_t i = 0; i < report.files.size(); ++i) {
        const FileResult& file = report.files[i];
        const bool joined = i < job.files.size() && job.files[i].joinedFile;
        if (joined) {
            joinedOk = file.outcome == FileOutcome::Converted;
            report.lastOutput = joinedOk ? file.output : std::string{};
        }
        if (joined || (file.outcome != FileOutcome::Converted && file.outcome != FileOutcome::PassedOver))
            kept.push_back(file);
    }
    report.files = std::move(kept);
    joinedOk = joinedOk && !report.stopped;
    // Left running on the cluster (Ondrel quits): the next Ondrel follows it to its end.
    const bool leftRunning = job.status == JobStatus::Interrupted && !job.batchJob.empty();
    if (leftRunning) m_join.leaveFolder();
    if (m_join.step() != JoinFlow::Step::None && m_join.finish(report)) m_panel.applyFlag(Field::JoinVideos, false);
    // A job still running on the cluster has no result yet, so its rows get neither mark.
    if (!leftRunning) markJoinedRows(joinedOk);
    finishRun(std::move(report), false);
}

void OndrelAppDelegate::joinFiles(std::vector<std::string> parts)
{
    m_join.concatenationStarted();
    m_window.timeRemaining = "Joining files...";
    m_window.timeRemainingVisible = true;
    m_platform.windowChanged();
    RunRequest request;
    request.tempDirectory = m_tempDirectory;
    request.dryRun = m_dryRun;
    PlannedFile file;
    // A concatenation has many inputs but one row in the plan, so the joined file serves as both
    // item and output.
    file.item.path = m_join.joinedOutput();
    file.output = m_join.joinedOutput();
    file.passes.push_back({concatenationCommand(parts, file.output), 100});
    std::string failure;
    const std::string id = m_queue->addPlanned(JobKind::Join, std::move(request), {std::move(file)}, failure);
    if (id.empty()) {
        concatenationEnded(false);
        return;
    }
    if (m_queue->find(id)) m_conversionJobs.insert(id);
}

void OndrelAppDelegate::concatenationEnded(bool ok)
{
    RunReport report;
    // Tested first, so a stop is reported as a stop whatever ok says, and the second step is not
    // started.
    if (m_stopped) {
        report.stopped = true;
    } else if (!ok) {
        FileResult joined;
        joined.source = m_join.joinedOutput();
        joined.outcome = FileOutcome::Failed;
        joined.engineErrors = {"The converted parts could not be joined into one file."};
        report.files.push_back(std::move(joined));
        report.hadErrors = true;
    } else {
        // If this leaves no job in m_conversionJobs, nothing would end the run later, so it falls
        // through to finishRun with an empty report.
        convertToolbar(ConvertSender::Controller);
        // Started: the second step's end finishes the join.
        if (!m_conversionJobs.empty()) return;
    }
    finishRun(std::move(report), false);
}

} // namespace ondrel
