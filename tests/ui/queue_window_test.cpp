// The Queue window with the real engine: files added while a run goes on, with
// the run's Format or one chosen for them, waiting rows given another Format
// or option in the list or in the Queue window (which keeps its place as the
// queue changes), a file stopped alone, the activity log following a running file, a failed
// file retried, an interrupted job resumed and finished jobs forgotten; and
// several rows of the list selected and removed at once.
#include "ui_test_support.h"

#include "core/job_journal.h"
#include "ui/activity_log.h"
#include "ui/advanced_panel.h"
#include "ui/check_box.h"
#include "ui/drop_zone_view.h"
#include "ui/queue_window.h"
#include "ui/source_table_model.h"
#include "ui/source_table_view.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <sys/stat.h>

using namespace ondrel;
using namespace ondrel::test;
using ui::QueueWindow;

namespace {

long long sizeOf(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : -1;
}

const ClipSpec kSlow{.seconds = 60, .width = 640, .height = 480};

QString jobIdAt(QueueWindow& queue, int row)
{
    QTreeWidgetItem* item = queue.tree().topLevelItem(row);
    return item ? item->data(0, QueueWindow::kJobRole).toString() : QString{};
}

QString stateOf(QueueWindow& queue, const QString& jobId, int file = -1)
{
    QTreeWidgetItem* item = queue.itemOf(jobId, file);
    return item ? item->text(QueueWindow::kStateColumn) : QString{};
}

// Converting the clip at Matroska High until its engine has written to the output.
void startSlowConversion(WindowFixture& f, const std::string& clip)
{
    f.window().openFiles(qpaths({clip}));
    triggerMenuItem(f.window().formatMenu(), "Matroska");
    triggerMenuItem(f.window().qualityMenu(), "High");
    f.window().convertToolbar();
}

// What the row says it converts to, "Matroska · High", empty when in no job.
QString queuedAs(WindowFixture& f, int row)
{
    return f.window().sourceModel().index(row).data(ui::SourceTableModel::QueuedAsRole).toString();
}

// The Format and Quality of the live job that has this row's file still to convert or converting.
std::string jobChoiceOf(WindowFixture& f, int row)
{
    for (const Job* job : f.window().controller().liveJobs())
        for (const PlannedFile& file : job->files)
            if (file.item.row == row && (file.state == FileState::Pending || file.state == FileState::Running))
                return job->request.settings.format + " " + job->request.settings.quality;
    return {};
}

// The Audio Bit Rate of the live job that has this row's file still to convert.
std::string audioBitRateOf(WindowFixture& f, int row)
{
    for (const Job* job : f.window().controller().liveJobs())
        for (const PlannedFile& file : job->files)
            if (file.item.row == row && file.state == FileState::Pending) return job->request.settings.audioBitRate;
    return {};
}

void selectRows(WindowFixture& f, std::initializer_list<int> rows)
{
    QItemSelectionModel& selection = *f.window().tableView().selectionModel();
    selection.clearSelection();
    for (const int row : rows)
        selection.select(f.window().sourceModel().index(row), QItemSelectionModel::Select);
}

} // namespace

class QueueWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void filesAddedDuringARunJoinItsQueue();
    void filesAddedDuringARunTakeTheFormatChosenForThem();
    void waitingRowsAreGivenAnotherFormat();
    void waitingFilesTakeOptionsAndChoicesFromEitherWindow();
    void failedFileIsRetriedAndItsJobForgotten();
    void interruptedJobIsShownAndResumed();
    void severalRowsAreSelectedAndRemovedAtOnce();
};

void QueueWindowTest::filesAddedDuringARunJoinItsQueue()
{
    WindowFixture f;
    f.launch();
    startSlowConversion(f, f.clip("long.mov", kSlow));
    const std::string firstPart = f.home().videos() + "/.long.part.mkv";
    QTRY_VERIFY_WITH_TIMEOUT(sizeOf(firstPart) > 0, kPatienceMs);

    // Opened from outside during the run: a new waiting row, no wait alert.
    f.window().openFiles(qpaths({f.clip("short.mov", {.seconds = 1})}));
    QVERIFY(f.alerts.shown.empty());
    QCOMPARE(f.rows().size(), std::size_t{2});

    f.window().action("queue")->trigger();
    QueueWindow& queue = f.window().queueWindow();
    QVERIFY(queue.isVisible());
    QCOMPARE(queue.tree().topLevelItemCount(), 2);
    const QString running = jobIdAt(queue, 0), added = jobIdAt(queue, 1);
    QCOMPARE(stateOf(queue, running), QString("running"));
    QCOMPARE(stateOf(queue, running, 0), QString("running"));
    QTreeWidgetItem* addedJob = queue.itemOf(added);
    QCOMPARE(addedJob->text(QueueWindow::kFormatColumn), QString("Matroska"));
    QCOMPARE(addedJob->text(QueueWindow::kQualityColumn), QString("High"));
    QCOMPARE(addedJob->text(QueueWindow::kDestinationColumn), QString::fromStdString(f.home().videos()));
    QCOMPARE(stateOf(queue, added, 0), QString("waiting"));

    // The activity log shows the running engine's own lines, and follows them.
    queue.select(running, 0);
    QTRY_VERIFY_WITH_TIMEOUT(queue.activityLog().toPlainText().contains("time="), kPatienceMs);
    const QString seen = queue.activityLog().toPlainText();
    QTRY_VERIFY_WITH_TIMEOUT(queue.activityLog().toPlainText() != seen, kPatienceMs);
    QVERIFY(!queue.button("removeFile").isEnabled()); // a running file is stopped, not removed

    // Stopping the running file alone: the added file converts after it.
    QVERIFY(queue.button("stopFile").isEnabled());
    queue.button("stopFile").click();
    QTRY_VERIFY_WITH_TIMEOUT(!f.window().controller().pleaseWait(), kPatienceMs);
    QVERIFY(!exists(firstPart));
    QVERIFY(!exists(f.home().videos() + "/long.mkv"));
    QVERIFY(probeMedia(f.home().videos() + "/short.mkv").ok);
    QTRY_COMPARE_WITH_TIMEOUT(stateOf(queue, running), QString("stopped"), kPatienceMs);
    QCOMPARE(stateOf(queue, running, 0), QString("stopped"));
    QTRY_COMPARE_WITH_TIMEOUT(stateOf(queue, added), QString("finished"), kPatienceMs);

    queue.select(running, 0);
    QVERIFY(queue.button("retryFile").isEnabled());
    QVERIFY(!queue.button("showOutput").isEnabled());
    queue.select(added, 0);
    QVERIFY(!queue.button("retryFile").isEnabled());
    queue.button("showOutput").click();
    QCOMPARE(f.notifier.revealed, QString::fromStdString(f.home().videos() + "/short.mkv"));
}

void QueueWindowTest::filesAddedDuringARunTakeTheFormatChosenForThem()
{
    WindowFixture f;
    f.launch();
    startSlowConversion(f, f.clip("long.mov", kSlow));
    QTRY_VERIFY_WITH_TIMEOUT(sizeOf(f.home().videos() + "/.long.part.mkv") > 0, kPatienceMs);
    QCOMPARE(queuedAs(f, 0), QString("Matroska \u00b7 High"));

    // The choices stay free while the file converts; the list does not.
    QVERIFY(menuItem(f.window().formatMenu(), "MPEG-4")->isEnabled());
    QVERIFY(f.window().action("addFiles")->isEnabled());
    QVERIFY(!f.window().action("removeAll")->isEnabled());
    triggerMenuItem(f.window().formatMenu(), "MPEG-4");
    triggerMenuItem(f.window().qualityMenu(), "Normal");
    QVERIFY(f.alerts.shown.empty());
    // An Advanced option set now is for the added files too.
    f.window().advancedToolbar();
    QLineEdit* width = f.window().advancedPanel().textField(Field::SizeWidth);
    QVERIFY(width && width->isEnabled());
    width->setFocus();
    QTest::keyClicks(width, "160");
    QTest::keyClick(width, Qt::Key_Return);
    QCOMPARE(jobChoiceOf(f, 0), std::string{"Matroska High"});

    f.chooser.answers.push_back(qpaths({f.clip("short.mov", {.seconds = 1})}));
    f.window().addToolbar();
    QVERIFY(f.alerts.shown.empty());
    QCOMPARE(f.rows().size(), std::size_t{2});
    QTRY_COMPARE_WITH_TIMEOUT(jobChoiceOf(f, 1), std::string{"MPEG-4 Normal"}, kPatienceMs);
    QCOMPARE(queuedAs(f, 1), QString("MPEG-4 \u00b7 Normal"));
    QCOMPARE(queuedAs(f, 0), QString("Matroska \u00b7 High"));

    QTRY_VERIFY_WITH_TIMEOUT(!f.window().controller().pleaseWait(), kPatienceMs);
    QVERIFY(f.alerts.shown.empty());
    QCOMPARE(probeMedia(f.home().videos() + "/long.mkv").formatName, std::string{"matroska,webm"});
    const ProbedMedia added = probeMedia(f.home().videos() + "/short.mp4");
    QVERIFY(added.ok && added.formatName.find("mp4") != std::string::npos);
    QVERIFY(added.first("video"));
    QCOMPARE(added.first("video")->width, 160);
    QCOMPARE(probeMedia(f.home().videos() + "/long.mkv").first("video")->width, kSlow.width);
    QVERIFY(!exists(f.home().videos() + "/short.mkv"));
    // The run is over: the rows no longer say what they convert to, and the list is free.
    QCOMPARE(queuedAs(f, 1), QString{});
    QVERIFY(f.window().action("removeAll")->isEnabled());
    QCOMPARE(f.window().settingsModel().values().format, std::string{"MPEG-4"});
}

void QueueWindowTest::waitingRowsAreGivenAnotherFormat()
{
    WindowFixture f;
    f.launch();
    startSlowConversion(f, f.clip("long.mov", kSlow));
    QTRY_VERIFY_WITH_TIMEOUT(sizeOf(f.home().videos() + "/.long.part.mkv") > 0, kPatienceMs);
    // Held, so that the added files are still waiting while they are given another Format.
    f.window().pauseToolbar();
    f.window().dropFiles(qpaths({f.clip("b.mov", {.seconds = 1}), f.clip("c.mov", {.seconds = 1})}));
    QCOMPARE(f.rows().size(), std::size_t{3});
    QTRY_COMPARE_WITH_TIMEOUT(jobChoiceOf(f, 2), std::string{"Matroska High"}, kPatienceMs);
    QCOMPARE(jobChoiceOf(f, 1), std::string{"Matroska High"});

    // The running row and a waiting one selected: only the waiting one moves.
    selectRows(f, {0, 2});
    triggerMenuItem(f.window().formatMenu(), "MP3");
    triggerMenuItem(f.window().qualityMenu(), "Normal");
    QVERIFY(f.alerts.shown.empty());
    QCOMPARE(jobChoiceOf(f, 0), std::string{"Matroska High"});
    QCOMPARE(jobChoiceOf(f, 1), std::string{"Matroska High"});
    QTRY_COMPARE_WITH_TIMEOUT(jobChoiceOf(f, 2), std::string{"MP3 Normal"}, kPatienceMs);
    QCOMPARE(queuedAs(f, 2), QString("MP3 \u00b7 Normal"));
    QCOMPARE(queuedAs(f, 0), QString("Matroska \u00b7 High"));
    // The job the row left with nothing else in it ended without a word.
    QVERIFY(f.window().statusLabel().text() != QString("All files finished!"));
    // Choosing the same again moves nothing: the row keeps its place in the queue.
    const auto jobs = f.window().controller().liveJobs().size();
    triggerMenuItem(f.window().formatMenu(), "MP3");
    QCOMPARE(f.window().controller().liveJobs().size(), jobs);

    // A file added while an option cannot be taken stays listed, in no job,
    // until its row is chosen a Format once the option is put right.
    f.window().advancedToolbar();
    QLineEdit* height = f.window().advancedPanel().textField(Field::SizeHeight);
    height->setText("99999999999");
    emit height->editingFinished();
    f.window().dropFiles(qpaths({f.clip("d.mov", {.seconds = 1})}));
    QVERIFY(f.alerts.find("Cannot convert..."));
    QCOMPARE(f.rows().size(), std::size_t{4});
    QCOMPARE(queuedAs(f, 3), QString{});
    height->clear();
    emit height->editingFinished();
    selectRows(f, {3});
    triggerMenuItem(f.window().formatMenu(), "MP3");
    QTRY_COMPARE_WITH_TIMEOUT(jobChoiceOf(f, 3), std::string{"MP3 Normal"}, kPatienceMs);
    f.alerts.shown.clear();

    // The running file stopped: the waiting ones convert, each as chosen for it.
    const Job* running = f.window().controller().liveJobs().front();
    QVERIFY(f.window().controller().stopFile(running->id, 0));
    f.window().pauseToolbar();
    QTRY_VERIFY_WITH_TIMEOUT(!f.window().controller().pleaseWait(), kPatienceMs);
    QCOMPARE(filesIn(f.home().videos()), (std::vector<std::string>{"b.mkv", "c.mp3", "d.mp3"}));
    QCOMPARE(probeMedia(f.home().videos() + "/c.mp3").formatName, std::string{"mp3"});
    // The row that left its job is not reported as stopped or failed.
    QVERIFY(!f.alerts.find("There were some errors..."));
    QVERIFY(!f.window().sourceModel().index(2).data(ui::SourceTableModel::FailedRole).toBool());
}

void QueueWindowTest::waitingFilesTakeOptionsAndChoicesFromEitherWindow()
{
    WindowFixture f;
    f.launch();
    startSlowConversion(f, f.clip("long.mov", kSlow));
    QTRY_VERIFY_WITH_TIMEOUT(sizeOf(f.home().videos() + "/.long.part.mkv") > 0, kPatienceMs);
    f.window().pauseToolbar();
    // Enough waiting files for the Queue window to scroll.
    constexpr int kAdded = 40;
    const std::string one = f.clip("one.mov", {.seconds = 1});
    const std::string folder = f.home().dir("added");
    std::vector<std::string> added;
    for (int i = 0; i < kAdded; ++i) {
        added.push_back(folder + "/c" + std::to_string(100 + i) + ".mov");
        std::filesystem::create_hard_link(one, added.back());
    }
    f.window().dropFiles(qpaths(added));
    QTRY_COMPARE_WITH_TIMEOUT(jobChoiceOf(f, kAdded), std::string{"Matroska High"}, kPatienceMs);

    // The window follows the queue: a file passed over changes its row, and
    // the row looked at and the scroll position stay.
    QueueWindow& queue = f.window().queueWindow();
    queue.showWindow();
    const QString addedJob = jobIdAt(queue, 1);
    QCOMPARE(queue.itemOf(addedJob)->childCount(), kAdded);
    QTreeWidgetItem* last = queue.itemOf(addedJob, kAdded - 1);
    queue.tree().scrollToItem(last);
    queue.select(addedJob, kAdded - 1);
    const int scrolled = queue.tree().verticalScrollBar()->value();
    QVERIFY(scrolled > 0);
    QVERIFY(f.window().controller().removeWaitingFile(addedJob.toStdString(), 0));
    QTRY_COMPARE_WITH_TIMEOUT(stateOf(queue, addedJob, 0), QString("passed over"), kPatienceMs);
    QCOMPARE(queue.tree().currentItem(), last);
    QVERIFY(last->isSelected());
    QCOMPARE(queue.tree().verticalScrollBar()->value(), scrolled);

    // Convert As there: the files selected, not the running one, take the Format.
    queue.select(jobIdAt(queue, 0), 0);
    QVERIFY(!queue.button("convertAs").isEnabled());
    queue.tree().clearSelection();
    queue.itemOf(addedJob, 1)->setSelected(true);
    queue.itemOf(addedJob, 2)->setSelected(true);
    QVERIFY(queue.button("convertAs").isEnabled());
    QCOMPARE(queue.waitingRows(), (std::vector<int>{2, 3}));
    queue.button("convertAs").click();
    QTRY_VERIFY_WITH_TIMEOUT(queue.choiceMenu().isVisible(), kPatienceMs);
    triggerMenuItem(queue.choiceMenu(), "MP3");
    queue.choiceMenu().close();
    QVERIFY(f.alerts.shown.empty());
    QTRY_VERIFY_WITH_TIMEOUT(jobChoiceOf(f, 2).starts_with("MP3 "), kPatienceMs);
    QTRY_VERIFY_WITH_TIMEOUT(jobChoiceOf(f, 3).starts_with("MP3 "), kPatienceMs);
    QCOMPARE(jobChoiceOf(f, 4), std::string{"Matroska High"});
    QTRY_COMPARE_WITH_TIMEOUT(queue.tree().topLevelItemCount(), 3, kPatienceMs);
    QCOMPARE(queue.tree().topLevelItem(2)->text(QueueWindow::kFormatColumn), QString("MP3"));
    QCOMPARE(stateOf(queue, addedJob, 1), QString("passed over"));

    // An Advanced option changed with a waiting row selected in the list is
    // that row's from now on; the status line says so during the run, then
    // gives the line back to the run.
    selectRows(f, {5});
    f.window().advancedToolbar();
    QComboBox* bitRate = f.window().advancedPanel().popUp(Field::AudioBitRate);
    QVERIFY(bitRate->isEnabled());
    emit bitRate->activated(bitRate->findText("192 Kbps"));
    const QString moved = "1 waiting file converts with the new options.";
    QCOMPARE(f.window().statusLabel().text(), moved);
    QVERIFY(f.window().statusLabel().isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(audioBitRateOf(f, 5), std::string{"192 Kbps"}, kPatienceMs);
    QCOMPARE(audioBitRateOf(f, 6), std::string{"Auto"});
    QTRY_VERIFY_WITH_TIMEOUT(f.window().statusLabel().text() != moved, kPatienceMs);

    // Another Format resets the option: said during the run too.
    triggerMenuItem(f.window().formatMenu(), "MPEG-4");
    QVERIFY2(f.window().statusLabel().text().startsWith("MPEG-4 reset the Advanced options: "),
             qPrintable(f.window().statusLabel().text()));
    QTRY_VERIFY_WITH_TIMEOUT(jobChoiceOf(f, 5).starts_with("MPEG-4 "), kPatienceMs);
    // Join Videos is for the next Convert: nothing moves.
    const auto jobs = f.window().controller().liveJobs().size();
    QVERIFY(f.window().advancedPanel().checkBox(Field::JoinVideos)->isEnabled());
    f.window().advancedPanel().checkBox(Field::JoinVideos)->click();
    QVERIFY(f.window().statusLabel().text().startsWith("Join Videos applies at the next Convert"));
    QCOMPARE(f.window().controller().liveJobs().size(), jobs);

    f.window().convertToolbar(); // Stop
    QTRY_VERIFY_WITH_TIMEOUT(!f.window().controller().pleaseWait(), kPatienceMs);
}

void QueueWindowTest::failedFileIsRetriedAndItsJobForgotten()
{
    WindowFixture f;
    f.launch();
    const std::string source = f.home().dir("src") + "/broken.mov";
    writeText(source, "not a video at all\n");
    f.window().openFiles(qpaths({source}));
    triggerMenuItem(f.window().formatMenu(), "MP3");
    triggerMenuItem(f.window().qualityMenu(), "Normal");
    f.window().convertToolbar();
    QTRY_VERIFY_WITH_TIMEOUT(!f.window().controller().pleaseWait(), kPatienceMs);
    QVERIFY(f.alerts.find("There were some errors..."));

    QueueWindow& queue = f.window().queueWindow();
    queue.showWindow();
    QCOMPARE(queue.tree().topLevelItemCount(), 1);
    const QString failed = jobIdAt(queue, 0);
    QCOMPARE(stateOf(queue, failed), QString("finished with errors"));
    QCOMPARE(stateOf(queue, failed, 0), QString("failed"));
    // Its log went with its job; what the engine said about it stays.
    queue.select(failed, 0);
    const auto journaled = JobJournal{}.find(failed.toStdString());
    QVERIFY(journaled && !journaled->files.front().engineErrors.empty());
    QVERIFY(queue.activityLog().toPlainText().contains(
        QString::fromStdString(journaled->files.front().engineErrors.front())));
    QVERIFY(!queue.button("stopFile").isEnabled());
    QVERIFY(!queue.button("removeFile").isEnabled());

    makeClip(source, {.seconds = 1});
    QVERIFY(queue.button("retryFile").isEnabled());
    queue.button("retryFile").click();
    QVERIFY(f.window().controller().pleaseWait());
    QTRY_VERIFY_WITH_TIMEOUT(!f.window().controller().pleaseWait(), kPatienceMs);
    QCOMPARE(filesIn(f.home().videos()), std::vector<std::string>{"broken.mp3"});
    queue.refresh();
    QCOMPARE(queue.tree().topLevelItemCount(), 2);
    // Two jobs of one second have no order of their own.
    const QString retried = jobIdAt(queue, jobIdAt(queue, 0) == failed ? 1 : 0);
    QCOMPARE(stateOf(queue, retried), QString("finished"));
    QCOMPARE(stateOf(queue, failed), QString("finished with errors"));

    queue.select(failed);
    QVERIFY(queue.button("forgetJob").isEnabled());
    queue.button("forgetJob").click();
    QCOMPARE(queue.tree().topLevelItemCount(), 1);
    QVERIFY(!queue.itemOf(failed));
    QVERIFY(!JobJournal{}.find(failed.toStdString()));
}

void QueueWindowTest::interruptedJobIsShownAndResumed()
{
    WindowFixture f;
    f.launch();
    startSlowConversion(f, f.clip("long.mov", kSlow));
    QTRY_VERIFY_WITH_TIMEOUT(sizeOf(f.home().videos() + "/.long.part.mkv") > 0, kPatienceMs);
    // As when the session ends: the job is kept to be continued.
    f.window().controller().killConversion(true);
    QTRY_VERIFY_WITH_TIMEOUT(!f.window().controller().pleaseWait(), kPatienceMs);

    QueueWindow& queue = f.window().queueWindow();
    queue.showWindow();
    const QString job = jobIdAt(queue, 0);
    QCOMPARE(stateOf(queue, job), QString("interrupted"));
    QCOMPARE(stateOf(queue, job, 0), QString("interrupted"));
    queue.select(job);
    QVERIFY(queue.button("resumeJob").isEnabled());
    queue.button("resumeJob").click();
    QVERIFY(f.window().controller().pleaseWait());
    QTRY_COMPARE_WITH_TIMEOUT(stateOf(queue, job, 0), QString("running"), kPatienceMs);
    QVERIFY(!queue.button("resumeJob").isEnabled());
    QVERIFY(!queue.button("forgetJob").isEnabled());
    f.window().convertToolbar(); // Stop
    QTRY_VERIFY_WITH_TIMEOUT(!f.window().controller().pleaseWait(), kPatienceMs);
    QTRY_COMPARE_WITH_TIMEOUT(stateOf(queue, job), QString("stopped"), kPatienceMs);
}

void QueueWindowTest::severalRowsAreSelectedAndRemovedAtOnce()
{
    WindowFixture f;
    f.launch();
    const std::string folder = f.home().dir("src");
    f.window().openFiles(qpaths({folder + "/a.mov", folder + "/b.mov", folder + "/c.mov", folder + "/d.mov"}));
    QMenu* edit = nullptr;
    for (QAction* item : f.window().menuBar()->actions())
        if (item->text() == "&Edit") edit = item->menu();
    QVERIFY(edit);
    QVERIFY(menuItem(*edit, "Select All"));
    QVERIFY(menuItem(*edit, "Remove"));

    // A click, then a Ctrl+click: two rows apart.
    ui::SourceTableView& view = f.window().tableView();
    const auto click = [&](int row, Qt::KeyboardModifiers keys) {
        QTest::mouseClick(view.viewport(), Qt::LeftButton, keys,
                          view.visualRect(f.window().sourceModel().index(row)).center());
    };
    click(0, Qt::NoModifier);
    click(2, Qt::ControlModifier);
    f.window().action("remove")->trigger();
    QCOMPARE(f.rows(), (std::vector<std::string>{folder + "/b.mov", folder + "/d.mov"}));

    triggerMenuItem(*edit, "Select All");
    QCOMPARE(view.selectionModel()->selectedRows().size(), 2);
    f.window().action("remove")->trigger();
    QVERIFY(f.rows().empty());
    QVERIFY(f.window().dropZone().isVisible());
}

QTEST_MAIN(QueueWindowTest)
#include "queue_window_test.moc"
