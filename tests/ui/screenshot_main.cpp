// Makes docs/screenshot.png: the window converting three generated clips,
// drawn on the offscreen platform in a private home. The clips are made in
// SOURCE_FOLDER when one is given, so the rows show a path a user would have;
// with --dark the window is drawn in a dark Fusion theme (docs/screenshot-dark.png).
// With --queue it draws the Queue window instead (docs/queue-window.png): a
// finished job, an interrupted one, one running with the activity log
// following its file, and files added to it waiting.
#include "ui_test_support.h"

#include "ui/activity_log.h"
#include "ui/queue_window.h"
#include "ui/source_table_model.h"

#include <QTreeWidget>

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

bool waitUntil(const std::function<bool()>& condition, int milliseconds)
{
    for (int waited = 0; waited < milliseconds; waited += 50) {
        if (condition()) return true;
        QTest::qWait(50);
    }
    return condition();
}

void convert(WindowFixture& f, const QStringList& files, const QString& format, const QString& quality)
{
    f.window().removeAll();
    f.window().openFiles(files);
    choose(f.window().formatMenu(), format);
    choose(f.window().qualityMenu(), quality);
    f.window().convertToolbar();
}

int drawQueue(WindowFixture& f, const std::string& sourceFolder, const QString& output)
{
    ClipSpec shortClip{.seconds = 2, .width = 640, .height = 360};
    ClipSpec longClip{.seconds = 60, .width = 1280, .height = 720};
    const auto clip = [&](const char* name, const ClipSpec& spec) {
        return QString::fromStdString(makeClip(sourceFolder + "/" + name, spec));
    };
    auto& controller = f.window().controller();
    convert(f, {clip("Holiday in the Alps.mov", shortClip), clip("Birthday party.mp4", shortClip)}, "MP3", "High");
    waitUntil([&] { return !controller.pleaseWait(); }, 60000);
    convert(f, {clip("Concert (front row).mkv", longClip), clip("Rehearsal.mov", shortClip)}, "MPEG-4", "Normal");
    waitUntil([&] { return controller.sources().at(0).progress.checkDoubleValue() > 5; }, 60000);
    controller.killConversion(true); // as when the session ends
    waitUntil([&] { return !controller.pleaseWait(); }, 30000);
    convert(f, {clip("Graduation.mp4", longClip)}, "HEVC (MP4)", "High");
    waitUntil([&] { return controller.sources().at(0).progress.checkDoubleValue() > 3; }, 60000);
    f.window().openFiles({clip("Garden.mov", shortClip), clip("First steps.mp4", shortClip)});

    ui::QueueWindow& queue = f.window().queueWindow();
    queue.resize(860, 560);
    queue.showWindow();
    queue.tree().expandAll();
    queue.select(queue.tree().topLevelItem(0)->data(0, ui::QueueWindow::kJobRole).toString(), 0);
    waitUntil([&] { return queue.activityLog().toPlainText().contains("time="); }, 20000);
    QTest::qWait(1500);
    const bool saved = queue.grab().save(output, "PNG");
    f.window().convertToolbar(); // Stop
    waitUntil([&] { return !controller.pleaseWait(); }, 30000);
    if (!saved) {
        std::fprintf(stderr, "Cannot write %s\n", qPrintable(output));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app{argc, argv};
    QStringList arguments = QApplication::arguments().mid(1);
    const bool dark = arguments.removeAll(QStringLiteral("--dark")) > 0;
    const bool queue = arguments.removeAll(QStringLiteral("--queue")) > 0;
    if (arguments.isEmpty() || arguments.size() > 2) {
        std::fputs("usage: ondrel-screenshot OUTPUT.png [SOURCE_FOLDER] [--dark] [--queue]\n", stderr);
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
    if (queue) return drawQueue(f, sourceFolder, output);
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
