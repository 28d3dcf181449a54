// ondrel-cli: converts files with the window's presets, options and run loop.
#include "app/engine_check.h"
#include "app/engine_installer.h"
#include "app/ondrel_app_delegate.h"
#include "app/preferences.h"
#include "app/settings_files.h"
#include "cli/cli_options.h"
#include "cli/progress_bar.h"
#include "core/output_naming.h"
#include "external/app_paths.h"
#include "external/engine_identity.h"
#include "families/format_table.h"
#include "media/media_information.h"
#include "platform/memory_defaults.h"
#include "platform/qt_settings_defaults.h"
#include "platform/terminal_platform.h"
#include "settings/settings_document.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fmt/format.h>
#include <unistd.h>

namespace {

using namespace ondrel;

enum ExitStatus { kOk = 0, kFailed = 1, kUsage = 2, kNoEngine = 3 };

volatile std::sig_atomic_t g_interrupted = 0;

void onInterrupt(int)
{
    g_interrupted = 1;
}

// Prints each engine command line as the run hands it to the shell.
class DryRunPrinter final : public RunObserver {
  public:
    void commandReady(const std::string& commandLine) override
    {
        fmt::print("{}\n", commandLine);
        std::fflush(stdout);
    }
};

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
    return absolute.lexically_normal().string();
}

int overallPercent(const OndrelAppDelegate& app)
{
    const auto& sources = const_cast<OndrelAppDelegate&>(app).sources();
    if (sources.empty()) return 0;
    int total = 0;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const auto& p = sources.at(i).progress;
        total += std::min(100, p.checkDoubleValue() * 100 / std::max(1, p.maximum()));
    }
    return total / static_cast<int>(sources.size());
}

int installEngine(const std::string& path)
{
    const InstallResult result = EngineInstaller::install(path);
    fmt::print(stderr, "{}\n{}\n", result.alert.title, result.alert.message);
    if (!result.engine.empty()) fmt::print(stderr, "Conversion Engine: {}\n", result.engine);
    return result.installed ? kOk : kNoEngine;
}

// The information panel's fields, section by section, as the panel labels them.
int printInformation(const std::string& path)
{
    const MediaInformation info = infoRun(AppPaths::resourcesFolder(), path);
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
// each result as it comes.
int checkEngine()
{
    if (!EngineInstaller::isPresent()) return noEngine();
    const TempFolderResult temp = AppPaths::privateTempFolder();
    if (!temp.path) {
        fmt::print(stderr, "{}\n", temp.reason);
        return kFailed;
    }
    if (const auto engine = EngineIdentityCache::of(AppPaths::enginePath()))
        fmt::print("Conversion Engine: {}\n{}", engine->summary(), EngineCheckReport::header());
    std::fflush(stdout);
    const EngineCheck check{AppPaths::enginePath(), AppPaths::resourcesFolder(), *temp.path};
    const EngineCheckReport report = check.run([](const EngineCheckRow& row) {
        fmt::print("{}", EngineCheckReport::line(row));
        std::fflush(stdout);
    });
    fmt::print("{}", report.summary());
    return report.allPassed() ? kOk : kFailed;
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
    // A document whose Format or Quality was refused, with none given here,
    // leaves nothing to convert with.
    if (options.settingsDocument && panel.values().isIncomplete() && !options.files.empty()) return kUsage;
    const std::string& format = panel.values().format;
    if (format != kNoFormat && !familyOf(format)) {
        fmt::print(stderr, "\"{}\" is not a Format. Run with --help for the Formats.\n", format);
        return kUsage;
    }
    return kOk;
}

// Converts the named files (or makes the preview) with the settings given,
// showing progress on a terminal, and says whether every file converted.
int convertFiles(const cli::CliOptions& options, const SettingsModel& panel)
{
    if (!EngineInstaller::isPresent()) return noEngine();
    // From here on an interrupt stops the run in order: the engine is asked
    // about itself first, and the conversion that follows must still stop.
    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);
    // A Format whose encoder the engine lacks would only fail file by file.
    if (const auto engine = EngineIdentityCache::of(AppPaths::enginePath())) {
        if (const auto refusal = missingEncoderAlert(panel.values(), *engine)) {
            fmt::print(stderr, "{}\n{}\n", refusal->title, refusal->message);
            return kUsage;
        }
    }

    QtSettingsDefaults stored;
    MemoryDefaults defaults;
    if (stored.contains("OutputDirectory")) defaults.setString("OutputDirectory", stored.string("OutputDirectory"));
    const std::string debugMode{Preferences::kDebugMode};
    defaults.setBoolean(debugMode, stored.boolean(debugMode));

    TerminalPlatform platform;
    OndrelAppDelegate delegate{platform, defaults};
    if (const auto notice = delegate.outputFolder().launch()) platform.showAlert(*notice);
    if (options.sameFolder) delegate.outputFolder().chooseSameFolder();
    if (options.outputFolder) {
        const auto given = absolutePath(*options.outputFolder);
        if (!given) return kUsage;
        const std::string& folder = *given;
        if (!pathExists(folder)) {
            if (const auto reason = OutputFolder::makeFolder(folder)) {
                platform.showAlert({"Cannot choose folder...", *reason, {"OK"}});
                return kFailed;
            }
        }
        if (auto refused = delegate.outputFolder().chooseDestinationFolder(folder)) {
            platform.showAlert(*refused);
            return kFailed;
        }
    }

    delegate.panel() = panel;
    for (const auto& file : options.files) {
        const auto path = absolutePath(file);
        if (!path) return kUsage;
        delegate.sources().add(*path);
    }

    DryRunPrinter printer;
    if (options.dryRun) {
        delegate.setDryRun(true);
        delegate.setRunListener(&printer);
    }

    const bool showProgress = isatty(STDERR_FILENO) && !options.dryRun;
    delegate.setProgressInterval(showProgress ? 1.0 : 5.0);
    auto drawProgress = [&] {
        if (!showProgress) return;
        const auto& w = delegate.window();
        fmt::print(stderr, "\r\033[K{}", cli::progressLine(overallPercent(delegate), w.timeRemaining));
        std::fflush(stderr);
    };
    platform.setChangeHandler(drawProgress);

    bool ended = false;
    delegate.setRunEndedHandler([&](const RunReport&) { ended = true; });
    const bool preview = options.previewFile.has_value();
    if (preview)
        delegate.convertToolbar(ConvertSender::PreviewButton, 0);
    else
        delegate.convertToolbar(ConvertSender::ConvertButton);
    if (!delegate.isRunning()) return delegate.lastReport() ? kOk : kFailed;

    bool stopping = false;
    platform.runUntil([&] { return ended; },
                      [&] {
                          // Stop is the Convert button's; a preview has only its engine to end.
                          if (g_interrupted && preview) delegate.killConversion();
                          if (g_interrupted && !stopping && !preview) {
                              stopping = true;
                              delegate.convertToolbar(ConvertSender::ConvertButton);
                          }
                      });
    if (showProgress) fmt::print(stderr, "\r\033[K");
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
    return report->allConverted() ? kOk : kFailed;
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
    if (options.outputFolder && options.sameFolder) {
        fmt::print(stderr, "Choose either --output or --same-folder, not both.\n");
        return kUsage;
    }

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
