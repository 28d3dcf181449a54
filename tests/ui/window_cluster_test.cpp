// The window converting through a real one-node Slurm cluster, chosen in the
// preferences: its rows and circles follow the cluster's tasks, a broken file
// fails with the engine's words, Stop cancels every task, a row there keeps
// its choices when another is made, and a job an earlier Ondrel left running
// there is followed at the next launch and shown in the Queue window as
// running on the cluster.
#include "ui_test_support.h"

#include "core/job_journal.h"
#include "support/slurm_cluster.h"
#include "ui/preferences_window.h"
#include "ui/queue_window.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>
#include <csignal>
#include <filesystem>

using namespace ondrel;
using namespace ondrel::test;
namespace fs = std::filesystem;

namespace {

// Chooses the cluster in the preferences, as the user would, with the home as the shared storage.
void chooseCluster(WindowFixture& f)
{
    ui::PreferencesWindow& preferences = f.window().preferencesWindow();
    // Entry 1 is the cluster; the first test below finds "Slurm" stored after this choice.
    preferences.runOnBox().setCurrentIndex(1);
    preferences.sharedFolderField().setText(QString::fromStdString(f.home().path()));
    // Setting the text from code does not emit editingFinished, so it is sent by hand to have the
    // folder taken over.
    emit preferences.sharedFolderField().editingFinished();
    // One CPU for each file lets as many tasks as possible share the single node.
    preferences.cpusPerFileBox().setValue(1);
}

// Long enough for a test to catch the conversion while it runs and to act on it before it ends.
const ClipSpec kLong{.seconds = 60, .width = 640, .height = 480};

// A window launched on the home follows the job left on the cluster to its
// end: its rows full, the outputs made.
void followedToTheEnd(TempHome& home, std::size_t rowCount, const std::vector<std::string>& outputs)
{
    // The home is the one the earlier run used, and no file is opened here. The rows and the
    // running state must therefore come from what that run left behind.
    WindowFixture f{home};
    f.launch();
    QCOMPARE(f.rows().size(), rowCount);
    QVERIFY(f.window().controller().pleaseWait());
    // The Queue window shows it there; its files run as one array, stopped only whole.
    ui::QueueWindow& queue = f.window().queueWindow();
    queue.showWindow();
    QCOMPARE(queue.tree().topLevelItemCount(), 1);
    const QString job = queue.tree().topLevelItem(0)->data(0, ui::QueueWindow::kJobRole).toString();
    // The item is looked up again by its job on each try, so the wait does not hold on to an item
    // the window may have replaced meanwhile.
    QTRY_COMPARE_WITH_TIMEOUT(queue.itemOf(job)->text(ui::QueueWindow::kStateColumn), QString("running on the cluster"),
                              kPatienceMs);
    queue.select(job, 0);
    // Selecting a single file must not offer to stop it alone, since the array can be stopped only
    // as a whole.
    QVERIFY(!queue.button("stopFile").isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!f.window().controller().pleaseWait(), kPatienceMs);
    const auto& rows = f.window().controller().sources();
    for (std::size_t i = 0; i < rowCount; ++i) {
        QVERIFY(!rows.at(i).progress.failed());
        QCOMPARE(rows.at(i).progress.checkDoubleValue(), rows.at(i).progress.maximum());
    }
    // The complete list is compared, so a leftover partial file would fail the test as surely as a
    // missing output.
    QCOMPARE(filesIn(home.videos()), outputs);
    QVERIFY(!f.alerts.find("There were some errors..."));
}

} // namespace

// Each test makes its cluster first and the window or home after it. Locals are destroyed in
// reverse order, so the cluster is still there while a window closes.
class WindowClusterTest : public QObject {
    Q_OBJECT

  private slots:
    void rowsFollowTheClustersTasksAndABrokenFileFailsWithTheEnginesWords();
    void stopCancelsEveryTask();
    void rowsOnTheClusterKeepTheirChoiceAndSaySo();
    void aJobLeftRunningOnTheClusterIsFollowedAtTheNextLaunch();
    void quittingLeavesTheJobRunningOnTheCluster();
    void aJoinIsOneJobThereAndQuittingLeavesItsChainRunning();
    void checkClusterListsWhatItFound();
};

// This is a macro because QFAIL and QSKIP return from the function they stand in; inside a helper
// they would end the helper and the test would go on. An empty reason means the cluster is ready.
// With CI set in the environment a missing cluster fails the test, elsewhere it skips it.
#define NEED_CLUSTER(cluster)                                                                                          \
    if (!(cluster).unavailable().empty()) {                                                                            \
        if (std::getenv("CI")) QFAIL(qPrintable(QString::fromStdString((cluster).unavailable())));                     \
        QSKIP(qPrintable(QString::fromStdString((cluster).unavailable())));                                            \
    }

void WindowClusterTest::rowsFollowTheClustersTasksAndABrokenFileFailsWithTheEnginesWords()
{
    SlurmCluster cluster;
    NEED_CLUSTER(cluster);
    WindowFixture f;
    f.launch();
    chooseCluster(f);
    QCOMPARE(f.defaults.string("RunConversionsOn"), std::string{"Slurm"});
    // The order fixes the row numbers used below: the long file is row 0, the six short clips are
    // rows 1 to 6 and the broken file is row 7.
    std::vector<std::string> sources{f.clip("long.mov", kLong)};
    for (int i = 1; i <= 6; ++i)
        sources.push_back(f.clip("clip" + std::to_string(i) + ".mov", {.seconds = 2}));
    const std::string broken = f.home().dir("sources") + "/broken.avi";
    writeText(broken, "this is not a video");
    sources.push_back(broken);
    f.window().openFiles(qpaths(sources));
    triggerMenuItem(f.window().formatMenu(), "Matroska");
    triggerMenuItem(f.window().qualityMenu(), "High");
    f.window().convertToolbar();
    QVERIFY(f.window().controller().pleaseWait());
    // The long file's row moves while the cluster converts it.
    const auto& rows = f.window().controller().sources();
    // The value must be seen strictly between 0 and 100. A row that jumped from empty to full at
    // the end would not pass.
    QTRY_VERIFY_WITH_TIMEOUT(rows.at(0).progress.checkDoubleValue() > 0 && rows.at(0).progress.checkDoubleValue() < 100,
                             kPatienceMs);
    QTRY_VERIFY_WITH_TIMEOUT(!f.window().controller().pleaseWait(), kPatienceMs);
    // Runs over rows 0 to 6 and leaves out the last one, the broken file, which is checked on its
    // own.
    for (std::size_t i = 0; i + 1 < sources.size(); ++i) {
        QVERIFY2(!rows.at(i).progress.failed(), sources[i].c_str());
        QCOMPARE(rows.at(i).progress.checkDoubleValue(), rows.at(i).progress.maximum());
    }
    QVERIFY(rows.at(7).progress.failed());
    const Alert* errors = f.alerts.find("There were some errors...");
    QVERIFY(errors);
    QVERIFY2(errors->details.find("broken.avi") != std::string::npos, errors->details.c_str());
    // The full path followed by a colon shows that the details give a text for this very file, not
    // just its name.
    QVERIFY2(errors->details.find(broken + ": ") != std::string::npos, errors->details.c_str());
    QVERIFY(probeMedia(f.home().videos() + "/long.mkv").ok);
    for (int i = 1; i <= 6; ++i)
        QVERIFY(probeMedia(f.home().videos() + "/clip" + std::to_string(i) + ".mkv").ok);
    // A failed task must not leave an output behind that could be taken for a finished one.
    QVERIFY(!exists(f.home().videos() + "/broken.mkv"));
}

void WindowClusterTest::stopCancelsEveryTask()
{
    SlurmCluster cluster;
    NEED_CLUSTER(cluster);
    WindowFixture f;
    f.launch();
    chooseCluster(f);
    f.window().openFiles(qpaths({f.clip("a.mov", kLong), f.clip("b.mov", kLong)}));
    triggerMenuItem(f.window().formatMenu(), "Matroska");
    triggerMenuItem(f.window().qualityMenu(), "High");
    f.window().convertToolbar();
    // Waits for a running task, so that Stop has something to cancel; pressed earlier, it might
    // meet a job still on its way to the cluster.
    QTRY_VERIFY_WITH_TIMEOUT(cluster.count({"RUNNING"}) >= 1, kPatienceMs);
    // The same toolbar action starts a run and, while one is going, stops it.
    f.window().convertToolbar(); // Stop
    QTRY_VERIFY_WITH_TIMEOUT(!f.window().controller().pleaseWait(), kPatienceMs);
    QVERIFY(f.alerts.find("Conversion stopped..."));
    // Slurm may still list a cancelled task as completing for a moment.
    QTRY_COMPARE_WITH_TIMEOUT(cluster.count({"RUNNING", "PENDING", "COMPLETING"}), 0, kPatienceMs);
    // An empty queue could also mean that the tasks finished; at least one listed as cancelled,
    // and no outputs, show that they were stopped.
    QVERIFY(cluster.count({"CANCELLED"}) >= 1);
    QVERIFY(filesIn(f.home().videos()).empty());
}

void WindowClusterTest::rowsOnTheClusterKeepTheirChoiceAndSaySo()
{
    SlurmCluster cluster;
    NEED_CLUSTER(cluster);
    WindowFixture f;
    f.launch();
    chooseCluster(f);
    f.window().openFiles(qpaths({f.clip("a.mov", kLong)}));
    triggerMenuItem(f.window().formatMenu(), "Matroska");
    triggerMenuItem(f.window().qualityMenu(), "High");
    f.window().convertToolbar();
    QTRY_VERIFY_WITH_TIMEOUT(cluster.count({"RUNNING"}) >= 1, kPatienceMs);
    // The cluster runs the job's files as one array: its row cannot leave it.
    f.window().selectRow(0);
    // With a row selected, the menu's choice is meant for that row. The status line explains the
    // refusal, and the checks below show that the job's own settings still say Matroska.
    triggerMenuItem(f.window().formatMenu(), "MP3");
    QCOMPARE(f.window().statusLabel().text(),
             QString("1 file on the cluster keeps its choices: the cluster stops a job's files only all together."));
    QCOMPARE(f.window().controller().liveJobs().size(), std::size_t{1});
    QCOMPARE(f.window().controller().liveJobs().front()->request.settings.format, std::string{"Matroska"});
    // Ends the long conversion, so that it does not go on running after the test.
    f.window().convertToolbar(); // Stop
    QTRY_VERIFY_WITH_TIMEOUT(!f.window().controller().pleaseWait(), kPatienceMs);
}

void WindowClusterTest::aJobLeftRunningOnTheClusterIsFollowedAtTheNextLaunch()
{
    SlurmCluster cluster;
    NEED_CLUSTER(cluster);
    TempHome home;
    const std::string shared = home.path();
    // The command line uses the same home as the later window, both for its outputs and as the
    // folder shared with the cluster, so the window can find the job there.
    std::vector<std::string> args{"--cluster",   "slurm",    "--cluster-folder", shared,      "--output",
                                  home.videos(), "--format", "Matroska",         "--quality", "High"};
    // The clips must outlast both the kill and the launch of the window, or there would be no
    // running job left to follow.
    for (const char* name : {"a.mov", "b.mov"})
        args.push_back(makeClip(home.dir("sources") + "/" + name, {.seconds = 30, .width = 640, .height = 480}));
    {
        CliProcess earlier{args, home.dir("logs")};
        QTRY_VERIFY_WITH_TIMEOUT(cluster.count({"RUNNING"}) >= 1, kPatienceMs);
        // SIGKILL cannot be caught, so the process gets no chance to cancel its job or to tidy up,
        // as in a crash. It is sent once a task runs, and finish then waits until the process is
        // gone.
        earlier.signal(SIGKILL);
        earlier.finish();
    }
    followedToTheEnd(home, 2, {"a.mkv", "b.mkv"});
}

void WindowClusterTest::quittingLeavesTheJobRunningOnTheCluster()
{
    SlurmCluster cluster;
    NEED_CLUSTER(cluster);
    TempHome home;
    {
        WindowFixture f{home};
        f.launch();
        chooseCluster(f);
        f.window().openFiles(qpaths({f.clip("a.mov", {.seconds = 30, .width = 640, .height = 480})}));
        triggerMenuItem(f.window().formatMenu(), "Matroska");
        triggerMenuItem(f.window().qualityMenu(), "High");
        f.window().convertToolbar();
        QTRY_VERIFY_WITH_TIMEOUT(cluster.count({"RUNNING"}) >= 1, kPatienceMs);
        // The answer has to be waiting before the window asks whether to quit.
        f.alerts.answerNext("Quit");
        QVERIFY(quitAgreed(f.window()));
    }
    // Checked before the second window exists, so a cancelled task could only come from quitting.
    QCOMPARE(cluster.count({"CANCELLED"}), 0);
    followedToTheEnd(home, 1, {"a.mkv"});
}

void WindowClusterTest::aJoinIsOneJobThereAndQuittingLeavesItsChainRunning()
{
    SlurmCluster cluster;
    NEED_CLUSTER(cluster);
    TempHome home;
    // Three parts of 15 seconds make the 45 seconds expected of the joined file at the end. The
    // second of slack there allows for small differences at the joins.
    const ClipSpec part{.seconds = 15, .width = 640, .height = 480};
    {
        WindowFixture f{home};
        f.launch();
        chooseCluster(f);
        f.window().openFiles(qpaths({f.clip("a.mov", part), f.clip("b.mov", part), f.clip("c.mov", part)}));
        triggerMenuItem(f.window().formatMenu(), "Matroska");
        triggerMenuItem(f.window().qualityMenu(), "Normal");
        // Set through the controller rather than by a click; the outcome proves that the choice
        // was accepted for this Format and Quality.
        QCOMPARE(f.window().controller().panel().setCheckBox(Field::JoinVideos, true), ChoiceOutcome::Applied);
        f.window().convertToolbar();
        QTRY_VERIFY_WITH_TIMEOUT(cluster.count({"RUNNING"}) >= 1, kPatienceMs);
        // The job joining the parts waits for them there, once its own sbatch has answered.
        QTRY_VERIFY_WITH_TIMEOUT(cluster.count({"PENDING"}) >= 1, kPatienceMs);
        f.alerts.answerNext("Quit");
        QVERIFY(quitAgreed(f.window()));
    }
    QCOMPARE(cluster.count({"CANCELLED"}), 0);

    // The parts' rows, and none for the joined file.
    followedToTheEnd(home, 3, {"JoinedVideo.mkv"});
    QVERIFY(std::abs(probeMedia(home.videos() + "/JoinedVideo.mkv").duration - 45.0) < 1.0);
}

void WindowClusterTest::checkClusterListsWhatItFound()
{
    SlurmCluster cluster;
    NEED_CLUSTER(cluster);
    WindowFixture f;
    f.launch();
    f.window().showPreferences();
    ui::PreferencesWindow& preferences = f.window().preferencesWindow();
    chooseCluster(f);
    preferences.showPane(3);
    auto* check = preferences.findChild<QPushButton*>("checkCluster");
    QVERIFY(check && check->isVisible());
    // Enters a partition, presses the button and waits for the answer. It is called twice on the
    // same window, so the second finding must also take the place of the first.
    const auto pressedShows = [&](const QString& partition, const QString& finding) {
        preferences.partitionField().setText(partition);
        emit preferences.partitionField().editingFinished();
        QTest::mouseClick(check, Qt::LeftButton);
        // Slurm is asked off the window's thread: the button waits for the answer.
        QVERIFY(!check->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(check->isEnabled(), kPatienceMs);
        const QString findings = preferences.clusterFindings().text();
        QVERIFY2(findings.contains(finding), qPrintable(findings));
        // The first line is about sbatch and begins with a tick in both calls, even when the
        // partition asked for does not exist.
        QVERIFY2(findings.startsWith(QString::fromUtf8("\u2713 ")), qPrintable(findings)); // sbatch is there
        // The lines show whole, and the fields above them keep their height.
        QLabel& shown = preferences.clusterFindings();
        // heightForWidth tells how tall the wrapped text must be at the present width. The layout
        // settles some time after the text changes, hence the wait, and the message gives both
        // heights if it does not.
        QTRY_VERIFY2_WITH_TIMEOUT(shown.height() >= shown.heightForWidth(shown.width()),
                                  qPrintable(QString("%1 of %2 pixels for: %3; the window %4 high")
                                                 .arg(shown.height())
                                                 .arg(shown.heightForWidth(shown.width()))
                                                 .arg(findings)
                                                 .arg(preferences.height())),
                                  kPatienceMs);
        QTRY_VERIFY_WITH_TIMEOUT(
            preferences.partitionField().height() >= preferences.partitionField().sizeHint().height(), kPatienceMs);
    };
    pressedShows("ondrel", QString::fromUtf8("\u2713 The partition ondrel exists."));
    // A missing partition is named together with the one that does exist, so a person can correct
    // the field from the answer.
    pressedShows("gpu", QString::fromUtf8("\u2717 Slurm has no partition gpu; it has ondrel."));
}

QTEST_MAIN(WindowClusterTest)
#include "window_cluster_test.moc"
