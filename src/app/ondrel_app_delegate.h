// The application's one owner of state. It coordinates: each action hands the
// work to the subsystem that does it and shows what comes back. Conversions,
// previews and joins are jobs of the queue; the controller adds them and
// listens, and never waits for one.
#pragma once

#include "app/join_flow.h"
#include "app/output_folder.h"
#include "app/preferences.h"
#include "app/source_list.h"
#include "app/window_model.h"
#include "core/job_journal.h"
#include "core/job_queue.h"
#include "external/engine_identity.h"
#include "families/run_types.h"
#include "platform/platform.h"
#include "settings/conversion_settings.h"
#include "settings/settings_model.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace ondrel {

// Who asked for a conversion: the Convert/Stop button, the Preview item (tag
// 99) or the controller itself restarting the second half of a join.
enum class ConvertSender { ConvertButton, PreviewButton, Controller };

class OndrelAppDelegate {
  public:
    OndrelAppDelegate(Platform& platform, Defaults& defaults);
    ~OndrelAppDelegate();
    OndrelAppDelegate(const OndrelAppDelegate&) = delete;
    OndrelAppDelegate& operator=(const OndrelAppDelegate&) = delete;

    // Main thread.
    void convertToolbar(ConvertSender sender, int selectedRow = -1);
    // Stops every conversion at once (previews too); main thread. Stopped
    // from outside (the session or terminal ending), the jobs are kept as
    // interrupted, to be offered again at the next start.
    void killConversion(bool fromOutside = false);
    // Quitting leaves the jobs handed to a cluster running there.
    void leaveClusterJobs() { m_queue->leaveClusterJobs(); }
    // Pause and Resume for the running conversions.
    void pauseConversions();
    void resumeConversions();
    bool isPaused() const { return m_queue->isPaused(); }

    SourceList& sources() { return m_sources; }
    // The record the next run converts with; the panel is where it is edited.
    const ConversionSettings& settings() const { return m_panel.values(); }
    SettingsModel& panel() { return m_panel; }
    Preferences& preferences() { return m_preferences; }

    // The Quality menu's actions: a change during a run gets the wait alert.
    void chooseQuality(std::string_view quality);
    // Window set-up: the Format and Quality of the last quit, and the other
    // settings remembered then when the user keeps them.
    void restoreRememberedSettings();
    // At every quit.
    void rememberSettings();
    // Load Settings, or a ".ondr" file opened or dropped: false when nothing was applied.
    bool loadSettingsFile(const std::string& path);
    // Save Settings: the current settings as a document at path.
    bool saveSettingsFile(const std::string& path);
    OutputFolder& outputFolder() { return m_outputFolder; }
    const WindowModel& window() const { return m_window; }
    bool pleaseWait() const { return m_pleaseWait; }
    // A job (a conversion, a preview or a join step) has started and not yet ended.
    bool isRunning() const { return !m_queue->isIdle() || m_endsPending > 0; }
    const JobQueue& queue() const { return *m_queue; }

    // How many files convert at once (the preference "Simultaneous conversions",
    // ondrel-cli --jobs): each job at its own count up to this; none lets
    // every job go on at its own (JobQueue::setSimultaneous).
    void setSimultaneous(std::optional<int> files) { m_queue->setSimultaneous(files); }
    void setStall(StallSettings stall) { m_queue->setStall(stall); }

    // The journal of jobs; made on first use.
    JobJournal& journal();
    // At start: the jobs an earlier Ondrel left running are marked
    // interrupted (their partial outputs removed); those that can be taken
    // up again are returned.
    std::vector<Job> recoverInterruptedJobs();
    // A job's changes could not be written down during this run.
    bool journalFailed() const { return m_journalFailed; }
    // What the journal left unread (someone else's files, links), in one alert.
    void tellJournalWarnings();
    // Continues a job from the journal: its sources are listed, its
    // converted files stay, the rest convert under their planned names.
    // False with an alert when it cannot start.
    bool resumeJob(Job job);
    // The user gave up an interrupted job: it stays in the journal, stopped.
    void discardJob(Job job);
    // At start: goes on following the jobs an earlier Ondrel handed to a
    // cluster, which ran on there without it (only the one named, if one is).
    // Returns how many.
    int followClusterJobs(const std::string& onlyId = {});

    // While a conversion runs, files listed since join the queue as a job of
    // their own, with the run's destination and the Format, Quality and
    // options chosen now: the panel stays free for them, and what is chosen
    // changes no job already in the queue. Not during a join, whose steps are
    // one output, nor when no conversion runs.
    bool canAddDuringRun() const;
    bool convertAddedFiles(const std::vector<std::string>& paths);
    // The rows given whose files still wait in the queue leave their jobs and
    // convert with the Format, Quality and options chosen now, as a job of
    // their own, and so do rows added during the run that joined none; a
    // running or finished row keeps what it has, and so does a row of a job
    // on a cluster, which stops its files only all together.
    struct Rechoice {
        int moved = 0;     // rows that go with the choice now
        int onCluster = 0; // rows that keep theirs, their job being on a cluster
    };
    Rechoice convertWaitingRowsWithChoice(const std::vector<int>& rows);

    // The queue window. The jobs in the queue now, in the order added.
    std::vector<const Job*> liveJobs() const { return m_queue->jobs(); }
    // Hears what changed in the queue, on the main thread: one file of a job
    // (its place there), a whole job (no file), or which jobs there are (no
    // job: one was added, ended or forgotten).
    using QueueObserver = std::function<void(const std::string& jobId, std::optional<std::size_t> file)>;
    void setQueueObserver(QueueObserver observer) { m_queueObserver = std::move(observer); }
    // The conversions the journal holds besides those: finished, interrupted,
    // left on a cluster or run by another Ondrel. Read again after a job
    // ends, or when asked.
    const std::vector<Job>& journalJobs(bool reread = false);
    // One file of a job in the queue: stopped, or (a waiting one) removed.
    bool stopFile(const std::string& jobId, std::size_t index) { return m_queue->stopFile(jobId, index); }
    bool removeWaitingFile(const std::string& jobId, std::size_t index)
    {
        return m_queue->stopFile(jobId, index, true);
    }
    // A file that failed or was stopped converts again, as a job of its own
    // with its job's settings.
    bool retryFile(const Job& job, std::size_t index);
    // A finished job leaves the journal; false while one runs it.
    bool forgetJob(const std::string& id);

    // The last finished run's report, for the terminal front-end's exit status.
    const std::optional<RunReport>& lastReport() const { return m_lastReport; }
    // Called on the main thread when a run has ended and its alerts are shown.
    void setRunEndedHandler(std::function<void(const RunReport&)> handler) { m_runEnded = std::move(handler); }
    // Hears of every job event after the controller (the dry run prints commands).
    void setRunListener(JobListener* listener) { m_listener = listener; }

    void setDryRun(bool dryRun) { m_dryRun = dryRun; }
    void setProgressInterval(double seconds) { m_progressInterval = seconds; }
    // Ondrel's private temporary folder, where each job makes its own; found at Convert when unset.
    void setTempDirectory(std::string folder) { m_tempDirectory = std::move(folder); }
    // The preview this Ondrel made last, while it is there; empty otherwise.
    std::string previewFile() const;
    // Quitting, or a new preview: the last preview and its folder go.
    void removePreview();

    static Alert waitAlert();
    // Names what is missing once files are listed: a Format, a Quality or both.
    static Alert somethingMissingAlert(bool filesListed = false, bool formatChosen = false,
                                       bool qualityChosen = false);
    // The status a run leaves: "All files finished!" when it converted
    // everything, otherwise also how many failed, or that it was stopped and
    // how far it got.
    static std::string endOfRunStatus(const RunReport& report);
    // After a Stop: which files were not converted.
    static std::optional<Alert> stoppedAlert(const RunReport& report);

  private:
    class Listener;
    friend class Listener;

    bool startJob(JobKind kind, RunRequest request);
    void queueChanged(const std::string& jobId = {}, std::optional<std::size_t> file = std::nullopt);
    // Convert's second half, once what it had to ask is answered.
    void startConversion(ConvertSender sender, int selectedRow, const std::optional<EngineIdentity>& engine,
                         bool skipConverted);
    // Rows of the list converted with a request like base: a job of their own.
    bool convertRows(RunRequest base, const std::vector<std::string>& paths);
    // The conversion added last of those under way; null when none is.
    const Job* latestConversion() const;
    // The request files added now convert with; none, after an alert, when
    // the engine cannot make what is chosen.
    std::optional<RunRequest> requestForAdditions();
    // Once a run that takes added files has started, the choices are free for them.
    void allowChoicesDuringRun();
    // Each row of the request shows the Format and Quality it converts to
    // until the run ends.
    void markQueuedRows(const RunRequest& request);
    void forgetQueuedRows();
    // The rows the conversions under way hold: those not started, with the
    // job of each and its index there once planned, those converting, and
    // those a cluster runs.
    struct WaitingFile {
        std::string jobId;
        std::optional<std::size_t> index;
    };
    struct RowsInQueue {
        std::unordered_map<int, WaitingFile> waiting;
        std::unordered_set<int> started;
        // Those of jobs on a cluster that have not ended, with their jobs.
        std::unordered_map<int, std::string> onCluster;
    };
    RowsInQueue rowsInQueue() const;
    // The rows given another choice whose files are planned by now leave
    // their jobs for new ones.
    void moveRechosenRows();
    // A job from the journal taken up again: its sources listed, the window converting.
    void listJobSources(Job& job);
    // A job that could not start: the window is free again and the run failed.
    void abandonStart(bool preview);
    void jobEnded(const Job& job);
    void finishRun(RunReport report, bool preview);
    // The end of a run that belongs to a join; false when the join goes on.
    bool finishJoinStep(RunReport& report);
    // Every row shows how the joined file ended, which holds them all.
    void markJoinedRows(bool joinedOk);
    // A join that ran whole on a cluster, parts, concatenation and joined file.
    void clusterJoinEnded(const Job& job);
    void joinFiles(std::vector<std::string> parts);
    void concatenationEnded(bool ok);
    void progressTick();
    void ensureProgressTimer();
    void stopProgressTimer();
    void showStatus();
    int filesLeft() const;
    bool checkRequestComplete(bool& diskConflict) const;
    bool ensureTempDirectory();

    Platform& m_platform;
    Defaults& m_defaults;
    SourceList m_sources;
    SettingsModel m_panel;
    Preferences m_preferences;
    OutputFolder m_outputFolder;
    WindowModel m_window;
    JoinFlow m_join;
    std::unique_ptr<JobJournal> m_journal;
    std::unique_ptr<Listener> m_jobListener;
    std::unique_ptr<JobQueue> m_queue;
    JobListener* m_listener = nullptr;
    // Posted work finds out whether the controller is still there.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    int m_endsPending = 0; // what the queue told whose handling is still to come
    bool m_journalFailed = false;

    std::set<std::string> m_conversionJobs; // the conversions (and join steps) under way
    std::string m_previewJob;               // the preview being made
    std::string m_previewFolder;            // the folder of the last finished preview
    std::string m_previewPath;
    bool m_pleaseWait = false;
    bool m_stopped = false; // Stop was pressed during the current run
    bool m_alreadyConverted = false;
    bool m_dryRun = false;
    double m_progressInterval = 5.0;
    int m_progressTimer = -1;
    std::string m_tempDirectory;
    std::string m_runFormat; // the Format of the run that froze the panel
    std::optional<RunReport> m_lastReport;
    // Rows given another Format or Quality during the run, with the request
    // each converts with, until their files are planned and can move.
    std::map<int, RunRequest> m_rechosenRows;
    std::vector<Job> m_journalJobs;
    bool m_journalJobsStale = true;
    std::function<void(const RunReport&)> m_runEnded;
    QueueObserver m_queueObserver;
};

} // namespace ondrel
