/*
 * Carries out Convert, Stop and Preview and keeps the window's rows, status line and badge in step
 * with the job queue. A start passes its checks in convertToolbar(), becomes a request in
 * startConversion() and a queued job in startJob(). The queue answers through Listener, which
 * updates the window at once but posts the end of a job to the main loop, where jobEnded() leads
 * it to a join's next step or to finishRun(). m_conversionJobs holds the jobs of the run under
 * way, and the run is over when it is empty. Posted work and answers to alerts look at m_alive
 * first, because the delegate may be gone by then.
 */
#include "app/ondrel_app_delegate.h"

#include "app/debug_log.h"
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
#include <mutex>

namespace ondrel {
namespace {

constexpr std::string_view kAllFinished = "All files finished!";

// Lists failed files only; those that were stopped are named by stoppedAlert(). A failed file
// without any engine output gets a line saying so, so that its name does not stand there without a
// reason.
std::string failureDetails(const RunReport& report)
{
    std::string details;
    for (const auto& file : report.files) {
        if (file.outcome != FileOutcome::Failed) continue;
        details += lastComponent(file.source) + ":\n";
        if (file.engineErrors.empty()) details += "  the engine left no output\n";
        for (const auto& line : file.engineErrors)
            details += "  " + line + "\n";
    }
    return details;
}

// Converted files the user should know more of, such as one shorter than its
// source's index says because the source's data ends early.
std::optional<Alert> notesAlert(const RunReport& report)
{
    std::string details;
    for (const auto& file : report.files) {
        if (file.outcome != FileOutcome::Converted || file.notes.empty()) continue;
        details += lastComponent(file.source) + ":\n";
        for (const auto& note : file.notes)
            details += "  " + note + "\n";
    }
    if (details.empty()) return std::nullopt;
    return Alert{"Some files were converted with a remark...",
                 "These files were converted, but differ from what their sources seemed to hold:",
                 {"OK"},
                 details};
}

// Several files may finish a command at once; the debug copies are one set.
std::mutex g_debugLogLock;

} // namespace

// Turns the queue's events into the window model.
class OndrelAppDelegate::Listener final : public JobListener {
  public:
    explicit Listener(OndrelAppDelegate& owner) : m_owner(owner) {}

    // The queue tells of a file as its place in the job's files; one it
    // holds elsewhere changes the whole job.
    void fileChanged(const Job& job, const PlannedFile& file)
    {
        // std::less orders any two pointers, while a plain < between pointers into different
        // arrays has no specified result, and the file may lie outside job.files. In a job of
        // three files the second one is told as index 1; a file held elsewhere is told as a change
        // of the whole job.
        const std::less<const PlannedFile*> before;
        const PlannedFile* first = job.files.data();
        if (!before(&file, first) && before(&file, first + job.files.size()))
            m_owner.queueChanged(job.id, static_cast<std::size_t>(&file - first));
        else
            m_owner.queueChanged(job.id);
    }

    void filePlanned(const Job& job, const PlannedFile& file) override
    {
        // Not inside the queue's own call: moving a file changes its job.
        if (m_owner.m_rechosenRows.contains(file.item.row))
            m_owner.m_platform.postToMain([alive = m_owner.m_alive, owner = &m_owner] {
                // The shared flag is copied into the lambda and read only when the call runs. If
                // the delegate was destroyed in the meantime, owner dangles and must not be
                // touched.
                if (*alive) owner->moveRechosenRows();
            });
        fileChanged(job, file);
        if (m_owner.m_listener) m_owner.m_listener->filePlanned(job, file);
    }

    void fileStarting(const Job& job, const PlannedFile& file) override
    {
        auto& w = m_owner.m_window;
        if (job.kind == JobKind::Preview) {
            // A preview made beside a running conversion leaves the status line alone, since the
            // line then shows the time that conversion still needs.
            if (!w.converting) {
                w.timeRemaining = "Making preview...";
                w.timeRemainingVisible = true;
            }
        } else if (job.kind == JobKind::Conversion && !job.request.joinStepTwo && !file.joinedFile) {
            // The joined file has no row of its own and gets no starting status;
            // a disc's title files all show on the disc's row but count among themselves.
            const int number = (file.item.row >= 0 && !job.request.diskJoin ? file.item.row : file.listIndex) + 1;
            // People count from 1, so row 4 is shown as "File 5". A disc's third title has
            // listIndex 2 and is shown as "File 3", whatever row the disc is on. A row of -1 falls
            // back on listIndex too.
            w.timeRemaining = fmt::format("File {} starting...", number);
            w.timeRemainingVisible = true;
            w.badge = std::to_string(m_owner.filesLeft());
        }
        m_owner.m_platform.windowChanged();
        fileChanged(job, file);
        if (m_owner.m_listener) m_owner.m_listener->fileStarting(job, file);
    }

    void passStarting(const Job& job, const PlannedFile& file, std::size_t pass) override
    {
        if (job.kind == JobKind::Conversion && rowExists(file.item.row)) {
            auto& item = m_owner.m_sources.at(static_cast<std::size_t>(file.item.row));
            // Only the first pass clears an earlier failure and starts the row's timer, and it
            // already says then whether a second pass will follow. A later pass goes on with the
            // same timer.
            if (pass == 0) {
                item.progress.clearFailure();
                item.stalled = false;
                file.twoPass ? item.progress.startMPEGTimerTwoPass() : item.progress.startMPEGTimer();
            }
            item.progress.testActionRules2(pass == 0 ? 0 : 100);
        }
        // Progress between the start and the end of a pass reaches the rows only through
        // progressTick(), so each pass that is not a preview's makes sure that the timer runs.
        if (job.kind != JobKind::Preview) m_owner.ensureProgressTimer();
        m_owner.m_platform.windowChanged();
        if (m_owner.m_listener) m_owner.m_listener->passStarting(job, file, pass);
    }

    void passEnded(const Job& job, const PlannedFile& file, std::size_t pass, int progressAfter) override
    {
        // A preview converts nothing of the list, so its row keeps what it showed:
        // a full circle after a preview would pass for a converted file.
        if (job.kind == JobKind::Conversion && rowExists(file.item.row))
            m_owner.m_sources.at(static_cast<std::size_t>(file.item.row)).progress.testActionRules2(progressAfter);
        m_owner.m_platform.windowChanged();
        if (m_owner.m_listener) m_owner.m_listener->passEnded(job, file, pass, progressAfter);
    }

    void fileStalled(const Job& job, const PlannedFile& file, bool stalled) override
    {
        if (rowExists(file.item.row)) m_owner.m_sources.at(static_cast<std::size_t>(file.item.row)).stalled = stalled;
        m_owner.m_platform.windowChanged();
        if (m_owner.m_listener) m_owner.m_listener->fileStalled(job, file, stalled);
    }

    void fileEnded(const Job& job, const PlannedFile& file) override
    {
        // A file that was passed over did no work in this job, so its row keeps the progress and
        // the errors it already showed.
        if (job.kind == JobKind::Conversion && rowExists(file.item.row) && file.state != FileState::PassedOver) {
            auto& item = m_owner.m_sources.at(static_cast<std::size_t>(file.item.row));
            item.engineErrors = file.engineErrors;
            item.stalled = false;
            // A stopped file gets the same mark as a failed one: neither may be left looking like
            // a converted file.
            if (file.state == FileState::Failed || file.state == FileState::Stopped) item.progress.markFailed();
        }
        if (job.kind != JobKind::Preview) m_owner.m_window.badge = std::to_string(m_owner.filesLeft());
        m_owner.m_platform.windowChanged();
        fileChanged(job, file);
        if (m_owner.m_listener) m_owner.m_listener->fileEnded(job, file);
    }

    // What the end of a job sets off (alerts, a join's next step, which adds
    // a job) happens after the queue's callback has returned, never inside it.
    void jobEnded(const Job& job) override { jobEndedKept(std::make_shared<const Job>(job)); }
    // The shared pointer travels with the posted call, so the job's data is still there when the
    // main loop gets to it, even if the queue has dropped the job by then. m_endsPending counts
    // the ends that are posted but not yet handled: it goes up here and down just before the
    // delegate's jobEnded() runs.
    void jobEndedKept(std::shared_ptr<const Job> job) override
    {
        if (m_owner.m_listener) m_owner.m_listener->jobEnded(*job);
        ++m_owner.m_endsPending;
        m_owner.m_platform.postToMain([alive = m_owner.m_alive, owner = &m_owner, job = std::move(job)] {
            // This check must stay ahead of the counter, which is a member of the delegate and is
            // gone with it.
            if (!*alive) return;
            --owner->m_endsPending;
            owner->jobEnded(*job);
        });
    }

    // The alert takes the same way as the end of a job: it is posted, so that it does not open
    // inside the queue's callback, and it is counted in m_endsPending until then. m_journalFailed
    // is set at once, before the alert is shown.
    void journalFailed(const std::string& jobId, const std::string& message) override
    {
        if (m_owner.m_listener) m_owner.m_listener->journalFailed(jobId, message);
        m_owner.m_journalFailed = true;
        ++m_owner.m_endsPending;
        m_owner.m_platform.postToMain([alive = m_owner.m_alive, owner = &m_owner, message] {
            if (!*alive) return;
            --owner->m_endsPending;
            owner->m_platform.showAlert({"Conversion stopped...",
                                         message + " The conversion was stopped, so that nothing is converted that "
                                                   "the next start would not know of.",
                                         {"OK"}});
        });
    }

  private:
    // Has to come before every m_sources.at() in this class. The file of a join's second step
    // carries row -1, and the cast would turn that into a huge index.
    bool rowExists(int row) const { return row >= 0 && static_cast<std::size_t>(row) < m_owner.m_sources.size(); }

    OndrelAppDelegate& m_owner;
};

// The queue is handed the listener itself, so the listener has to be constructed before it. The
// lambda that posts to the main loop holds the platform by reference, which means that the
// platform must outlive this object.
OndrelAppDelegate::OndrelAppDelegate(Platform& platform, Defaults& defaults)
    : m_platform(platform), m_defaults(defaults), m_preferences(defaults), m_outputFolder(defaults),
      m_jobListener(std::make_unique<Listener>(*this)),
      m_queue(std::make_unique<JobQueue>([&platform](std::function<void()> fn) { platform.postToMain(std::move(fn)); },
                                         *m_jobListener, nullptr, std::make_shared<SlurmExecutor>()))
{
    // A stalled engine is shown on its row; the user decides whether to stop it.
    m_queue->setStall({std::chrono::seconds{Preferences::kDefaultStallSeconds}, false});
}

// The order matters. m_alive turns false first, so that work posted while the queue shuts down
// finds the delegate gone. The timer stops before the queue goes, because progressTick() reads the
// queue. The queue is reset by hand, while the list and the window that Listener writes to still
// exist.
OndrelAppDelegate::~OndrelAppDelegate()
{
    *m_alive = false;
    stopProgressTimer();
    // The queue goes first: it ends every child and writes its jobs down.
    m_queue.reset();
}

Alert OndrelAppDelegate::waitAlert()
{
    return {"Please wait...", "Please wait for processing to stop before making further adjustments.", {"OK"}};
}

Alert OndrelAppDelegate::somethingMissingAlert(bool filesListed, bool formatChosen, bool qualityChosen)
{
    std::string message = "Please add Files, then select a Format and a Quality to begin.";
    // An empty list gets the general message even if Format and Quality are already chosen. Once
    // files are listed, only what is lacking is asked for: a Quality without a Format asks for the
    // Format alone, and neither of them asks for both.
    if (filesListed && !formatChosen)
        message = qualityChosen ? "Choose a Format to begin." : "Choose a Format and a Quality to begin.";
    else if (filesListed && !qualityChosen)
        message = "Choose a Quality to begin.";
    return {"Something is missing...", message, {"OK"}};
}

// Files that were passed over do not count. Of five files, one passed over, three converted and
// one failed, a finished run reads "All files finished! 1 of 4 failed." and a stopped one
// "Stopped. 3 of 4 converted. 1 failed."
std::string OndrelAppDelegate::endOfRunStatus(const RunReport& report)
{
    int total = 0, converted = 0, failed = 0;
    for (const FileResult& file : report.files) {
        if (file.outcome == FileOutcome::PassedOver) continue;
        ++total;
        if (file.outcome == FileOutcome::Converted) ++converted;
        if (file.outcome == FileOutcome::Failed) ++failed;
    }
    if (report.stopped) {
        if (total == 0) return "Stopped.";
        std::string text = fmt::format("Stopped. {} of {} converted.", converted, total);
        if (failed > 0) text += fmt::format(" {} failed.", failed);
        return text;
    }
    if (failed > 0) return fmt::format("{} {} of {} failed.", kAllFinished, failed, total);
    return std::string{kAllFinished};
}

std::optional<Alert> OndrelAppDelegate::stoppedAlert(const RunReport& report)
{
    if (!report.stopped) return std::nullopt;
    std::vector<std::string> names;
    int total = 0;
    for (const auto& file : report.files) {
        if (file.outcome == FileOutcome::PassedOver) continue;
        ++total;
        // Whatever was not converted is named, so a file that failed before the Stop appears here
        // as well as in failureDetails().
        if (file.outcome != FileOutcome::Converted) names.push_back(lastComponent(file.source));
    }
    if (names.empty()) return std::nullopt;
    if (total == 1)
        return Alert{
            "Conversion stopped...", "The conversion was stopped. " + names.front() + " was not converted.", {"OK"}};
    // A Stop early in a long queue would otherwise list thousands of names;
    // the queue keeps every one of them.
    constexpr std::size_t kNamesListed = 50;
    std::string details;
    for (std::size_t i = 0; i < names.size() && i < kNamesListed; ++i)
        details += "  " + names[i] + "\n";
    // With 60 names, 50 are written out and the last line says "and 10 more". The message above
    // the list still gives the full count.
    if (names.size() > kNamesListed) details += fmt::format("  and {} more\n", names.size() - kNamesListed);
    return Alert{"Conversion stopped...",
                 fmt::format("The conversion was stopped. {} of {} files were not converted:", names.size(), total),
                 {"OK"},
                 details};
}

// The observer gets a file's index when one file changed, the job's id alone when the whole job
// did, and neither after a job was added or has ended.
void OndrelAppDelegate::queueChanged(const std::string& jobId, std::optional<std::size_t> file)
{
    if (m_queueObserver) m_queueObserver(jobId, file);
}

// Stops everything in the queue, a preview included, whereas the Stop in convertToolbar() ends
// only the jobs of the conversion. The pause is lifted last: lifted before the stop, it would let
// files that it held back start.
void OndrelAppDelegate::killConversion(bool fromOutside)
{
    m_stopped = true;
    m_queue->stopAll(fromOutside);
    // Their files not started are stopped with no word of each.
    for (const Job* job : m_queue->jobs())
        queueChanged(job->id);
    // A pause belongs to the run it held: the next one starts unpaused.
    m_queue->resume();
}

void OndrelAppDelegate::pauseConversions()
{
    m_queue->pause();
    // Refreshes the status line now instead of at the timer's next tick.
    showStatus();
}

void OndrelAppDelegate::resumeConversions()
{
    m_queue->resume();
    showStatus();
}

bool OndrelAppDelegate::checkRequestComplete(bool& diskConflict) const
{
    // Set on every call, so the caller need not clear it. A disc must be the only entry: a disc
    // alone passes, while a disc and one file give false with diskConflict set, which lets the
    // caller name the disc as the reason instead of a missing choice.
    diskConflict = false;
    bool complete = !settings().isIncomplete() && !m_sources.empty();
    for (std::size_t i = 0; i < m_sources.size(); ++i) {
        if (isVolume(m_sources.at(i).path) && m_sources.size() > 1) {
            diskConflict = true;
            complete = false;
        }
    }
    return complete;
}

// The folder is asked for once and then kept for later runs. After a failure the member stays
// empty, so the next Convert tries again.
bool OndrelAppDelegate::ensureTempDirectory()
{
    if (!m_tempDirectory.empty()) return true;
    const TempFolderResult temp = AppPaths::privateTempFolder();
    if (!temp.path) {
        m_platform.showAlert({"Cannot convert...", temp.reason, {"OK"}});
        return false;
    }
    m_tempDirectory = *temp.path;
    return true;
}

// The disk is asked at each call, because the remembered file can be deleted while Ondrel runs. An
// empty result means that no preview is there, and the rows' progress may then be taken at its
// word.
std::string OndrelAppDelegate::previewFile() const
{
    return !m_previewPath.empty() && pathExists(m_previewPath) ? m_previewPath : std::string{};
}

void OndrelAppDelegate::removePreview()
{
    // The queue is given the folder before the member is cleared. With both members empty, a
    // second call does nothing.
    if (!m_previewFolder.empty()) m_queue->releasePreview(m_previewFolder);
    m_previewFolder.clear();
    m_previewPath.clear();
}

void OndrelAppDelegate::convertToolbar(ConvertSender sender, int selectedRow)
{
    const bool preview = sender == ConvertSender::PreviewButton;
    if (preview) {
        // The test is on m_pleaseWait and not on m_window.converting, so a conversion that runs on
        // with the wait lifted lets a preview start beside it.
        if (m_pleaseWait) {
            m_platform.showAlert(waitAlert());
            return;
        }
        if (m_sources.empty()) {
            m_platform.showAlert(somethingMissingAlert());
            return;
        }
        // startConversion() turns this row into an index without looking at it again, so a missing
        // selection, or a row that has left the list, must end here.
        if (selectedRow < 0 || static_cast<std::size_t>(selectedRow) >= m_sources.size()) {
            m_platform.showAlert({"Select a video first...",
                                  "Please add a video first, then select the video and click the Preview button.",
                                  {"OK"}});
            return;
        }
    }
    // While a join is between its steps, only the button stops it; the
    // controller's own call starts the second step.
    const bool joinRestart = sender == ConvertSender::Controller && m_join.stepOnePending();
    // While a conversion runs, the same call means Stop. This comes before the checks on list and
    // settings, so a Stop works even if those would no longer pass for a new run.
    if (m_window.converting && !preview && !joinRestart) {
        m_stopped = true;
        // Goes through a copy of the ids, so that a job leaving m_conversionJobs during the loop
        // cannot invalidate the iteration. A preview's id is not in that set, so the preview goes
        // on.
        for (const auto& id : std::set<std::string>{m_conversionJobs}) {
            m_queue->stop(id);
            queueChanged(id);
        }
        m_queue->resume();
        m_platform.windowChanged();
        return;
    }
    // One preview at a time; the next one waits for its end.
    if (preview && !m_previewJob.empty()) return;
    if (!EngineInstaller::isPresent()) {
        m_platform.showAlert(EngineInstaller::conversionPanel(), [this, alive = m_alive](int answer) {
            if (*alive && answer == 0) m_platform.openUrl(EngineInstaller::installationPage());
        });
        return;
    }
    if (!preview) m_stopped = false;

    bool diskConflict = false;
    if (!checkRequestComplete(diskConflict)) {
        // A disc among other entries is named first, even if the Format or the Quality is missing
        // as well.
        m_platform.showAlert(diskConflict ? Alert{"Cannot process disk...",
                                                  "Due to differences in processing please convert disks separately.",
                                                  {"OK"}}
                                          : somethingMissingAlert(!m_sources.empty(), settings().format != kNoFormat,
                                                                  settings().quality != kNoQuality));
        return;
    }
    // A disc is converted as a join of its title files.
    if (!preview && m_join.beginConvert(m_sources.paths(), settings().joinVideos))
        m_panel.applyFlag(Field::JoinVideos, true);

    // Asked once per engine file; an engine that does not answer keeps the
    // commands as the templates give them.
    const auto engine = EngineIdentityCache::of(AppPaths::enginePath());
    if (engine) {
        if (const auto refusal = missingEncoderAlert(settings(), *engine)) {
            m_platform.showAlert(*refusal);
            return;
        }
    }
    if (!ensureTempDirectory()) return;

    if (!preview) {
        // A finished preview leaves its row at 100 too; while its file is
        // there, no row counts as converted.
        const bool previewLeft = !previewFile().empty();
        bool anyConverted = false;
        for (std::size_t i = 0; i < m_sources.size(); ++i)
            if (!previewLeft && m_sources.at(i).progress.checkDoubleValue() >= 100) anyConverted = true;
        // The second step of a join must not ask: its rows may stand at 100 from the first step,
        // and the question would hold up a join that is half done.
        if (anyConverted && !m_join.stepOnePending()) {
            m_platform.showAlert(
                {"Videos already converted...",
                 "One or more of these videos have already been converted. Do you want to convert them again or "
                 "skip them?",
                 {"Convert", "Skip"}},
                [this, alive = m_alive, sender, engine](int answer) {
                    // A run that started while the question was up is not
                    // started twice, nor stopped by this late Convert; a list
                    // or settings handed over meanwhile are checked again.
                    if (!*alive || m_window.converting || m_pleaseWait) return;
                    bool diskConflict = false;
                    if (!checkRequestComplete(diskConflict)) return;
                    if (const auto refusal = engine ? missingEncoderAlert(settings(), *engine) : std::nullopt) {
                        m_platform.showAlert(*refusal);
                        return;
                    }
                    // Answer 1 is the second button, Skip. The row is -1 because previews never
                    // get to this question, and the engine's identity is the one read before it
                    // was asked.
                    startConversion(sender, -1, engine, answer == 1);
                });
            return;
        }
    }
    startConversion(sender, selectedRow, engine, false);
}

// Builds the request and starts it. The caller has already made sure of the temporary folder and,
// for a preview, of a valid row. A preview takes only the selected file; a conversion takes the
// whole list and also settles the output folder.
void OndrelAppDelegate::startConversion(ConvertSender sender, int selectedRow,
                                        const std::optional<EngineIdentity>& engine, bool skipConverted)
{
    const bool preview = sender == ConvertSender::PreviewButton;
    RunRequest request;
    request.settings = settings();
    // The Format that picks the family can differ from the chosen one: the first step of a join
    // replaces it with that of its intermediates in shapeRequest(), while request.settings keeps
    // the user's choice.
    request.routingFormat = settings().format;
    request.enginePath = AppPaths::enginePath();
    if (engine) request.engineOptions = EngineOptionSupport::of(*engine);
    request.resourcesFolder = AppPaths::resourcesFolder();
    request.tempDirectory = m_tempDirectory;
    request.dryRun = m_dryRun;
    request.preview = preview;
    request.simultaneous = m_queue->simultaneous();
    request.cluster = m_preferences.cluster();

    if (preview) {
        request.items.push_back({m_sources.at(static_cast<std::size_t>(selectedRow)).path, selectedRow, false});
    } else {
        // A finished preview leaves its row at 100 too; while its file is
        // there, no row counts as converted.
        const bool previewLeft = !previewFile().empty();
        const auto isConverted = [&](std::size_t i) {
            return !previewLeft && m_sources.at(i).progress.checkDoubleValue() >= 100;
        };
        m_alreadyConverted = skipConverted;
        // Converted rows stay in the request with a flag instead of being left out. After Skip,
        // rows at 100, 40 and 100 become three items flagged true, false and true; after Convert,
        // all three are false.
        for (std::size_t i = 0; i < m_sources.size(); ++i) {
            request.items.push_back({m_sources.at(i).path, static_cast<int>(i), m_alreadyConverted && isConverted(i)});
        }
        request.sameFolder = m_outputFolder.sameFolder();
        request.outputFolder = m_outputFolder.outputDirectory();
        if (!request.sameFolder && !pathExists(request.outputFolder) && !m_dryRun) {
            // The default videos folder may not exist yet on a fresh account.
            if (const auto reason = OutputFolder::makeFolder(request.outputFolder)) {
                m_platform.showAlert({"Cannot convert...", *reason, {"OK"}});
                return;
            }
        }
        // Has to follow the lines that set the output folder: in a join's first step
        // shapeRequest() saves that folder for the joined file and then puts the join folder in
        // its place.
        if (settings().joinVideos && !m_join.shapeRequest(request)) {
            m_platform.showAlert({"Cannot convert...", "The folder for joining the files could not be made.", {"OK"}});
            return;
        }
    }
    if (!familyOf(request.routingFormat)) return;
    // Every run starts by taking away the preview made before it, unless
    // that preview is still being made, and what Ondrels that ended untidily left.
    if (m_previewJob.empty()) removePreview();
    if (!m_dryRun) removeAbandonedFolders(m_tempDirectory);
    if (!preview) {
        // The window is held before the job is added. If the job cannot be added, abandonStart()
        // releases it again.
        m_pleaseWait = true;
        m_window.converting = true;
        // Taken from the settings and not from routingFormat, which during a join's first step
        // names the intermediate Format.
        m_runFormat = request.settings.format;
        m_panel.pleaseWaitDisable();
    }
    // Needs the request whole, so it must stay ahead of the std::move in startJob()'s argument.
    if (!preview) markQueuedRows(request);
    m_platform.windowChanged();
    if (!startJob(preview ? JobKind::Preview : JobKind::Conversion, std::move(request)))
        abandonStart(preview);
    else if (!preview)
        allowChoicesDuringRun();
}

void OndrelAppDelegate::abandonStart(bool preview)
{
    RunReport failed;
    failed.hadErrors = true;
    // With other conversion jobs still in the queue, the window stays held and their join state is
    // kept; only the last report then shows the failure. A preview that could not start changes
    // nothing of a run either.
    if (!preview && m_conversionJobs.empty()) {
        // finish() removes the join folder and returns true when the disc rule had switched the
        // join option on, which is then switched off again.
        if (m_join.step() != JoinFlow::Step::None && m_join.finish(failed)) m_panel.applyFlag(Field::JoinVideos, false);
        m_pleaseWait = false;
        m_window.converting = false;
        if (m_panel.isHeldForRun()) m_panel.pleaseWaitEnable(m_runFormat);
        forgetQueuedRows();
    }
    m_lastReport = failed;
    m_platform.windowChanged();
}

bool OndrelAppDelegate::startJob(JobKind kind, RunRequest request)
{
    const bool debugMode = m_preferences.debugMode();
    const std::string support = AppPaths::supportFolder();
    // The hook captures copies and no member of the delegate, because commands may finish at the
    // same time, and it takes the lock for the shared debug files. It is set anew with each job,
    // so a change of the debug preference counts from the next start.
    m_queue->setCommandFinishedHook([debugMode, support](const std::string& folder, bool twoPass) {
        const std::lock_guard lock{g_debugLogLock};
        DebugLog::runDebugLog(folder, support, debugMode, twoPass);
    });
    if (!m_dryRun) journal();
    std::string failure;
    const std::string id = m_queue->add(kind, std::move(request), failure);
    if (id.empty()) {
        m_platform.showAlert({"Cannot convert...", failure, {"OK"}});
        return false;
    }
    queueChanged();
    // A job may end at once (nothing to convert); only one still in the queue is tracked.
    if (!m_queue->find(id)) return true;
    if (kind == JobKind::Preview)
        m_previewJob = id;
    else
        m_conversionJobs.insert(id);
    return true;
}

// Adds up the files that have not ended in all jobs of the run: with two jobs that have 3 and 2
// such files left, the badge shows 5. A preview does not count, as its id is kept in m_previewJob.
int OndrelAppDelegate::filesLeft() const
{
    int left = 0;
    for (const auto& id : m_conversionJobs)
        left += m_queue->unendedFiles(id);
    return left;
}

void OndrelAppDelegate::ensureProgressTimer()
{
    // A negative id means that no timer runs, so calling this again while one runs does not start
    // a second.
    if (m_progressTimer >= 0) return;
    m_progressTimer = m_platform.startTimer(m_progressInterval, true, [this] { progressTick(); });
}

void OndrelAppDelegate::stopProgressTimer()
{
    if (m_progressTimer >= 0) m_platform.stopTimer(m_progressTimer);
    m_progressTimer = -1;
}

void OndrelAppDelegate::progressTick()
{
    const QueueProgress progress = m_queue->readProgress();
    for (const RowProgress& row : progress.rows) {
        const Job* job = m_queue->find(row.jobId);
        // A job may have left the queue since its progress was read, and the rows show conversions
        // only, so the progress of a preview or of a concatenation moves none of them.
        if (!job || job->kind != JobKind::Conversion) continue;
        // The joined file is every row's.
        if (job->request.joinStepTwo || (row.fileIndex < job->files.size() && job->files[row.fileIndex].joinedFile)) {
            for (std::size_t i = 0; i < m_sources.size(); ++i)
                m_sources.at(i).progress.testActionRules2(row.progressValue);
        } else if (row.row >= 0 && static_cast<std::size_t>(row.row) < m_sources.size()) {
            m_sources.at(static_cast<std::size_t>(row.row)).progress.testActionRules2(row.progressValue);
        }
    }
    // An ordinary conversion and a join's second step show the queue's own estimate. A join's
    // first step and its concatenation get words of their own in the branch below, with a clock
    // only once an estimate exists.
    if (!m_conversionJobs.empty() && !m_join.stepOnePending()) {
        m_window.timeRemaining = queueStatusText(progress.estimate);
        m_window.timeRemainingVisible = true;
    } else if (!m_conversionJobs.empty()) {
        // A join's first step counts toward one output; its parts are not the user's files.
        m_window.timeRemaining =
            progress.estimate.secondsRemaining
                ? "Preparing to join \u2014 " + clockText(*progress.estimate.secondsRemaining) + " remaining"
                : std::string{"Preparing to join \u2014 Calculating..."};
        m_window.timeRemainingVisible = true;
    }
    // Stopping here also covers runs whose end did not stop the timer, such as a concatenation's.
    // If another step follows, passStarting() starts it again.
    if (m_conversionJobs.empty()) stopProgressTimer();
    m_platform.windowChanged();
}

void OndrelAppDelegate::showStatus()
{
    if (!m_conversionJobs.empty()) progressTick();
    m_platform.windowChanged();
}

void OndrelAppDelegate::jobEnded(const Job& job)
{
    m_journalJobsStale = true;
    queueChanged();
    RunReport report = reportOf(job);
    switch (job.kind) {
    case JobKind::Preview:
        m_previewJob.clear();
        m_previewFolder = job.folder;
        m_previewPath = report.previewPath;
        finishRun(std::move(report), true);
        break;
    case JobKind::Join:
        m_conversionJobs.erase(job.id);
        // Only a concatenation that was fully converted counts as a success; a stopped one is
        // passed on as false, just like a failed one.
        concatenationEnded(job.status == JobStatus::Converted);
        break;
    case JobKind::Conversion:
        // The id goes before finishRun() is called, because finishRun() takes any id left in the
        // set for a conversion that still has to run.
        m_conversionJobs.erase(job.id);
        if (m_conversionJobs.empty()) stopProgressTimer();
        // A job that holds the joined file among its files is a cluster's whole join and has an
        // ending of its own. Other conversions, both steps of a local join included, go to
        // finishRun().
        if (std::any_of(job.files.begin(), job.files.end(), [](const PlannedFile& file) { return file.joinedFile; }))
            clusterJoinEnded(job);
        else
            finishRun(std::move(report), false);
        break;
    }
}

void OndrelAppDelegate::finishRun(RunReport report, bool preview)
{
    // False means that the run does not end with this step, so nothing is reported and the window
    // stays held. The report is passed by reference, so a join that ends here can add the failures
    // of its first step to it.
    if (!preview && m_join.step() != JoinFlow::Step::None && !finishJoinStep(report)) return;
    if (preview) {
        // The status line belongs to a conversion that runs beside the preview.
        if (!m_window.converting) m_window.timeRemainingVisible = false;
        m_lastReport = report;
        m_platform.windowChanged();
        if (m_runEnded) m_runEnded(report);
        if (m_defaults.boolean("QuitsAfterConversion"))
            m_platform.startTimer(3.0, false, [this] { m_platform.quit(); });
        return;
    }
    // Another conversion still runs (resumed jobs queue one after the other).
    const bool more = !m_conversionJobs.empty();
    // A job whose files all left it (taken out of the queue, or given another
    // Format) has nothing to tell while the run goes on.
    if (more && std::all_of(report.files.begin(), report.files.end(),
                            [](const FileResult& file) { return file.outcome == FileOutcome::PassedOver; })) {
        m_platform.windowChanged();
        return;
    }
    m_window.converting = more;
    // In view before the alerts, which say the same in more words.
    const std::string status = endOfRunStatus(report);
    m_window.timeRemaining = status;
    m_window.timeRemainingVisible = true;
    if (!more) m_window.badge.clear();
    const std::string folder = m_outputFolder.sameFolder() && !report.lastOutput.empty()
                                   ? folderOf(report.lastOutput)
                                   : m_outputFolder.outputDirectory();
    // The text itself tells whether the line still belongs to this end. If after five seconds it
    // reads differently, or a new run holds the window, nothing is hidden and the user gets no
    // notice.
    m_platform.startTimer(5.0, false, [this, folder, status] {
        if (m_window.timeRemaining != status || m_pleaseWait) return;
        m_window.timeRemainingVisible = false;
        m_platform.requestAttention();
        m_platform.notify(status, folder);
        m_platform.windowChanged();
    });
    // Only the end of the last job releases the panel, the marks on the queued rows and a pause.
    // While more jobs wait, all of that has to stay as it is.
    if (!more) {
        if (m_panel.isHeldForRun()) m_panel.pleaseWaitEnable(m_runFormat);
        forgetQueuedRows();
        m_pleaseWait = false;
        m_queue->resume();
    }
    m_platform.windowChanged();
    // The alerts are collected before any is shown, because quitting hangs on the answer to the
    // last one, and which one that is depends on the report.
    std::vector<Alert> alerts;
    if (report.hadErrors) {
        alerts.push_back({"There were some errors...",
                          "One or more of your videos could not be converted. Please see the Help menu "
                          "(Solving Problems) for more information.",
                          {"OK"},
                          failureDetails(report)});
    }
    if (auto notes = notesAlert(report)) alerts.push_back(std::move(*notes));
    if (auto stopped = stoppedAlert(report)) alerts.push_back(std::move(*stopped));
    // Quitting waits until what the run had to say was read.
    const bool quits = m_defaults.boolean("QuitsAfterConversion");
    const auto quitSoon = [this, alive = m_alive](int) {
        if (*alive) m_platform.startTimer(3.0, false, [this] { m_platform.quit(); });
    };
    // With an errors alert and a stopped alert, the first gets an empty callback and the second
    // quitSoon. With no alerts there is no answer to wait for, and the quit is set off directly at
    // the end.
    for (std::size_t i = 0; i < alerts.size(); ++i)
        m_platform.showAlert(alerts[i], quits && i + 1 == alerts.size() ? quitSoon : std::function<void(int)>{});
    // Stored before m_runEnded is called, so that the callback finds this run's report in place.
    m_lastReport = report;
    if (m_runEnded) m_runEnded(report);
    if (quits && alerts.empty()) quitSoon(0);
}

void OndrelAppDelegate::chooseQuality(std::string_view quality)
{
    // The panel itself decides whether the choice is allowed; the alert is shown only when a run
    // is what stands in its way.
    if (m_panel.chooseQuality(quality) == ChoiceOutcome::WaitForRun) m_platform.showAlert(waitAlert());
}

void OndrelAppDelegate::restoreRememberedSettings()
{
    // Format and Quality come back as the destination does; the options only
    // when the user keeps the settings.
    if (!m_preferences.keepSettings()) {
        RememberedSettings::restoreFormatAndQuality(m_panel, m_defaults);
        return;
    }
    const auto refused = RememberedSettings::restore(m_panel, m_defaults);
    // Remembered titles that the panel did not take are gathered into one alert after everything
    // else was restored.
    if (!refused.empty()) m_platform.showAlert(refusedTitlesAlert(refused));
}

void OndrelAppDelegate::rememberSettings()
{
    RememberedSettings::write(settings(), m_defaults);
}

bool OndrelAppDelegate::loadSettingsFile(const std::string& path)
{
    // Checked before the file is read: loading changes the panel, which must not happen while a
    // run holds it.
    if (m_panel.isFrozen()) {
        m_platform.showAlert(waitAlert());
        return false;
    }
    const DocumentRead document = SettingsFiles::read(path);
    if (!document.text) {
        m_platform.showAlert({"Cannot load settings...", document.reason, {"OK"}});
        return false;
    }
    const LoadOutcome outcome = loadSettings(m_panel, *document.text);
    if (outcome.alert) m_platform.showAlert(*outcome.alert);
    // The alert and the result are independent: settings can be applied and still come with an
    // alert, so a caller must go by the returned value.
    return outcome.applied;
}

bool OndrelAppDelegate::saveSettingsFile(const std::string& path)
{
    // Saving only reads the settings, so unlike loading it is not refused during a run. No alert
    // is shown here, which leaves telling the user of a failure to the caller.
    return SettingsFiles::write(path, saveSettingsString(settings()));
}

} // namespace ondrel
