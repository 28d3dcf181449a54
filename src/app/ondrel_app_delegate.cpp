#include "app/ondrel_app_delegate.h"

#include "app/debug_log.h"
#include "app/engine_check.h"
#include "app/engine_installer.h"
#include "app/settings_files.h"
#include "core/conversion_run.h"
#include "core/output_naming.h"
#include "external/app_paths.h"
#include "families/format_table.h"
#include "media/preview.h"
#include "output/disk_items.h"
#include "output/join.h"
#include "settings/remembered_settings.h"
#include "settings/settings_document.h"

#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace ondrel {
namespace {

constexpr std::string_view kAllFinished = "All files finished!";

std::string readLog(const std::string& path)
{
    std::ifstream in{path, std::ios::binary};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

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

} // namespace

// Carries the run thread's events to the main thread.
class OndrelAppDelegate::Observer final : public RunObserver {
  public:
    explicit Observer(OndrelAppDelegate& owner) : m_owner(owner) {}

    void fileStarting(const RunItem& item, int listIndex, int filesLeft) override
    {
        if (m_owner.m_listener) m_owner.m_listener->fileStarting(item, listIndex, filesLeft);
        const bool preview = m_owner.m_previewOn;
        // The joined file has no row of its own and gets no starting status.
        if (!preview && m_owner.m_join.step() == JoinFlow::Step::Two) return;
        // A disc's title files all show on the disc's row but count among themselves.
        const int number = (item.row >= 0 && !m_owner.m_join.diskJoin() ? item.row : listIndex) + 1;
        m_owner.m_platform.postToMain([this, preview, number, filesLeft] {
            auto& w = m_owner.m_window;
            w.timeRemaining = preview ? "Making preview..." : fmt::format("File {} starting...", number);
            w.timeRemainingVisible = true;
            if (!preview) w.badge = std::to_string(filesLeft);
            m_owner.m_platform.windowChanged();
        });
    }

    void passStarting(const RunItem& item, bool twoPass) override
    {
        if (m_owner.m_listener) m_owner.m_listener->passStarting(item, twoPass);
        const bool preview = m_owner.m_previewOn;
        const bool secondPass = m_owner.m_state.secondPass;
        const int row = item.row;
        m_owner.m_platform.postToMain([this, preview, secondPass, twoPass, row] {
            if (!preview && row >= 0 && static_cast<std::size_t>(row) < m_owner.m_sources.size()) {
                auto& progress = m_owner.m_sources.at(static_cast<std::size_t>(row)).progress;
                if (!secondPass) {
                    progress.clearFailure();
                    twoPass ? progress.startMPEGTimerTwoPass() : progress.startMPEGTimer();
                }
                progress.testActionRules2(secondPass ? 100 : 0);
            }
            // A preview's first pass shows no progress; its second does.
            if (!preview || secondPass) {
                m_owner.stopProgressTimer();
                m_owner.m_progressTimer =
                    m_owner.m_platform.startTimer(m_owner.m_progressInterval, true, [this] { m_owner.progressTick(); });
            }
            m_owner.m_platform.windowChanged();
        });
    }

    void passEnded(const RunItem& item, int progressValue) override
    {
        if (m_owner.m_listener) m_owner.m_listener->passEnded(item, progressValue);
        const bool preview = m_owner.m_previewOn;
        const int row = item.row;
        m_owner.m_platform.postToMain([this, preview, row, progressValue] {
            m_owner.stopProgressTimer();
            // A preview's row shows no running progress, only 100 once it is made.
            const int shown = preview ? 100 : progressValue;
            if (row >= 0 && static_cast<std::size_t>(row) < m_owner.m_sources.size())
                m_owner.m_sources.at(static_cast<std::size_t>(row)).progress.testActionRules2(shown);
            m_owner.m_platform.windowChanged();
        });
    }

    void commandReady(const std::string& commandLine) override
    {
        if (m_owner.m_listener) m_owner.m_listener->commandReady(commandLine);
    }

    void commandFinished(const std::string& tempDirectory) override
    {
        if (m_owner.m_listener) m_owner.m_listener->commandFinished(tempDirectory);
        DebugLog::runDebugLog(tempDirectory, AppPaths::supportFolder(), m_owner.m_debugMode, m_owner.m_debugTwoPass);
    }

    void fileFinished(const FileResult& result) override
    {
        if (m_owner.m_listener) m_owner.m_listener->fileFinished(result);
        if (m_owner.m_previewOn || result.row < 0) return;
        m_owner.m_platform.postToMain([this, result] {
            if (static_cast<std::size_t>(result.row) >= m_owner.m_sources.size()) return;
            auto& item = m_owner.m_sources.at(static_cast<std::size_t>(result.row));
            item.engineErrors = result.engineErrors;
            if (result.outcome == FileOutcome::Failed || result.outcome == FileOutcome::Stopped)
                item.progress.markFailed();
            m_owner.m_platform.windowChanged();
        });
    }

  private:
    OndrelAppDelegate& m_owner;
};

OndrelAppDelegate::OndrelAppDelegate(Platform& platform, Defaults& defaults)
    : m_platform(platform), m_defaults(defaults), m_preferences(defaults), m_outputFolder(defaults),
      m_observer(std::make_unique<Observer>(*this))
{
}

OndrelAppDelegate::~OndrelAppDelegate()
{
    if (m_runThread.joinable()) {
        m_state.killAll = true;
        killConversion();
        m_runThread.join();
    }
}

Alert OndrelAppDelegate::waitAlert()
{
    return {"Please wait...", "Please wait for processing to stop before making further adjustments.", {"OK"}};
}

Alert OndrelAppDelegate::somethingMissingAlert()
{
    return {"Something is missing...", "Please add Files, then select a Format and a Quality to begin.", {"OK"}};
}

void OndrelAppDelegate::killConversion()
{
    std::lock_guard lock{m_myLock4};
    m_state.engineGroup.killGroup();
}

bool OndrelAppDelegate::checkRequestComplete(bool& diskConflict) const
{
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

void OndrelAppDelegate::convertToolbar(ConvertSender sender, int selectedRow)
{
    m_previewOn = sender == ConvertSender::PreviewButton;
    if (m_previewOn) {
        if (m_pleaseWait) {
            m_platform.showAlert(waitAlert());
            return;
        }
        if (selectedRow < 0 || static_cast<std::size_t>(selectedRow) >= m_sources.size()) {
            m_platform.showAlert(somethingMissingAlert());
            return;
        }
    }
    // While a join is between its steps, only the button stops it; the
    // controller's own call starts the second step.
    const bool joinRestart = sender == ConvertSender::Controller && m_join.stepOnePending();
    if (m_window.converting && !m_previewOn && !joinRestart) {
        m_state.killAll = true;
        killConversion();
        return;
    }
    if (!EngineInstaller::isPresent()) {
        if (m_platform.showAlert(EngineInstaller::conversionPanel()) == 0)
            m_platform.openUrl(EngineInstaller::installationPage());
        return;
    }
    m_state.killAll = false;

    bool diskConflict = false;
    if (!checkRequestComplete(diskConflict)) {
        m_platform.showAlert(diskConflict ? Alert{"Cannot process disk...",
                                                  "Due to differences in processing please convert disks separately.",
                                                  {"OK"}}
                                          : somethingMissingAlert());
        return;
    }
    // A disc is converted as a join of its title files.
    if (!m_previewOn && m_join.beginConvert(m_sources.paths(), settings().joinVideos))
        m_panel.applyFlag("joinVideos", true);

    // Asked once per engine file; an engine that does not answer keeps the
    // commands as the templates give them.
    const auto engine = EngineIdentityCache::of(AppPaths::enginePath());
    if (engine) {
        if (const auto refusal = missingEncoderAlert(settings(), *engine)) {
            m_platform.showAlert(*refusal);
            return;
        }
    }

    if (m_tempDirectory.empty()) {
        const TempFolderResult temp = AppPaths::privateTempFolder();
        if (!temp.path) {
            m_platform.showAlert({"Cannot convert...", temp.reason, {"OK"}});
            return;
        }
        m_tempDirectory = *temp.path;
    }

    RunRequest request;
    request.settings = settings();
    request.routingFormat = settings().format;
    request.enginePath = AppPaths::enginePath();
    if (engine) request.engineOptions = EngineOptionSupport::of(*engine);
    request.resourcesFolder = AppPaths::resourcesFolder();
    request.tempDirectory = m_tempDirectory;
    request.dryRun = m_dryRun;
    request.preview = m_previewOn;

    if (m_previewOn) {
        request.items.push_back({m_sources.at(static_cast<std::size_t>(selectedRow)).path, selectedRow, false});
    } else {
        // A finished preview leaves its row at 100 too; while its file is
        // there, no row counts as converted.
        const bool previewLeft = deletePreviewFile(m_tempDirectory, false);
        const auto isConverted = [&](std::size_t i) {
            return !previewLeft && m_sources.at(i).progress.checkDoubleValue() >= 100;
        };
        m_alreadyConverted = false;
        for (std::size_t i = 0; i < m_sources.size(); ++i)
            if (isConverted(i)) m_alreadyConverted = true;
        if (m_alreadyConverted && !m_join.stepOnePending()) {
            const int answer = m_platform.showAlert(
                {"Videos already converted...",
                 "One or more of these videos have already been converted. Do you want to convert them again or "
                 "skip them?",
                 {"Convert", "Skip"}});
            m_alreadyConverted = answer == 1;
        }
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
        if (settings().joinVideos && !m_join.shapeRequest(request)) {
            m_platform.showAlert({"Cannot convert...", "The folder for joining the files could not be made.", {"OK"}});
            return;
        }
        m_pleaseWait = true;
    }

    const auto family = familyOf(request.routingFormat);
    if (!family) {
        m_pleaseWait = false;
        return;
    }
    if (!m_previewOn) {
        m_window.converting = true;
        m_runFormat = request.settings.format;
        m_panel.pleaseWaitDisable();
    }
    m_debugMode = m_preferences.debugMode();
    m_debugTwoPass = request.settings.twoPass;
    m_platform.windowChanged();
    startRun(std::move(request));
}

void OndrelAppDelegate::startRun(RunRequest request)
{
    if (m_runThread.joinable()) m_runThread.join();
    m_running = true;
    m_runThread = std::thread([this, request = std::move(request)] {
        std::unique_lock lock{m_myLock};
        if (!request.dryRun) deletePreviewFile(request.tempDirectory, true);
        const auto family = makeFamily(*familyOf(request.routingFormat));
        RunReport report;
        if (family) {
            ConversionRun run{request, *family, m_state, *m_observer};
            report = run.execute();
        }
        lock.unlock();
        m_platform.postToMain([this, report = std::move(report)]() mutable { finishRun(std::move(report)); });
    });
}

void OndrelAppDelegate::stopProgressTimer()
{
    if (m_progressTimer >= 0) m_platform.stopTimer(m_progressTimer);
    m_progressTimer = -1;
}

void OndrelAppDelegate::progressTick()
{
    const std::string log = readLog(m_tempDirectory + "/OD.log");
    ProgressInputs inputs;
    inputs.totalFrameCount = m_state.totalFrameCount;
    inputs.durationSeconds = m_state.durationSeconds;
    inputs.secondPass = m_state.secondPass;
    inputs.secondPassTime = m_state.secondPassTime;
    inputs.audioConvert = m_state.audioConvert;
    const ProgressUpdate update = updateListNew(parseProgressLog(log), inputs);
    m_state.progressValue = update.progressValue;
    const int row = m_state.row;
    if (!m_previewOn && row >= 0 && static_cast<std::size_t>(row) < m_sources.size())
        m_sources.at(static_cast<std::size_t>(row)).progress.testActionRules2(update.progressValue);
    // The joined file is every row's.
    if (!m_previewOn && m_join.step() == JoinFlow::Step::Two)
        for (std::size_t i = 0; i < m_sources.size(); ++i)
            m_sources.at(i).progress.testActionRules2(update.progressValue);
    m_window.timeRemaining = update.statusText;
    m_window.timeRemainingVisible = true;
    m_platform.windowChanged();
}

void OndrelAppDelegate::finishRun(RunReport report)
{
    if (m_runThread.joinable()) m_runThread.join();
    m_running = false;
    stopProgressTimer();
    const bool preview = m_previewOn;
    if (!preview && m_join.step() != JoinFlow::Step::None && !finishJoinStep(report)) return;
    m_window.converting = false;
    if (preview) {
        m_window.timeRemainingVisible = false;
    } else {
        m_window.timeRemaining = std::string{kAllFinished};
        m_window.timeRemainingVisible = true;
        m_window.badge.clear();
        const std::string folder = m_outputFolder.sameFolder() && !report.lastOutput.empty()
                                       ? folderOf(report.lastOutput)
                                       : m_outputFolder.outputDirectory();
        m_platform.startTimer(5.0, false, [this, folder] {
            if (m_window.timeRemaining != kAllFinished || m_pleaseWait) return;
            m_window.timeRemainingVisible = false;
            m_platform.requestAttention();
            m_platform.notify(std::string{kAllFinished}, folder);
            m_platform.windowChanged();
        });
    }
    if (m_panel.isFrozen()) m_panel.pleaseWaitEnable(m_runFormat);
    m_pleaseWait = false;
    m_platform.windowChanged();
    if (report.hadErrors && !preview) {
        m_platform.showAlert({"There were some errors...",
                              "One or more of your videos could not be converted. Please see the Help menu "
                              "(Solving Problems) for more information.",
                              {"OK"},
                              failureDetails(report)});
    }
    m_lastReport = report;
    if (m_runEnded) m_runEnded(report);
    if (m_defaults.boolean("QuitsAfterConversion")) m_platform.startTimer(3.0, false, [this] { m_platform.quit(); });
}

bool OndrelAppDelegate::finishJoinStep(RunReport& report)
{
    const JoinFlow::Step step = m_join.step();
    if (step == JoinFlow::Step::One && !m_state.killAll && !report.stopped) {
        std::vector<std::string> parts = m_join.partsOf(report);
        if (!parts.empty()) {
            joinFiles(std::move(parts));
            return false;
        }
    }
    const bool joinedOk = step == JoinFlow::Step::Two && report.allConverted();
    if (m_join.finish(report)) m_panel.applyFlag("joinVideos", false);
    if (step == JoinFlow::Step::Two) {
        for (std::size_t i = 0; i < m_sources.size(); ++i) {
            auto& progress = m_sources.at(i).progress;
            if (progress.failed()) continue;
            joinedOk ? progress.testActionRules2(m_state.progressValue) : progress.markFailed();
        }
    }
    return true;
}

void OndrelAppDelegate::joinFiles(std::vector<std::string> parts)
{
    m_join.concatenationStarted();
    m_window.timeRemaining = "Joining files...";
    m_window.timeRemainingVisible = true;
    m_state.progressValue = 0;
    m_platform.windowChanged();
    const std::string joined = m_join.joinedOutput();
    if (m_listener) m_listener->commandReady(concatenationCommand(parts, joined));
    m_running = true;
    m_runThread = std::thread([this, parts = std::move(parts), joined] {
        std::unique_lock lock{m_myLock};
        // Checked under the lock: a Stop before this point must not start the command.
        const bool ok = m_dryRun || (!m_state.killAll && catFiles(parts, joined, &m_state.engineGroup).succeeded());
        lock.unlock();
        m_platform.postToMain([this, ok] { concatenationEnded(ok); });
    });
}

void OndrelAppDelegate::concatenationEnded(bool ok)
{
    if (m_runThread.joinable()) m_runThread.join();
    m_running = false;
    RunReport report;
    if (m_state.killAll) {
        report.stopped = true;
    } else if (!ok) {
        FileResult joined;
        joined.source = m_join.joinedOutput();
        joined.outcome = FileOutcome::Failed;
        joined.engineErrors = {"The converted parts could not be joined into one file."};
        report.files.push_back(std::move(joined));
        report.hadErrors = true;
    } else {
        convertToolbar(ConvertSender::Controller);
        // Started: the second step's end finishes the join.
        if (m_running) return;
    }
    finishRun(std::move(report));
}

void OndrelAppDelegate::chooseQuality(std::string_view quality)
{
    if (m_panel.chooseQuality(quality) == ChoiceOutcome::WaitForRun) m_platform.showAlert(waitAlert());
}

void OndrelAppDelegate::restoreRememberedSettings()
{
    if (!m_preferences.keepSettings()) return;
    const auto refused = RememberedSettings::restore(m_panel, m_defaults);
    if (!refused.empty()) m_platform.showAlert(refusedTitlesAlert(refused));
}

void OndrelAppDelegate::rememberSettings()
{
    RememberedSettings::write(settings(), m_defaults);
}

bool OndrelAppDelegate::loadSettingsFile(const std::string& path)
{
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
    return outcome.applied;
}

bool OndrelAppDelegate::saveSettingsFile(const std::string& path)
{
    return SettingsFiles::write(path, saveSettingsString(settings()));
}

} // namespace ondrel
