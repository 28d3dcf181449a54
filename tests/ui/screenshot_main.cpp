// Makes docs/screenshot.png: the window converting three generated clips,
// drawn on the offscreen platform in a private home. The clips are made in
// SOURCE_FOLDER when one is given, so the rows show a path a user would have;
// with --dark the window is drawn in a dark Fusion theme (docs/screenshot-dark.png).
#include "ui_test_support.h"

#include "ui/source_table_model.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QTest>
#include <cstdio>

using namespace ondrel;
using namespace ondrel::test;

namespace {

void choose(QMenu& menu, const QString& title)
{
    if (QAction* item = menuItem(menu, title)) item->trigger();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app{argc, argv};
    QStringList arguments = QApplication::arguments().mid(1);
    const bool dark = arguments.removeAll(QStringLiteral("--dark")) > 0;
    if (arguments.isEmpty() || arguments.size() > 2) {
        std::fputs("usage: ondrel-screenshot OUTPUT.png [SOURCE_FOLDER] [--dark]\n", stderr);
        return 2;
    }
    if (dark) {
        QApplication::setStyle(QStringLiteral("Fusion"));
        QApplication::setPalette(darkPalette());
    }
    const QString output = arguments.front();
    WindowFixture f;
    f.launch();
    ClipSpec spec;
    spec.seconds = 30;
    spec.width = 640;
    spec.height = 360;
    QStringList files;
    const std::string sourceFolder = arguments.size() == 2 ? arguments[1].toStdString() : f.home().dir("sources");
    for (const char* name : {"Holiday in the Alps.mov", "Birthday party.mp4", "Concert (front row).mkv"})
        files << QString::fromStdString(makeClip(sourceFolder + "/" + name, spec));
    f.window().openFiles(files);
    choose(f.window().formatMenu(), "iPad");
    choose(f.window().qualityMenu(), "High");
    // Icons first, so the rows show them.
    for (int waited = 0; waited < 30000 && f.window().statusLabel().isVisible(); waited += 50)
        QTest::qWait(50);
    f.window().convertToolbar();
    auto& sources = f.window().controller().sources();
    // First file done, the second under way with its time remaining showing.
    for (int waited = 0; waited < 120000; waited += 50) {
        QTest::qWait(50);
        if (!f.window().controller().pleaseWait()) break;
        if (sources.at(0).progress.checkDoubleValue() >= 100 && sources.at(1).progress.checkDoubleValue() > 10 &&
            f.window().statusLabel().text().contains("remaining"))
            break;
    }
    f.window().selectRow(0);
    QTest::qWait(100);
    const bool saved = f.window().grab().save(output, "PNG");
    f.window().convertToolbar(); // Stop
    for (int waited = 0; waited < 30000 && f.window().controller().pleaseWait(); waited += 50)
        QTest::qWait(50);
    if (!saved) {
        std::fprintf(stderr, "Cannot write %s\n", qPrintable(output));
        return 1;
    }
    return 0;
}
