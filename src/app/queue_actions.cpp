// The controller's part in the queue window and in files added while a
// conversion runs: each becomes a job of the queue like any other.
#include "app/engine_installer.h"
#include "app/ondrel_app_delegate.h"

#include <algorithm>
#include <unordered_map>

namespace ondrel {

bool OndrelAppDelegate::canAddDuringRun() const
{
    if (!m_window.converting || m_dryRun || m_join.step() != JoinFlow::Step::None) return false;
    return std::any_of(m_conversionJobs.begin(), m_conversionJobs.end(), [this](const std::string& id) {
        const Job* job = m_queue->find(id);
        return job && job->kind == JobKind::Conversion;
    });
}

bool OndrelAppDelegate::convertAddedFiles(const std::vector<std::string>& paths)
{
    if (paths.empty() || !canAddDuringRun()) return false;
    // The panel is frozen during the run, so the run's own request is the
    // one the added files convert with: its Format, Quality and destination.
    const Job* running = nullptr;
    for (const auto& id : m_conversionJobs)
        if (const Job* job = m_queue->find(id); job && job->kind == JobKind::Conversion) running = job;
    return running && convertRows(running->request, paths);
}

bool OndrelAppDelegate::convertRows(RunRequest base, const std::vector<std::string>& paths)
{
    if (!EngineInstaller::isPresent() || !ensureTempDirectory()) return false;
    base.items.clear();
    for (const std::string& path : paths)
        if (!m_sources.contains(path)) m_sources.add(path);
    std::unordered_map<std::string, std::size_t> rows;
    for (std::size_t i = m_sources.size(); i-- > 0;)
        rows[m_sources.at(i).path] = i;
    for (const std::string& path : paths) {
        const std::size_t row = rows.at(path);
        m_sources.at(row).progress.clearFailure();
        m_sources.at(row).progress.testActionRules2(0);
        m_sources.at(row).engineErrors.clear();
        base.items.push_back({path, static_cast<int>(row), false});
    }
    base.tempDirectory = m_tempDirectory;
    base.dryRun = m_dryRun;
    if (!m_window.converting) {
        m_stopped = false;
        m_runFormat = base.settings.format;
        if (!m_panel.isFrozen()) m_panel.pleaseWaitDisable();
    }
    m_pleaseWait = true;
    m_window.converting = true;
    m_platform.windowChanged();
    if (startJob(JobKind::Conversion, std::move(base))) return true;
    abandonStart(false);
    return false;
}

const std::vector<Job>& OndrelAppDelegate::journalJobs(bool reread)
{
    if (!m_journalJobsStale && !reread) return m_journalJobs;
    m_journalJobsStale = false;
    m_journalJobs.clear();
    if (m_dryRun) return m_journalJobs;
    const auto live = m_queue->jobs();
    // A job that just ended is written down by the journal's own thread.
    journal().flush();
    for (Job& job : journal().load()) {
        if (job.kind != JobKind::Conversion || job.request.dryRun) continue;
        if (std::any_of(live.begin(), live.end(), [&](const Job* j) { return j->id == job.id; })) continue;
        m_journalJobs.push_back(std::move(job));
    }
    return m_journalJobs;
}

bool OndrelAppDelegate::retryFile(const Job& job, std::size_t index)
{
    if (index >= job.files.size() || job.request.joinStepOne || job.request.joinStepTwo) return false;
    const PlannedFile& file = job.files[index];
    if (file.joinedFile ||
        (file.state != FileState::Failed && file.state != FileState::Stopped && file.state != FileState::Interrupted))
        return false;
    RunRequest request = job.request;
    request.cluster = m_preferences.cluster();
    return convertRows(std::move(request), {file.item.path});
}

bool OndrelAppDelegate::forgetJob(const std::string& id)
{
    if (m_queue->find(id)) return false;
    const auto job = journal().find(id);
    if (!job || !isFinished(job->status) || journal().isHeldElsewhere(id)) return false;
    journal().remove(id);
    m_journalJobsStale = true;
    return true;
}

} // namespace ondrel
