// ondrel-cli: converts files with the window's presets, options and run loop.
#include "app/cluster_node.h"
#include "app/engine_check.h"
#include "app/engine_installer.h"
#include "app/folders.h"
#include "app/formats.h"
#include "app/ondrel_app_delegate.h"
#include "app/preferences.h"
#include "app/processes.h"
#include "app/settings_files.h"
#include "app/source_media.h"
#include "cli/cli_options.h"
#include "cli/terminal_progress.h"
#include "platform/memory_defaults.h"
#include "platform/qt_settings_defaults.h"
#include "platform/terminal_platform.h"
#include "settings/settings_document.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fmt/format.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace ondrel;

enum ExitStatus { kOk = 0, kFailed = 1, kUsage = 2, kNoEngine = 3 };

volatile std::sig_atomic_t g_interrupted = 0;
std::atomic<bool> g_stopOnNode{false};
volatile std::sig_atomic_t g_suspended = 0;

// SIGINT, SIGTERM and SIGHUP (a closed terminal) are Stop. A query the main
// thread waits for ends at once, so the Stop is never held up by it.
void onInterrupt(int sig)
{
    g_interrupted = sig;
    ShellRunner::killQueries();
}

void onSuspend(int)
{
    g_suspended = 1;
}

void takeSignalsAsStop()
{
    for (int sig : {SIGINT, SIGTERM, SIGHUP})
        std::signal(sig, onInterrupt);
    std::signal(SIGTSTP, onSuspend);
    // A closed terminal or pipe must not end Ondrel before it has stopped its engines.
    std::signal(SIGPIPE, SIG_IGN);
}

// Ctrl-Z: the engines pause with the terminal front-end and go on after fg.
void suspendWithEngines(OndrelAppDelegate& delegate, cli::TerminalProgress& progress)
{
    g_suspended = 0;
    delegate.pauseConversions();
    progress.clear();
    std::signal(SIGTSTP, SIG_DFL);
    std::raise(SIGTSTP);
    std::signal(SIGTSTP, onSuspend);
    delegate.resumeConversions();
}

// The hidden mode a cluster's node runs for one file of a job; Slurm ends a
// task (scancel, its time limit) with SIGTERM, which stops the file.
int executePlannedFile(const std::vector<std::string>& given)
{
    static_assert(std::atomic<bool>::is_always_lock_free);
    for (int sig : {SIGINT, SIGTERM, SIGHUP})
        std::signal(sig, [](int) { g_stopOnNode = true; });
    std::signal(SIGPIPE, SIG_IGN);
    const std::string& index = given.at(1);
    if (index.empty() || index.size() > 9 || !std::all_of(index.begin(), index.end(), ::isdigit)) {
        fmt::print(stderr, "\"{}\" is not the number of a file of the job.\n", index);
        return kUsage;
    }
    return convertPlannedFileHere(given.at(0), std::stoul(index), g_stopOnNode);
}

// A name as a full path. Without a working folder a relative name cannot be
// placed, and is refused rather than handed on as it is.
std::optional<std::string> absolutePath(const std::string& path)
{
    std::error_code error;
    const auto absolute = std::filesystem::absolute(path, error);
    if (error || !absolute.is_absolute()) {
        fmt::print(stderr, "Ondrel cannot tell where {} is: the current folder is gone.\n", path);
        return std::nullopt;
    }
    // "clips/" names the folder clips; without its last slash it keeps its name in messages.
    auto normal = absolute.lexically_normal();
    if (!normal.has_filename() && normal != normal.root_path()) normal = normal.parent_path();
    return normal.string();
}

int installEngine(const std::string& path)
{
    // Ctrl-C ends the question to the program at once and installs nothing.
    takeSignalsAsStop();
    const InstallResult result = EngineInstaller::install(path);
    if (g_interrupted && !result.installed) {
        fmt::print(stderr, "The installation was interrupted; no Conversion Engine was installed.\n");
        return kNoEngine;
    }
    fmt::print(stderr, "{}\n{}\n", result.alert.title, result.alert.message);
    if (!result.engine.empty()) fmt::print(stderr, "Conversion Engine: {}\n", result.engine);
    return result.installed ? kOk : kNoEngine;
}

// The information panel's fields, section by section, as the panel labels them.
int printInformation(const std::string& path)
{
    const MediaInformation info = mediaInformationOf(path);
    if (!info.refusal.empty()) {
        fmt::print(stderr, "{}\n", info.refusal);
        return kFailed;
    }
    if (info.isEmpty()) {
        fmt::print(stderr, "No media information could be read from {}.\n", path);
        return kFailed;
    }
    std::string_view section;
    for (const InformationRow& row : informationRows()) {
        // A value the file does not have (no turn, a rate not stored) is no line.
        if ((info.*row.field).empty()) continue;
        if (row.section != section) {
            section = row.section;
            fmt::print("{}\n", section);
        }
        fmt::print("  {:<13} {}\n", std::string{row.label} + ":", info.*row.field);
    }
    return kOk;
}

int noEngine()
{
    const Alert panel = EngineInstaller::conversionPanel();
    fmt::print(stderr, "{}\n{}\n\n", panel.title, panel.message);
    fmt::print(stderr,
               "To use an engine that is already on this computer, run:\n"
               "  ondrel-cli --install-engine /usr/bin/ffmpeg\n"
               "Installation instructions: {}\n",
               EngineInstaller::installationPage());
    return kNoEngine;
}

// Converts a generated clip into every Format at both Qualities and prints
// each result as it comes. An interrupt ends the conversion under way and the
// check, whose folder goes with it.
int checkEngine()
{
    if (!EngineInstaller::isPresent()) return noEngine();
    takeSignalsAsStop();
    const TempFolderResult temp = AppPaths::privateTempFolder();
    if (!temp.path) {
        fmt::print(stderr, "{}\n", temp.reason);
        return kFailed;
    }
    if (const auto engine = EngineIdentityCache::of(AppPaths::enginePath()))
        fmt::print("Conversion Engine: {}\n{}", engine->summary(), EngineCheckReport::header());
    std::fflush(stdout);
    if (g_interrupted) return kFailed;
    const EngineCheck check{AppPaths::enginePath(), AppPaths::resourcesFolder(), *temp.path};
    ChildControl stop;
    TerminalPlatform platform;
    std::optional<EngineCheckReport> report;
    // The check works on its own thread, so that an interrupt is heard at once.
    std::thread worker([&] {
        EngineCheckReport result = check.run(
            [&platform](const EngineCheckRow& row) {
                platform.postToMain([row] {
                    fmt::print("{}", EngineCheckReport::line(row));
                    std::fflush(stdout);
                });
            },
            &stop);
        platform.postToMain([&report, result = std::move(result)]() mutable { report = std::move(result); });
    });
    platform.runUntil([&] { return report.has_value(); },
                      [&] {
                          if (g_interrupted) stop.stop();
                      });
    worker.join();
    fmt::print("{}", report->summary());
    return report->allPassed() ? kOk : kFailed;
}

// The settings a run starts from: the document, if one is named, then the
// options on top of it.
int settingsFromOptions(const cli::CliOptions& options, SettingsModel& panel)
{
    if (options.settingsDocument) {
        const DocumentRead document = SettingsFiles::read(*options.settingsDocument);
        if (!document.text) {
            fmt::print(stderr, "{}\n", document.reason);
            return kUsage;
        }
        const LoadOutcome outcome = loadSettings(panel, *document.text);
        if (outcome.alert) fmt::print(stderr, "{}\n{}\n", outcome.alert->title, outcome.alert->message);
        if (!outcome.applied) return kUsage;
    }
    if (const auto refused = cli::applyOptions(options, panel)) {
        fmt::print(stderr, "{}\n", *refused);
        return kUsage;
    }
    // Files with no Format or Quality to convert them with, whether none was
    // given or a document's was refused, are an incomplete request.
    if (panel.values().isIncomplete() && !options.files.empty()) {
        const Alert missing = OndrelAppDelegate::somethingMissingAlert();
        fmt::print(stderr, "{}\n{}\n", missing.title, missing.message);
        return kUsage;
    }
    const std::string& format = panel.values().format;
    if (format != kNoFormat && !familyOf(format)) {
        fmt::print(stderr, "\"{}\" is not a Format. Run with --help for the Formats.\n", format);
        return kUsage;
    }
    return kOk;
}

ClusterSettings clusterOf(const cli::CliOptions& options)
{
    ClusterSettings cluster;
    cluster.slurm = options.cluster == "slurm";
    cluster.partition = options.partition.value_or("");
    cluster.cpusPerFile = options.cpusPerFile.value_or(1);
    cluster.sbatchOptions = options.sbatchOptions.value_or("");
    cluster.sharedFolder = options.clusterFolder.value_or("");
    return cluster;
}

cli::TerminalProgress::Mode progressMode(const cli::CliOptions& options)
{
    if (options.progress == "json") return cli::TerminalProgress::Mode::Json;
    return isatty(STDERR_FILENO) ? cli::TerminalProgress::Mode::Bar : cli::TerminalProgress::Mode::Quiet;
}

// The delegate as the terminal uses it: the output folder, the queue's
// settings, the progress display; then runs until every job has ended.
class TerminalRun {
  public:
    explicit TerminalRun(const cli::CliOptions& options)
        : m_options(options), m_progress(m_delegate, progressMode(options), options.dryRun)
    {
        QtSettingsDefaults stored;
        if (stored.contains("OutputDirectory"))
            m_defaults.setString("OutputDirectory", stored.string("OutputDirectory"));
        const std::string debugMode{Preferences::kDebugMode};
        m_defaults.setBoolean(debugMode, stored.boolean(debugMode));
        if (const auto notice = m_delegate.outputFolder().launch()) m_platform.showAlert(*notice);
        m_delegate.setSimultaneous(options.jobs.value_or(1));
        if (options.stallTimeout) m_delegate.setStall({std::chrono::seconds{*options.stallTimeout}, true});
        m_delegate.setDryRun(options.dryRun);
        m_delegate.preferences().setCluster(clusterOf(options));
        m_delegate.setRunListener(&m_progress);
        m_delegate.setProgressInterval(1.0);
        m_platform.setChangeHandler([this] {
            if (m_ticks == 0) m_progress.tick();
        });
        m_delegate.setRunEndedHandler([this](const RunReport& report) {
            m_reports.push_back(report);
            m_progress.clear();
        });
    }

    OndrelAppDelegate& delegate() { return m_delegate; }
    TerminalPlatform& platform() { return m_platform; }

    // Runs until the queue is empty; false when any job did not convert all.
    bool runToEnd()
    {
        const int ticker = m_platform.startTimer(1.0, true, [this] {
            ++m_ticks;
            m_progress.tick();
        });
        bool stopping = false;
        m_platform.runUntil([this] { return !m_delegate.isRunning(); },
                            [&] {
                                // Ctrl-C is the user's Stop; a closed terminal or the
                                // session's end leaves the jobs to be continued.
                                if (g_interrupted && !stopping) {
                                    stopping = true;
                                    m_delegate.killConversion(g_interrupted != SIGINT);
                                }
                                if (g_suspended) suspendWithEngines(m_delegate, m_progress);
                            });
        m_platform.stopTimer(ticker);
        m_progress.clear();
        return std::all_of(m_reports.begin(), m_reports.end(), [](const RunReport& r) { return r.allConverted(); }) &&
               !g_interrupted;
    }
    const std::vector<RunReport>& reports() const { return m_reports; }

  private:
    const cli::CliOptions& m_options;
    MemoryDefaults m_defaults;
    TerminalPlatform m_platform;
    OndrelAppDelegate m_delegate{m_platform, m_defaults};
    cli::TerminalProgress m_progress;
    std::vector<RunReport> m_reports;
    int m_ticks = 0;
};

// A hint when an earlier run was cut short.
void mentionInterrupted(OndrelAppDelegate& delegate)
{
    const auto interrupted = delegate.recoverInterruptedJobs();
    if (interrupted.empty()) return;
    fmt::print(stderr,
               "{} interrupted conversion{} can be continued: ondrel-cli --resume (ondrel-cli --queue lists them).\n",
               interrupted.size(), interrupted.size() == 1 ? "" : "s");
}

// Converts the named files (or makes the preview) with the settings given,
// showing progress on a terminal, and says whether every file converted.
int convertFiles(const cli::CliOptions& options, const SettingsModel& panel)
{
    if (!EngineInstaller::isPresent()) return noEngine();
    // From here on an interrupt stops the run in order: the engine is asked
    // about itself first, and the conversion that follows must still stop.
    takeSignalsAsStop();
    // A Format whose encoder the engine lacks would only fail file by file.
    const auto engine = EngineIdentityCache::of(AppPaths::enginePath());
    // An interrupted query leaves the engine's answer incomplete: that is a
    // stop, not an engine without the Format's encoder.
    if (g_interrupted) return kFailed;
    if (engine) {
        if (const auto refusal = missingEncoderAlert(panel.values(), *engine)) {
            fmt::print(stderr, "{}\n{}\n", refusal->title, refusal->message);
            return kUsage;
        }
    }

    TerminalRun run{options};
    OndrelAppDelegate& delegate = run.delegate();
    if (!options.dryRun) mentionInterrupted(delegate);
    if (options.sameFolder) delegate.outputFolder().chooseSameFolder();
    if (options.outputFolder) {
        const auto given = absolutePath(*options.outputFolder);
        if (!given) return kUsage;
        const std::string& folder = *given;
        if (!pathExists(folder)) {
            if (const auto reason = OutputFolder::makeFolder(folder)) {
                run.platform().showAlert({"Cannot choose folder...", *reason, {"OK"}});
                return kFailed;
            }
        }
        if (auto refused = delegate.outputFolder().chooseDestinationFolder(folder)) {
            run.platform().showAlert(*refused);
            return kFailed;
        }
    }

    delegate.panel() = panel;
    for (const auto& file : options.files) {
        const auto path = absolutePath(file);
        if (!path) return kUsage;
        delegate.sources().add(*path);
    }

    const bool preview = options.previewFile.has_value();
    if (preview)
        delegate.convertToolbar(ConvertSender::PreviewButton, 0);
    else
        delegate.convertToolbar(ConvertSender::ConvertButton);
    // A job that could not start leaves a failed report.
    if (!delegate.isRunning() && run.reports().empty())
        return delegate.lastReport() && delegate.lastReport()->allConverted() ? kOk : kFailed;

    const bool allConverted = run.runToEnd();
    const auto& report = delegate.lastReport();
    if (!report) return kFailed;
    if (preview) {
        if (!report->allConverted()) {
            fmt::print(stderr, "The preview could not be made.\n");
            for (const auto& file : report->files)
                for (const auto& line : file.engineErrors)
                    fmt::print(stderr, "  {}\n", line);
            return kFailed;
        }
        fmt::print("{}\n", report->previewPath);
        return kOk;
    }
    if (!options.dryRun) fmt::print(stderr, "{}\n", delegate.window().timeRemaining);
    return allConverted && !delegate.journalFailed() ? kOk : kFailed;
}

std::string jobSummary(const Job& job)
{
    const int converted = job.count(FileState::Converted);
    const std::size_t files = std::max(job.files.size(), job.request.items.size());
    return fmt::format("{}  {:<11}  {} {}  {} of {} converted  {}", job.id, nameOf(job.status),
                       job.request.settings.format, job.request.settings.quality, converted, files, job.createdAt);
}

// --queue: every job of the journal with its files, the ones to continue first.
int listQueue()
{
    JobJournal journal;
    journal.recover();
    std::vector<Job> jobs = journal.load();
    for (const auto& warning : journal.takeWarnings())
        fmt::print(stderr, "{}\n", warning);
    std::stable_partition(jobs.begin(), jobs.end(), [](const Job& j) { return j.status == JobStatus::Interrupted; });
    if (jobs.empty()) {
        fmt::print("The queue is empty.\n");
        return kOk;
    }
    for (const Job& job : jobs) {
        if (job.kind != JobKind::Conversion) continue;
        fmt::print("{}{}\n", jobSummary(job),
                   job.status == JobStatus::Interrupted && !job.resumable() ? "  (part of a join; cannot be continued)"
                                                                            : "");
        for (const PlannedFile& file : job.files)
            fmt::print("    {:<11}  {}  ->  {}\n", nameOf(file.state), file.item.path, file.output);
        for (std::size_t i = job.files.size(); i < job.request.items.size(); ++i)
            fmt::print("    {:<11}  {}\n", "not planned", job.request.items[i].path);
    }
    return kOk;
}

// --resume [ID]: the job named, or every interrupted one, converted on where it stopped.
int resumeJobs(const cli::CliOptions& options)
{
    if (!EngineInstaller::isPresent()) return noEngine();
    takeSignalsAsStop();
    TerminalRun run{options};
    OndrelAppDelegate& delegate = run.delegate();
    std::vector<Job> chosen;
    const std::vector<Job> interrupted = delegate.recoverInterruptedJobs();
    // A job left running on a cluster is followed on from where it is there.
    const int following = delegate.followClusterJobs(options.resumeId);
    if (following > 0) fmt::print(stderr, "Following {} job{} on the cluster.\n", following, following == 1 ? "" : "s");
    if (options.resumeId.empty()) {
        chosen = interrupted;
        if (chosen.empty() && following == 0) {
            fmt::print(stderr, "No interrupted conversion is waiting to be continued.\n");
            return kOk;
        }
    } else if (following == 0) {
        auto job = delegate.journal().find(options.resumeId);
        if (!job || job->kind != JobKind::Conversion) {
            fmt::print(stderr, "There is no job {} in the queue. Run ondrel-cli --queue to list them.\n",
                       options.resumeId);
            return kUsage;
        }
        if (!isFinished(job->status) || delegate.journal().isHeldElsewhere(job->id)) {
            fmt::print(stderr, "The job {} is still running.\n", job->id);
            return kFailed;
        }
        if (!job->resumable() || job->status == JobStatus::Converted) {
            fmt::print(stderr, "The job {} has nothing to continue.\n", job->id);
            return kFailed;
        }
        chosen.push_back(std::move(*job));
    }
    // Each job goes on as many files at a time as it was started with, unless
    // --jobs says otherwise now, and keeps that count for a next --resume.
    if (!options.jobs) delegate.setSimultaneous(std::nullopt);
    for (Job& job : chosen) {
        if (options.jobs) job.request.simultaneous = *options.jobs;
        fmt::print(stderr, "Continuing {}\n", jobSummary(job));
        // Several jobs queue one after the other; only the first is started here.
        if (!delegate.resumeJob(std::move(job)) && !delegate.isRunning()) return kFailed;
    }
    const bool allConverted = run.runToEnd();
    fmt::print(stderr, "{}\n", delegate.window().timeRemaining);
    return allConverted && !delegate.journalFailed() ? kOk : kFailed;
}

} // namespace

int main(int argc, char** argv)
{
    CLI::App app{"Ondrel converts video and audio files for devices and common formats.\n"
                 "Exit status: 0 when every file converted, 1 when some did not, 2 for a usage error,\n"
                 "3 when no conversion engine is installed.",
                 "ondrel-cli"};
    app.set_version_flag("--version", std::string{"ondrel-cli " ONDREL_VERSION});
    cli::CliOptions options;
    cli::addOptions(app, options);
    app.positionals_at_end(false);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? kOk : kUsage;
    }
    if (options.printCompletions) {
        fmt::print("{}", cli::completionTable(app, options));
        return kOk;
    }
    if (options.outputFolder && options.sameFolder) {
        fmt::print(stderr, "Choose either --output or --same-folder, not both.\n");
        return kUsage;
    }
    if (!options.executePlannedFile.empty()) return executePlannedFile(options.executePlannedFile);
    if (options.clusterFolder) {
        const auto folder = absolutePath(*options.clusterFolder);
        if (!folder) return kUsage;
        options.clusterFolder = *folder;
    }
    options.resume = app.count("--resume") > 0;
    if (options.listQueue) return listQueue();
    if (options.clearQueue) {
        const int cleared = JobJournal{}.clearFinished();
        fmt::print("{} finished job{} cleared from the queue.\n", cleared, cleared == 1 ? "" : "s");
        return kOk;
    }
    if (options.resume) return resumeJobs(options);

    if (options.installEngine) {
        const int status = installEngine(*options.installEngine);
        if (status != kOk || (options.files.empty() && !options.saveSettings && !options.checkEngine)) return status;
    }
    if (options.checkEngine) return checkEngine();
    if (options.infoFile) {
        const auto path = absolutePath(*options.infoFile);
        return path ? printInformation(*path) : kUsage;
    }
    if (options.previewFile) {
        if (!options.files.empty()) {
            fmt::print(stderr, "Choose either --preview FILE or files to convert, not both.\n");
            return kUsage;
        }
        options.files.push_back(*options.previewFile);
    }
    SettingsModel panel;
    if (const int status = settingsFromOptions(options, panel); status != kOk) return status;
    if (options.saveSettings) {
        if (!SettingsFiles::write(*options.saveSettings, saveSettingsString(panel.values()))) {
            fmt::print(stderr, "The settings could not be saved to {}.\n", *options.saveSettings);
            return kFailed;
        }
        if (options.files.empty()) return kOk;
    }
    if (options.files.empty()) {
        fmt::print(stderr, "{}\nRun with --help for more information.\n",
                   "No files to convert: name at least one file.");
        return kUsage;
    }
    return convertFiles(options, panel);
}
