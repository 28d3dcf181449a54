// The application's one owner of state. It coordinates: each action hands the
// work to the subsystem that does it and shows what comes back.
#pragma once

#include "app/join_flow.h"
#include "app/output_folder.h"
#include "app/preferences.h"
#include "app/source_list.h"
#include "app/window_model.h"
#include "core/run_types.h"
#include "platform/platform.h"
#include "settings/conversion_settings.h"
#include "settings/settings_model.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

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
    // Any thread: stops the running conversion at once.
    void killConversion();

    SourceList& sources() { return m_sources; }
    // The record the next run converts with; the panel is where it is edited.
    const ConversionSettings& settings() const { return m_panel.values(); }
    SettingsModel& panel() { return m_panel; }
    Preferences& preferences() { return m_preferences; }

    // The Quality menu's actions: a change during a run gets the wait alert.
    void chooseQuality(std::string_view quality);
    // Window set-up: the settings remembered at the last quit, when the user keeps them.
    void restoreRememberedSettings();
    // At every quit.
    void rememberSettings();
    // Load Settings, or a ".ondr" file opened or dropped: false when nothing was applied.
    bool loadSettingsFile(const std::string& path);
    // Save Settings: the current settings as a document at path.
    bool saveSettingsFile(const std::string& path);
    OutputFolder& outputFolder() { return m_outputFolder; }
    const WindowModel& window() const { return m_window; }
    const RunState& runState() const { return m_state; }
    bool pleaseWait() const { return m_pleaseWait; }
    // A run (a conversion or a preview) has started and not yet ended.
    bool isRunning() const { return m_running; }

    // The last finished run's report, for the terminal front-end's exit status.
    const std::optional<RunReport>& lastReport() const { return m_lastReport; }
    // Called on the main thread when a run has ended and its alerts are shown.
    void setRunEndedHandler(std::function<void(const RunReport&)> handler) { m_runEnded = std::move(handler); }
    // Extra observers of the run thread's events (the dry run prints commands).
    void setRunListener(RunObserver* listener) { m_listener = listener; }

    void setDryRun(bool dryRun) { m_dryRun = dryRun; }
    void setProgressInterval(double seconds) { m_progressInterval = seconds; }
    // Where the run keeps its log and pass files; found at Convert when unset.
    void setTempDirectory(std::string folder) { m_tempDirectory = std::move(folder); }

    static Alert waitAlert();
    static Alert somethingMissingAlert();

  private:
    class Observer;
    friend class Observer;

    void startRun(RunRequest request);
    void finishRun(RunReport report);
    // The end of a run that belongs to a join; false when the join goes on.
    bool finishJoinStep(RunReport& report);
    void joinFiles(std::vector<std::string> parts);
    void concatenationEnded(bool ok);
    void progressTick();
    void stopProgressTimer();
    bool checkRequestComplete(bool& diskConflict) const;

    Platform& m_platform;
    Defaults& m_defaults;
    SourceList m_sources;
    SettingsModel m_panel;
    Preferences m_preferences;
    OutputFolder m_outputFolder;
    WindowModel m_window;
    RunState m_state;
    JoinFlow m_join;
    std::unique_ptr<Observer> m_observer;
    RunObserver* m_listener = nullptr;

    bool m_pleaseWait = false;
    bool m_running = false;
    bool m_previewOn = false;
    bool m_alreadyConverted = false;
    bool m_dryRun = false;
    double m_progressInterval = 5.0;
    int m_progressTimer = -1;
    std::string m_tempDirectory;
    std::string m_runFormat;  // the Format of the run that froze the panel
    bool m_debugMode = false; // read by the run thread after each engine command
    bool m_debugTwoPass = false;

    std::mutex m_myLock;  // held by the run thread from start to end
    std::mutex m_myLock4; // the kill lock
    std::thread m_runThread;
    std::optional<RunReport> m_lastReport;
    std::function<void(const RunReport&)> m_runEnded;
};

} // namespace ondrel
