// A window on its own, converting the files it is given, for tests that end
// it from outside: ondrel-convert-helper FORMAT QUALITY FILE... It takes its
// home from the environment and signals as the desktop window does.
#include "ui_test_support.h"

#include "ui/stop_signals.h"

#include <QApplication>
#include <QMenu>
#include <cstdio>

using namespace ondrel;

namespace {

void choose(QMenu& menu, const QString& title)
{
    if (QAction* item = test::menuItem(menu, title)) item->trigger();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app{argc, argv};
    if (argc < 4) {
        std::fputs("usage: ondrel-convert-helper FORMAT QUALITY FILE...\n", stderr);
        return 2;
    }
    MemoryDefaults defaults;
    test::ScriptedAlerts alerts;
    test::ScriptedChooser chooser;
    test::RecordingNotifier notifier;
    ui::QtPlatform platform{alerts, notifier};
    ui::MainWindow window{{platform, defaults, alerts, chooser, notifier}};
    ui::StopSignals stopSignals;
    QObject::connect(&stopSignals, &ui::StopSignals::received, &window, [&window](int) { window.stopFromOutside(); });
    window.show();
    window.finishLaunching();
    QStringList files;
    for (int i = 3; i < argc; ++i)
        files << QString::fromLocal8Bit(argv[i]);
    window.openFiles(files);
    choose(window.formatMenu(), QString::fromLocal8Bit(argv[1]));
    choose(window.qualityMenu(), QString::fromLocal8Bit(argv[2]));
    window.convertToolbar();
    return QApplication::exec();
}
