// The window's jobs with the real engine: a preview beside a conversion,
// several files at once, Pause, and the window ended from outside mid-queue
// and offered its job at the next start.
#include "ui_test_support.h"

#include "core/job_journal.h"
#include "external/app_paths.h"
#include "ui/drop_zone_view.h"
#include "ui/preferences_window.h"
#include "ui/preview_panel.h"
#include "ui/segmented_control.h"
#include "ui/source_table_model.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace ondrel;
using namespace ondrel::test;
namespace fs = std::filesystem;

namespace {

long long sizeOf(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : -1;
}

const ClipSpec kSlow{.seconds = 60, .width = 640, .height = 480};

std::vector<pid_t> enginesOf(pid_t ancestor)
{
    std::vector<pid_t> engines;
    for (const auto& [pid, name] : descendantsOf(ancestor))
        if (name == "ffmpeg") engines.push_back(pid);
    return engines;
}

} // namespace

class WindowJobsTest : public QObject {
    Q_OBJECT

  private slots:
    void previewDuringConversionKeepsTheRunsErrors();
    void convertDuringPreviewLeavesBothResults();
    void eventLoopRunsWhilePlanningWaitsForTheProbe();
    void simultaneousConversionsFillEveryRow();
    void pauseHoldsTheEngineAndResumeFinishes();
    void stopWhilePausedLeavesTheNextRunUnpaused();
    void skippedRowsAreNotCountedAsDone();
    void stalledEngineIsShownOnItsRowUntilStopped();
    void endedFromOutsideOffersItsJobAtTheNextStart_data();
    void endedFromOutsideOffersItsJobAtTheNextStart();
    void aRunEndingUnderAnOpenQuestionIsToldAtOnce();
};

void WindowJobsTest::previewDuringConversionKeepsTheRunsErrors()
{
    WindowFixture f;
    f.launch();
    const std::string broken = f.home().dir("sources") + "/broken.avi";
    writeText(broken, "this is not a video");
    f.window().openFiles(
        qpaths({f.clip("one.mov", {.seconds = 20, .width = 640, .height = 480}), broken, f.clip("three.mov")}));
    triggerMenuItem(f.window().formatMenu(), "iPad");
    triggerMenuItem(f.window().qualityMenu(), "High");
    f.window().convertToolbar();
    f.window().selectRow(2);
    f.window().previewRequest();
    QVERIFY(f.alerts.find("Please wait..."));
    QVERIFY(f.window().controller().pleaseWait());
    QTRY_VERIFY_WITH_TIMEOUT(!f.window().controller().pleaseWait(), kPatienceMs);
    QVERIFY(f.alerts.find("There were some errors..."));
    const auto& rows = f.window().controller().sources();
    QVERIFY(!rows.at(0).progress.failed() && rows.at(0).progress.checkDoubleValue() >= 100);
    QVERIFY(rows.at(1).progress.failed());
    QVERIFY(rows.at(1).progress.checkDoubleValue() < 100);
    QVERIFY(!rows.at(2).progress.failed() && rows.at(2).progress.checkDoubleValue() >= 100);
    QVERIFY(!f.window().previewPanel().isVisible());
    QCOMPARE(filesIn(f.home().videos()), (std::vector<std::string>{"one.m4v", "three.m4v"}));
}

// How soon Convert returns and how long the loop is ever held is
// bench/window_convert_bench's.
void WindowJobsTest::convertDuringPreviewLeavesBothResults()
{
    WindowFixture f;
    f.launch();
    f.window().openFiles(qpaths({f.clip("long.mov", kSlow), f.clip("short.mov")}));
    triggerMenuItem(f.window().formatMenu(), "MPEG-4");
    triggerMenuItem(f.window().qualityMenu(), "Normal");
    // Icons first, so their arrival does not count as the loop's own time.
    QTRY_VERIFY_WITH_TIMEOUT(!f.window().statusLabel().isVisible(), kPatienceMs);
    f.window().selectRow(0);
    f.window().previewRequest();
    QVERIFY(f.window().controller().isRunning());
    f.window().convertToolbar();
    QVERIFY(f.window().controller().pleaseWait());
    QTRY_VERIFY_WITH_TIMEOUT(f.window().previewPanel().isVisible(), kPatienceMs);
    QTRY_VERIFY_WITH_TIMEOUT(!f.window().controller().pleaseWait(), kPatienceMs);

    const QString preview = f.window().previewPanel().previewString();
    QVERIFY2(preview.endsWith("/ODPreview.mp4"), qPrintable(preview));
    QVERIFY(probeMedia(preview.toStdString()).ok);
    QVERIFY(f.alerts.shown.empty());
    for (const char* name : {"/long.mp4", "/short.mp4"})
        QVERIFY(probeMedia(f.home().videos() + name).ok);
    QCOMPARE(f.window().statusLabel().text(), QString("All files finished!"));
    // One notification for the one conversion; the preview sends none.
    QTRY_COMPARE_WITH_TIMEOUT(f.notifier.notifications, 1, kPatienceMs);
    QTest::qWait(1500);
    QCOMPARE(f.notifier.notifications, 1);
}

// Convert hands the planning to the queue and returns: while the probe keeps
// the plan waiting, the window's timers still run and nothing has started.
void WindowJobsTest::eventLoopRunsWhilePlanningWaitsForTheProbe()
{
    WindowFixture f;
    f.launch();
    f.window().openFiles(qpaths({f.clip("clip.mov")}));
    triggerMenuItem(f.window().formatMenu(), "MPEG-4");
    triggerMenuItem(f.window().qualityMenu(), "Normal");
    QTRY_VERIFY_WITH_TIMEOUT(!f.window().statusLabel().isVisible(), kPatienceMs);

    // The resources with a probe that answers only once the gate is open.
    const std::string real = AppPaths::resourcesFolder();
    const std::string resources = f.home().dir("resources");
    for (const auto& entry : fs::directory_iterator(real))
        if (entry.path().filename() != "mediainfo")
            fs::create_symlink(entry.path(), resources + "/" + entry.path().filename().string());
    const std::string gate = f.home().path() + "/gate";
    writeProgram(resources + "/mediainfo",
                 "while [ ! -e '" + gate + "' ]; do sleep 0.02; done\nexec '" + real + "/mediainfo' \"$@\"\n");
    qputenv("ONDREL_RESOURCES", QByteArray::fromStdString(resources));
    // Should Convert wait for the plan, the gate opens on its own: the test
    // then fails instead of hanging.
    std::thread opener([gate] {
        if (!waitFor([&] { return exists(gate); }, 60)) writeText(gate, "");
    });

    f.window().convertToolbar();
    bool fired = false;
    QTimer::singleShot(0, [&] { fired = true; });
    QTRY_VERIFY_WITH_TIMEOUT(fired, kPatienceMs);
    const bool gateWasShut = !exists(gate);
    writeText(gate, "");
    QVERIFY(gateWasShut);
    QVERIFY(f.window().controller().pleaseWait());
    QTRY_VERIFY_WITH_TIMEOUT(!f.window().controller().pleaseWait(), kPatienceMs);
    opener.join();
    qunsetenv("ONDREL_RESOURCES");
    QVERIFY(probeMedia(f.home().videos() + "/clip.mp4").ok);
}

void WindowJobsTest::simultaneousConversionsFillEveryRow()
{
    WindowFixture f;
    f.launch();
    f.window().preferencesWindow().simultaneousBox().setValue(4);
    QCOMPARE(f.defaults.string("SimultaneousConversions"), std::string{"4"});
    std::vector<std::string> sources;
    for (int i = 1; i <= 8; ++i)
        sources.push_back(f.clip("clip" + std::to_string(i) + ".mov", {.seconds = 6, .width = 640, .height = 480}));
    f.window().openFiles(qpaths(sources));
    triggerMenuItem(f.window().formatMenu(), "MPEG-4");
    triggerMenuItem(f.window().qualityMenu(), "Normal");
    f.window().convertToolbar();
    bool sawStatus = false;
    QTRY_VERIFY_WITH_TIMEOUT((sawStatus = sawStatus || f.window().statusLabel().text().contains(" running \u2014 "),
                              !f.window().controller().pleaseWait()),
                             kPatienceMs);
    QVERIFY(sawStatus);
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const auto& progress = f.window().controller().sources().at(i).progress;
        QVERIFY(!progress.failed());
        QCOMPARE(progress.checkDoubleValue(), progress.maximum());
        QVERIFY(probeMedia(f.home().videos() + "/clip" + std::to_string(i + 1) + ".mp4").ok);
    }
    QVERIFY(f.alerts.shown.empty());
}

void WindowJobsTest::pauseHoldsTheEngineAndResumeFinishes()
{
    WindowFixture f;
    f.launch();
    QVERIFY(!f.window().action("pause")->isEnabled());
    f.window().openFiles(qpaths({f.clip("long.mov", kSlow)}));
    triggerMenuItem(f.window().formatMenu(), "Matroska");
    triggerMenuItem(f.window().qualityMenu(), "High");
    f.window().convertToolbar();
    const std::string written = f.home().videos() + "/.long.part.mkv";
    QTRY_VERIFY_WITH_TIMEOUT(sizeOf(written) > 0, kPatienceMs);
    QVERIFY(f.window().action("pause")->isEnabled());
    f.window().action("pause")->trigger();
    QCOMPARE(f.window().action("pause")->text(), QString("Resume"));
    // The engine is held once every thread of it is stopped; a loaded machine
    // may take a while to get round to each.
    QTRY_VERIFY_WITH_TIMEOUT(
        !enginesOf(getpid()).empty() && std::ranges::all_of(enginesOf(getpid()), allThreadsStopped), kPatienceMs);
    const long long held = sizeOf(written);
    // With every thread stopped nothing can move: a longer look only makes the check stronger.
    QTest::qWait(1000);
    QCOMPARE(sizeOf(written), held);
    QTRY_VERIFY_WITH_TIMEOUT(f.window().statusLabel().text().contains("paused"), kPatienceMs);
    f.window().action("pause")->trigger();
    QCOMPARE(f.window().action("pause")->text(), QString("Pause"));
    QTRY_VERIFY_WITH_TIMEOUT(!f.window().controller().pleaseWait(), kPatienceMs);
    QVERIFY(f.alerts.shown.empty());
    const auto media = probeMedia(f.home().videos() + "/long.mkv");
    QVERIFY(media.ok);
    QVERIFY(std::abs(media.duration - 60.0) < 1.0);
}

void WindowJobsTest::stopWhilePausedLeavesTheNextRunUnpaused()
{
    WindowFixture f;
    f.launch();
    f.window().openFiles(qpaths({f.clip("long.mov", kSlow)}));
    triggerMenuItem(f.window().formatMenu(), "Matroska");
    triggerMenuItem(f.window().qualityMenu(), "Normal");
    f.window().convertToolbar();
    // The engine writes its hidden part-file until the output is checked.
    QTRY_VERIFY_WITH_TIMEOUT(sizeOf(f.home().videos() + "/.long.part.mkv") > 0, kPatienceMs);
    f.window().action("pause")->trigger();
    QCOMPARE(f.window().action("pause")->text(), QString("Resume"));
    f.window().convertToolbar(); // Stop
    QCOMPARE(f.window().action("pause")->text(), QString("Pause"));
    QTRY_VERIFY_WITH_TIMEOUT(!f.window().controller().pleaseWait(), kPatienceMs);
    QCOMPARE(f.window().action("pause")->text(), QString("Pause"));

    f.window().removeAll();
    f.window().openFiles(qpaths({f.clip("short.mov")}));
    f.window().convertToolbar();
    QVERIFY(!f.window().controller().isPaused());
    QTRY_VERIFY_WITH_TIMEOUT(!f.window().controller().pleaseWait(), kPatienceMs);
    QVERIFY(probeMedia(f.home().videos() + "/short.mkv").ok);
}

void WindowJobsTest::skippedRowsAreNotCountedAsDone()
{
    WindowFixture f;
    f.launch();
    f.window().openFiles(qpaths({f.clip("short.mov")}));
    triggerMenuItem(f.window().formatMenu(), "Matroska");
    triggerMenuItem(f.window().qualityMenu(), "Normal");
    f.window().convertToolbar();
    QTRY_VERIFY_WITH_TIMEOUT(!f.window().controller().pleaseWait(), kPatienceMs);
    f.alerts.holdAnswers = true;
    f.window().convertToolbar();
    QVERIFY(f.alerts.find("Videos already converted..."));
    QCOMPARE(f.alerts.heldCount(), std::size_t{1});
    QVERIFY(!f.window().controller().pleaseWait()); // nothing starts before the answer
    // A file handed over while the question is up is in the run it answers.
    f.window().openFiles(qpaths({f.clip("long.mov", kSlow)}));
    f.alerts.answerHeld("Skip");
    QVERIFY(f.window().controller().pleaseWait());
    QTRY_VERIFY_WITH_TIMEOUT(f.window().statusLabel().text().contains(" done, "), kPatienceMs);
    QVERIFY2(f.window().statusLabel().text().startsWith("0 of 1 done"), qPrintable(f.window().statusLabel().text()));
    f.window().convertToolbar(); // Stop
    QTRY_VERIFY_WITH_TIMEOUT(!f.window().controller().pleaseWait(), kPatienceMs);
}

void WindowJobsTest::stalledEngineIsShownOnItsRowUntilStopped()
{
    WindowFixture f;
    // An engine that answers about itself and then hangs converting.
    const std::string engine = f.home().path() + "/.local/share/Ondrel/ffmpeg";
    fs::remove(engine);
    writeText(engine, "#!/bin/sh\ncase \"$1\" in -version|-hide_banner) exec " + TempHome::defaultEngine() +
                          " \"$@\";; esac\necho 'ffmpeg version fake' >&2\nsleep 1000\n");
    fs::permissions(engine, fs::perms::owner_all);
    f.launch();
    QCOMPARE(f.window().preferencesWindow().stallBox().value(), 180);
    f.window().controller().setStall({std::chrono::seconds{1}, false});
    f.window().openFiles(qpaths({f.clip("clip.mov")}));
    triggerMenuItem(f.window().formatMenu(), "MP3");
    triggerMenuItem(f.window().qualityMenu(), "Normal");
    f.window().convertToolbar();
    const QModelIndex row = f.window().sourceModel().index(0);
    QTRY_VERIFY_WITH_TIMEOUT(row.data(ui::SourceTableModel::StalledRole).toBool(), kPatienceMs);
    QVERIFY(row.data(Qt::ToolTipRole).toString().contains("no progress"));
    QVERIFY2(f.window().controller().pleaseWait(), "a stalled file is shown, not ended");
    f.window().convertToolbar(); // Stop
    QTRY_VERIFY_WITH_TIMEOUT(!f.window().controller().pleaseWait(), kPatienceMs);
    QVERIFY(!row.data(ui::SourceTableModel::StalledRole).toBool());
    const Alert* stopped = f.alerts.find("Conversion stopped...");
    QVERIFY(stopped);
    QCOMPARE(stopped->message, std::string{"The conversion was stopped. clip.mov was not converted."});
    QVERIFY(filesIn(f.home().videos()).empty());
}

void WindowJobsTest::endedFromOutsideOffersItsJobAtTheNextStart_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("kill") << int{SIGKILL};
    QTest::newRow("terminate") << int{SIGTERM};
    QTest::newRow("hangup") << int{SIGHUP};
}

void WindowJobsTest::endedFromOutsideOffersItsJobAtTheNextStart()
{
    QFETCH(int, signal);
    TempHome home;
    std::vector<std::string> sources;
    for (const char* name : {"a", "b", "c", "d", "e"}) {
        const std::string path = home.dir("sources") + "/" + name + ".mov";
        sources.push_back(std::string{name} == "c" ? makeClip(path, kSlow) : makeClip(path, {.seconds = 1}));
    }
    std::vector<std::string> args{"Matroska", "High"};
    args.insert(args.end(), sources.begin(), sources.end());
    CliProcess window{args, home.dir("logs"), ONDREL_CONVERT_HELPER_PATH};
    const std::string third = home.videos() + "/c.mkv";
    std::vector<Child> children;
    QVERIFY2(waitFor(
                 [&] {
                     children = childrenOf(window.pid());
                     // The first two take their names once their checks, which may
                     // wait a moment to share one probe run, have passed.
                     return !enginesOf(window.pid()).empty() && sizeOf(home.videos() + "/.c.part.mkv") > 0 &&
                            fs::exists(home.videos() + "/a.mkv") && fs::exists(home.videos() + "/b.mkv");
                 },
                 kPatience),
             window.errSoFar().c_str());
    const auto firstDate = fs::last_write_time(home.videos() + "/a.mkv");
    window.signal(signal);
    window.finish();
    QVERIFY(waitFor([&] { return noneRuns(children); }, kPatience));

    WindowFixture next{home};
    next.alerts.answerNext("Later");
    next.launch();
    const Alert* offer = next.alerts.find("Resume the interrupted conversion?");
    QVERIFY(offer);
    QVERIFY2(offer->message.find("3 files") != std::string::npos, offer->message.c_str());
    // Escape and the close button mean "Later", never "Discard".
    QCOMPARE(next.alerts.dismissButtons.at(static_cast<std::size_t>(offer - next.alerts.shown.data())), 1);
    // Nothing half written is left at any name.
    QCOMPARE(filesIn(home.videos()), (std::vector<std::string>{"a.mkv", "b.mkv"}));

    next.alerts.answerNext("Resume");
    next.window().offerInterruptedJobs();
    QVERIFY(next.window().controller().pleaseWait());
    // At once: the job's files as rows, under its Format and Quality.
    QCOMPARE(next.window().sourceModel().rowCount(), static_cast<int>(sources.size()));
    QTRY_VERIFY_WITH_TIMEOUT(!next.window().dropZone().isVisible(), kPatienceMs);
    QCOMPARE(next.window().segments().label(0), QString("Matroska"));
    QCOMPARE(next.window().segments().label(1), QString("High"));
    QCOMPARE(next.window().windowTitle(), QString("Ondrel (3)"));
    QTRY_VERIFY_WITH_TIMEOUT(!next.window().controller().pleaseWait(), kPatienceMs);
    QCOMPARE(filesIn(home.videos()), (std::vector<std::string>{"a.mkv", "b.mkv", "c.mkv", "d.mkv", "e.mkv"}));
    QVERIFY(fs::last_write_time(home.videos() + "/a.mkv") == firstDate);
    QVERIFY(std::abs(probeMedia(third).duration - 60.0) < 1.0);
    QCOMPARE(next.rows(), sources);
    for (std::size_t i = 0; i < sources.size(); ++i)
        QVERIFY(next.window().controller().sources().at(i).progress.checkDoubleValue() >= 100);
    JobJournal journal;
    const auto jobs = journal.load();
    QCOMPARE(jobs.size(), std::size_t{1});
    QCOMPARE(jobs.front().status, JobStatus::Converted);
}

namespace {

QMessageBox* alertUp()
{
    return qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
}

void click(QMessageBox& box, const QString& text)
{
    for (QAbstractButton* button : box.buttons())
        if (button->text() == text) return button->click();
    QFAIL(qPrintable("no button " + text));
}

} // namespace

// The question opens and the call that asked returns: the run's end, heard
// while the question is up, shows on the window at once, and its own alert
// waits its turn instead of covering the question.
void WindowJobsTest::aRunEndingUnderAnOpenQuestionIsToldAtOnce()
{
    WindowFixture f;
    ui::MessageBoxPresenter boxes;
    ui::QtPlatform platform{boxes, f.notifier};
    ui::MainWindow window{{platform, f.defaults, boxes, f.chooser, f.notifier}};
    window.show();
    window.finishLaunching();
    QVERIFY(!alertUp());
    window.openFiles(qpaths({f.clip("long.mov", kSlow)}));
    triggerMenuItem(window.formatMenu(), "Matroska");
    triggerMenuItem(window.qualityMenu(), "Normal");
    window.convertToolbar();
    QVERIFY(window.controller().pleaseWait());

    window.quitOndrel();
    QMessageBox* question = alertUp();
    QVERIFY(question);
    QCOMPARE(question->text(), QString("Conversion in Progress!"));
    window.controller().killConversion();
    QTRY_COMPARE_WITH_TIMEOUT(window.statusLabel().text(), QString("Stopped. 0 of 1 converted."), kPatienceMs);
    QVERIFY(!window.controller().pleaseWait());
    QCOMPARE(alertUp(), question);

    click(*question, "Keep Converting");
    QTRY_VERIFY_WITH_TIMEOUT(alertUp() && alertUp()->text() == "Conversion stopped...", kPatienceMs);
    click(*alertUp(), "OK");
    QTRY_VERIFY_WITH_TIMEOUT(!alertUp(), kPatienceMs);
    QVERIFY(window.isVisible()); // going on was the answer
}

QTEST_MAIN(WindowJobsTest)
#include "window_jobs_test.moc"
