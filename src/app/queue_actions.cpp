// The controller's part in the queue window and in files added while a
// conversion runs: each becomes a job of the queue like any other, with the
// Format and Quality chosen for it.
#include "app/engine_check.h"
#include "app/engine_installer.h"
#include "app/ondrel_app_delegate.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace ondrel {

bool OndrelAppDelegate::canAddDuringRun() const
{
    return m_window.converting && !m_dryRun && m_join.step() == JoinFlow::Step::None && latestConversion();
}

const Job* OndrelAppDelegate::latestConversion() const
{
    const Job* latest = nullptr;
    for (const auto& id : m_conversionJobs)
        if (const Job* job = m_queue->find(id); job && job->kind == JobKind::Conversion) latest = job;
    return latest;
}

void OndrelAppDelegate::allowChoicesDuringRun()
{
    // What is chosen from now on is for the files added next; the jobs in the
    // queue keep the requests they were given.
    if (canAddDuringRun() && m_panel.isFrozen()) m_panel.pleaseWaitEnableChoices(settings().format);
}

void OndrelAppDelegate::markQueuedRows(const RunRequest& request)
{
    for (const RunItem& item : request.items) {
        if (item.passOver || item.row < 0 || static_cast<std::size_t>(item.row) >= m_sources.size()) continue;
        SourceItem& row = m_sources.at(static_cast<std::size_t>(item.row));
        row.queuedFormat = request.settings.format;
        row.queuedQuality = request.settings.quality;
    }
}

void OndrelAppDelegate::forgetQueuedRows()
{
    m_rechosenRows.clear();
    for (std::size_t i = 0; i < m_sources.size(); ++i) {
        m_sources.at(i).queuedFormat.clear();
        m_sources.at(i).queuedQuality.clear();
    }
}

std::optional<RunRequest> OndrelAppDelegate::requestForAdditions()
{
    const Job* latest = latestConversion();
    if (!latest) return std::nullopt;
    // The destination, engine and folders stay the run's; the Format,
    // Quality and options are the panel's, unless it has none chosen (a
    // resumed job's window). A join takes the whole list at Convert, so Join
    // ticked now is for the next run, not for these files.
    RunRequest request = latest->request;
    if (!settings().isIncomplete()) {
        request.settings = settings();
        request.settings.joinVideos = false;
        request.routingFormat = request.settings.format;
    }
    if (const auto engine = EngineIdentityCache::of(request.enginePath)) {
        if (const auto refusal = missingEncoderAlert(request.settings, *engine)) {
            m_platform.showAlert(*refusal);
            return std::nullopt;
        }
    }
    return request;
}

bool OndrelAppDelegate::convertAddedFiles(const std::vector<std::string>& paths)
{
    if (paths.empty() || !canAddDuringRun()) return false;
    auto request = requestForAdditions();
    return request && convertRows(std::move(*request), paths);
}

OndrelAppDelegate::RowsInQueue OndrelAppDelegate::rowsInQueue() const
{
    RowsInQueue rows;
    for (const std::string& id : m_conversionJobs) {
        const Job* job = m_queue->find(id);
        if (!job || job->kind != JobKind::Conversion) continue;
        const bool onCluster = job->runsOnCluster();
        std::unordered_set<int> planned;
        for (std::size_t i = 0; i < job->files.size(); ++i) {
            const PlannedFile& file = job->files[i];
            if (file.joinedFile) continue;
            planned.insert(file.item.row);
            if (onCluster && !file.isFinished()) rows.onCluster[file.item.row] = id;
            // A row is pending in one job at most; the jobs it left passed it over.
            if (file.state == FileState::Pending) rows.waiting[file.item.row] = {id, i};
            if (file.state == FileState::Running) rows.started.insert(file.item.row);
        }
        if (job->planned) continue;
        for (const RunItem& item : job->request.items) {
            if (item.passOver || planned.contains(item.row)) continue;
            rows.waiting.try_emplace(item.row, WaitingFile{id, {}});
            if (onCluster) rows.onCluster[item.row] = id;
        }
    }
    return rows;
}

OndrelAppDelegate::Rechoice OndrelAppDelegate::convertWaitingRowsWithChoice(const std::vector<int>& rows)
{
    Rechoice rechoice;
    if (rows.empty() || !canAddDuringRun() || settings().isIncomplete()) return rechoice;
    const RowsInQueue queued = rowsInQueue();
    std::optional<RunRequest> request;
    // Asked once, and before anything is taken out of its job.
    const auto requestReady = [&] { return request || (request = requestForAdditions()); };
    std::vector<std::string> unqueued;
    for (const int row : rows) {
        if (row < 0 || static_cast<std::size_t>(row) >= m_sources.size()) continue;
        if (const auto there = queued.onCluster.find(row); there != queued.onCluster.end()) {
            if (!requestReady()) return rechoice;
            const Job* job = m_queue->find(there->second);
            if (job && job->request.settings != request->settings) ++rechoice.onCluster;
            continue;
        }
        const auto file = queued.waiting.find(row);
        if (file == queued.waiting.end()) {
            // A row added during the run that joined no job (its options or
            // encoder were refused then) joins now; one that converted,
            // failed or is converting keeps what it has.
            const SourceItem& item = m_sources.at(static_cast<std::size_t>(row));
            if (!queued.started.contains(row) && item.progress.checkDoubleValue() == 0 && !item.progress.failed())
                unqueued.push_back(item.path);
            continue;
        }
        if (!requestReady()) return rechoice;
        const Job* job = m_queue->find(file->second.jobId);
        if (!job || job->request.settings == request->settings) {
            m_rechosenRows.erase(row);
            continue;
        }
        // A file still being planned moves once its plan is there.
        m_rechosenRows.insert_or_assign(row, *request);
        ++rechoice.moved;
    }
    moveRechosenRows();
    if (!unqueued.empty() && requestReady() && convertRows(*request, unqueued))
        rechoice.moved += static_cast<int>(unqueued.size());
    return rechoice;
}

void OndrelAppDelegate::moveRechosenRows()
{
    const auto waiting = rowsInQueue().waiting;
    std::vector<std::pair<RunRequest, std::vector<std::string>>> moved;
    for (auto it = m_rechosenRows.begin(); it != m_rechosenRows.end();) {
        const auto file = waiting.find(it->first);
        if (file != waiting.end() && !file->second.index) {
            ++it;
            continue;
        }
        const Job* job = file == waiting.end() ? nullptr : m_queue->find(file->second.jobId);
        if (job && job->request.settings != it->second.settings) {
            const std::size_t index = *file->second.index;
            const std::string path = job->files[index].item.path;
            // Passed over, not stopped: its row stays as it was, and the job
            // it leaves reports nothing of it. The job may end here.
            if (m_queue->stopFile(file->second.jobId, index, true)) {
                auto group = std::find_if(moved.begin(), moved.end(),
                                          [&](const auto& g) { return g.first.settings == it->second.settings; });
                if (group == moved.end()) group = moved.insert(moved.end(), {std::move(it->second), {}});
                group->second.push_back(path);
            }
        }
        // Moved, started meanwhile, or no longer in the queue.
        it = m_rechosenRows.erase(it);
    }
    for (auto& [request, paths] : moved)
        convertRows(std::move(request), paths);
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
        if (!m_panel.isHeldForRun()) m_panel.pleaseWaitDisable();
    }
    m_pleaseWait = true;
    m_window.converting = true;
    markQueuedRows(base);
    m_platform.windowChanged();
    if (startJob(JobKind::Conversion, std::move(base))) {
        allowChoicesDuringRun();
        return true;
    }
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
    queueChanged();
    return true;
}

} // namespace ondrel
