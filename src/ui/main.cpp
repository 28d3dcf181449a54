// ondrel: the desktop window. Files named on the command line, or opened from
// the file manager while Ondrel runs, go to the one running window.
#include "app/folders.h"
#include "platform/qt_settings_defaults.h"
#include "ui/alert_presenter.h"
#include "ui/desktop_notifier.h"
#include "ui/file_chooser.h"
#include "ui/file_names.h"
#include "ui/main_window.h"
#include "ui/qt_platform.h"
#include "ui/single_instance.h"
#include "ui/stop_signals.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace {

bool hasDisplay()
{
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("QT_QPA_PLATFORM");
}

// --help, --version and --show-paths only print, so they answer over ssh too.
bool asksOnlyForText(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument{argv[i]};
        if (argument == "--") return false;
        if (argument == "-h" || argument == "--help" || argument == "--help-all" || argument == "-v" ||
            argument == "--version" || argument == "--show-paths")
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (asksOnlyForText(argc, argv) && !hasDisplay()) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!hasDisplay()) {
        std::fputs("Ondrel needs a graphical desktop, and none was found (DISPLAY and WAYLAND_DISPLAY are not set).\n"
                   "To convert from a terminal, use ondrel-cli (ondrel-cli --help).\n"
                   "To run the window without a screen, start it with QT_QPA_PLATFORM=offscreen or under xvfb-run.\n",
                   stderr);
        return 1;
    }
    QApplication app{argc, argv};
    QApplication::setOrganizationName(QStringLiteral("Ondrel"));
    QApplication::setApplicationName(QStringLiteral("Ondrel"));
    QApplication::setApplicationVersion(QStringLiteral(ONDREL_VERSION));
    QApplication::setDesktopFileName(QStringLiteral(ONDREL_APP_ID));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("ondrel")));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Converts video and audio files for devices and common formats."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("files"),
                                 QStringLiteral("Files, folders or a settings document to open."),
                                 QStringLiteral("[FILE...]"));
    const QCommandLineOption showPaths{
        QStringLiteral("show-paths"),
        QStringLiteral("Print where Ondrel looks for its engine and resources, and exit.")};
    parser.addOption(showPaths);
    // Qt's own copy of the arguments decodes every name as UTF-8, losing the bytes
    // of one that is not; argv, after Qt took its options, still has them.
    parser.process(ondrel::ui::fileNameArguments(argc, argv));
    if (parser.isSet(showPaths)) {
        std::printf("Resources: %s\nHelpers: %s\nSupport: %s\nEngine: %s\n", ondrel::AppPaths::resourcesFolder().c_str(),
                    ondrel::AppPaths::helpersFolder().c_str(), ondrel::AppPaths::supportFolder().c_str(),
                    ondrel::AppPaths::enginePath().c_str());
        return 0;
    }
    QStringList files;
    std::error_code noFolder;
    const std::filesystem::path startFolder = std::filesystem::current_path(noFolder);
    for (const QString& file : parser.positionalArguments()) {
        const std::string name = ondrel::ui::fileNameBytes(file);
        // Without a working folder a relative name cannot be placed; it is left out, not guessed.
        if (name.starts_with('/'))
            files << file;
        else if (!noFolder)
            files << ondrel::ui::fileNameText((startFolder / name).string());
        else
            std::fprintf(stderr, "Ondrel cannot tell where %s is: the folder it was started in is gone.\n",
                         qUtf8Printable(file));
    }

    ondrel::ui::SingleInstance instance{ondrel::ui::SingleInstance::defaultSocketPath()};
    if (instance.handOver(files)) return 0;
    instance.listen();

    ondrel::QtSettingsDefaults defaults;
    ondrel::ui::MessageBoxPresenter alerts;
    ondrel::ui::DialogFileChooser chooser;
    ondrel::ui::DesktopNotifier notifier;
    ondrel::ui::QtPlatform platform{alerts, notifier};
    ondrel::ui::MainWindow window{{platform, defaults, alerts, chooser, notifier}};
    QObject::connect(&instance, &ondrel::ui::SingleInstance::activationRequested, &window, [&window] {
        window.show();
        window.raise();
        window.activateWindow();
    });
    QObject::connect(&instance, &ondrel::ui::SingleInstance::filesReceived, &window,
                     [&window](const QStringList& received) { window.openFiles(received); });
    // The session ending, the terminal closing or Ctrl-C in it: Stop, then quit.
    ondrel::ui::StopSignals stopSignals;
    QObject::connect(&stopSignals, &ondrel::ui::StopSignals::received, &window,
                     [&window](int) { window.stopFromOutside(); });
    window.show();
    // Files opened at start arrive before the launch ends.
    if (!files.isEmpty()) window.openFiles(files);
    QTimer::singleShot(0, &window, [&window] { window.finishLaunching(); });
    return app.exec();
}
