// Drives the real window on the offscreen platform: files in, rows moved,
// Format and Quality from the menus, converting with the real engine, Stop,
// the panels and every alert the window shows.
#include "ui_test_support.h"

#include "app/engine_installer.h"
#include "external/app_paths.h"
#include "settings/format_table.h"
#include "ui/advanced_panel.h"
#include "ui/alert_presenter.h"
#include "ui/check_box.h"
#include "ui/drop_zone_view.h"
#include "ui/file_names.h"
#include "ui/help_window.h"
#include "ui/info_panel.h"
#include "ui/palette_colours.h"
#include "ui/preferences_window.h"
#include "ui/preview_panel.h"
#include "ui/segmented_control.h"
#include "ui/source_row_delegate.h"
#include "ui/source_table_model.h"
#include "ui/source_table_view.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <filesystem>
#include <sys/stat.h>
#include <utime.h>

using namespace ondrel;
using namespace ondrel::test;
namespace fs = std::filesystem;

namespace {

// What the file manager's drag would deliver, sent to the list as events.
void sendDrop(ui::SourceTableView& view, QMimeData& mime, const QPoint& pos)
{
    // Enter, move and drop are sent in the order a real drag has, and to the viewport, since that
    // is where an item view gets its drag events. The position is therefore in viewport
    // coordinates. sendEvent delivers at once, so the drop has been handled on return and the
    // caller's mime data may be a local variable. Copy and move are both offered, as the helper
    // serves files and rows alike.
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter{pos, actions, &mime, Qt::LeftButton, Qt::NoModifier};
    QCoreApplication::sendEvent(view.viewport(), &enter);
    QDragMoveEvent move{pos, actions, &mime, Qt::LeftButton, Qt::NoModifier};
    QCoreApplication::sendEvent(view.viewport(), &move);
    QDropEvent drop{QPointF{pos}, actions, &mime, Qt::LeftButton, Qt::NoModifier};
    QCoreApplication::sendEvent(view.viewport(), &drop);
}

void dropFiles(ui::MainWindow& window, const std::vector<std::string>& paths)
{
    // The list of addresses is written as raw bytes and not through QUrl and QString, so that
    // names which are not UTF-8 arrive unchanged. The byte 0xE9, for example, travels as %E9.
    // Slashes are left as they are, and each entry ends with a carriage return and a line feed, as
    // the text/uri-list type asks.
    QMimeData mime;
    QByteArray uriList;
    for (const auto& path : paths)
        uriList += "file://" + QByteArray::fromStdString(path).toPercentEncoding("/") + "\r\n";
    mime.setData("text/uri-list", uriList);
    sendDrop(window.tableView(), mime, window.tableView().viewport()->rect().center());
}

std::string touch(const std::string& path)
{
    // One byte is enough for tests that only list a file. It is no video, so a conversion of it
    // fails, which failedRowsAreCountedAndExplained relies on.
    writeText(path, "x");
    return path;
}

ClipSpec sized(int width, int height)
{
    // Only the size is set here; the other values of the clip keep the defaults of ClipSpec.
    ClipSpec spec;
    spec.width = width;
    spec.height = height;
    return spec;
}

ClipSpec longClip()
{
    // Thirty seconds of video keep a conversion busy long enough for a test to stop it, quit or
    // add files while it is still under way.
    ClipSpec spec = sized(640, 480);
    spec.seconds = 30;
    return spec;
}

// Both panels open, as a user leaves them: Advanced and Info on a file.
void openBothPanels(WindowFixture& f)
{
    // The Advanced panel answers with an alert as long as no Format and Quality are chosen, so
    // both are set before it is opened. Info in turn needs a selected row.
    f.window().openFiles(qpaths({f.clip("both.mov")}));
    triggerMenuItem(f.window().formatMenu(), "MPEG-4");
    triggerMenuItem(f.window().qualityMenu(), "Normal");
    f.window().advancedToolbar();
    f.window().selectRow(0);
    // The spy is connected before the panel is asked for, so that the signal cannot be missed
    // however soon the values are there.
    QSignalSpy shown{&f.window().infoPanel(), &ui::InfoPanel::valuesShown};
    f.window().infoToolbar();
    QVERIFY(shown.wait(kPatienceMs));
    QVERIFY(f.window().advancedPanel().isVisible());
    QVERIFY(f.window().infoPanel().isVisible());
}

// Runs the event loop as main() does, with step posted into it; the exit
// code, or -1 when the loop was still running ten seconds later.
int runEventLoop(std::function<void()> step)
{
    // The step is posted before exec(), which blocks, and runs once the loop is turning. A quit
    // asked for before that would have no loop to end.
    QTimer::singleShot(0, qApp, std::move(step));
    QTimer watchdog;
    // The watchdog lives on the stack, so a loop that ends in time takes the timer with it and no
    // late exit(-1) reaches a later test.
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, qApp, [] { QCoreApplication::exit(-1); });
    watchdog.start(10000);
    return QApplication::exec();
}

// The colour under a point of what a widget draws.
QColor pixelOf(QWidget& widget, const QPoint& at)
{
    // grab() returns device pixels, while the point is given in the widget's own units. At a ratio
    // of 2 the point 2,2 is read at pixel 4,4. The point must lie inside the widget.
    const QImage image = widget.grab().toImage();
    return image.pixelColor(at * image.devicePixelRatio());
}

// Puts a palette on the whole application for one test.
class AppPalette {
  public:
    // The old palette is copied in the initialiser list, before the body replaces it.
    explicit AppPalette(const QPalette& palette) : m_saved(QApplication::palette())
    {
        QApplication::setPalette(palette);
    }
    // The destructor also runs when a QVERIFY returns early, so a failed test does not leave its
    // colours to the tests after it. The object has to be declared before the windows that use the
    // palette, so that they are gone when it is put back.
    ~AppPalette() { QApplication::setPalette(m_saved); }

  private:
    QPalette m_saved;
};

} // namespace

// Qt Test calls these slots in the order of declaration, and one with a _data partner once for
// each row of that partner. There are no fields, so tests share only what belongs to the whole
// process, such as the application's palette, which AppPalette restores.
class MainWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void openingTwoFilesListsBothAndEnablesRemove();
    void folderDropListsOnlyAcceptedEntries();
    void intakeRules_data();
    void intakeRules();
    void rowsMoveByDrag_data();
    void rowsMoveByDrag();
    void removingLastRowShowsDropZone();
    void formatAndQualityFromMenus();
    void advancedControlsFollowModel_data();
    void advancedControlsFollowModel();
    void advancedTextFieldsFormatOnEndOfEditing();
    void convertFillsEveryCircleAndNotifies();
    void fileNamesKeepTheirBytes_data();
    void fileNamesKeepTheirBytes();
    void namesThatAreNotUtf8Convert();
    void stopMidRunLeavesNoOutput();
    void aRunEndingWhileIconsAreMadeSaysHowItEnded();
    void quitDuringConversionAsksFirst();
    void infoPanelShowsGeneratedFile();
    void infoPanelListsSubtitleStreams();
    void previewPlaysInThePanel();
    void previewFollowsTheSelectionAndNamesItsSource();
    void settingsDocumentSavedAndLoadedThroughPanels();
    void settingsDocumentOpenedFromFileManager();
    void alerts_data();
    void alerts();
    void firstInstallationOffersSystemEngine();
    void outdatedEngineGetsUpdatePrompt();
    void craftedNamesAreShownAsTheirCharacters();
    void droppedEngineIsInstalledNotListed();
    void handedOverEngineNeedsAYes();
    void addConversionEngineReopensUntilValid();
    void destinationMenuSetsToolTip();
    void panelsFadeInAndOut_data();
    void panelsFadeInAndOut();
    void toolbarIsRemembered();
    void preferencesShowAndRestoreDefaults();
    void quitEndsTheEventLoop_data();
    void quitEndsTheEventLoop();
    void infoFollowsAMouseClickAndNamesItsFile();
    void narrowWindowShowsEveryCircle();
    void savedGeometryKeepsTheList_data();
    void savedGeometryKeepsTheList();
    void dismissingTheFirstInstallationPromptInstallsNothing_data();
    void dismissingTheFirstInstallationPromptInstallsNothing();
    void customViewsDrawFromADarkPalette_data();
    void customViewsDrawFromADarkPalette();
    void solvingProblemsShipsWithOndrel();
    void placeholderLinksAreNotOffered();
    void linkTheDesktopCannotOpenIsReported();
    void failedRowsAreCountedAndExplained();
    void shortcutsReachTheirCommands_data();
    void shortcutsReachTheirCommands();
    void keyboardFocusIsVisible();
    void formatMenuFitsOneColumnAtTwiceTheScale();
    void addFilesOpensInVideosOrHome_data();
    void addFilesOpensInVideosOrHome();
};

void MainWindowTest::openingTwoFilesListsBothAndEnablesRemove()
{
    WindowFixture f;
    const std::string a = f.clip("a.mov"), b = f.clip("b.mp4");
    // The files are opened before launch(), as happens when they are given on the command line.
    // The window has to keep them through its start, in the order given.
    f.window().openFiles(qpaths({a, b}));
    f.launch();
    QCOMPARE(f.rows(), (std::vector<std::string>{a, b}));
    QVERIFY(f.window().action("remove")->isEnabled());
    QVERIFY(f.window().action("removeAll")->isEnabled());
    QCOMPARE(f.window().countLabel().text(), QString("2 items"));
    QVERIFY(f.window().countLabel().isVisible());
    // Icons are made in the background and arrive without blocking the window.
    QTRY_VERIFY_WITH_TIMEOUT(f.window().sourceModel().hasIcon(QString::fromStdString(a)), kPatienceMs);
    // The status label is in use while icons are being made and hides when the work is done, so
    // waiting for it to vanish is a way to wait for the last icon.
    QTRY_VERIFY_WITH_TIMEOUT(!f.window().statusLabel().isVisible(), kPatienceMs);
}

void MainWindowTest::folderDropListsOnlyAcceptedEntries()
{
    WindowFixture f;
    f.launch();
    // Of this folder only a.MOV may be listed. It shows that the extension is compared without
    // regard to case, b.txt that others are left out, .hidden that hidden files are skipped, and
    // clips/inner.mov that folders inside the dropped one are not searched.
    const std::string folder = f.home().dir("drop");
    touch(folder + "/a.MOV");
    touch(folder + "/b.txt");
    touch(folder + "/.hidden");
    fs::create_directories(folder + "/clips");
    touch(folder + "/clips/inner.mov");
    dropFiles(f.window(), {folder});
    QCOMPARE(f.rows(), (std::vector<std::string>{folder + "/a.MOV"}));
    QCOMPARE(f.window().countLabel().text(), QString("1 item"));
    // The drag events switch the drop zone's highlight on, and a drop has no leave event after it,
    // so the drop itself must switch it off.
    QVERIFY(!f.window().dropZone().highlighted());
    // Dropping the folder again adds nothing new.
    dropFiles(f.window(), {folder});
    QCOMPARE(f.rows().size(), std::size_t{1});
}

void MainWindowTest::intakeRules_data()
{
    // The two ways in have different rules. A file opened through the application is taken as it
    // is, even with an unknown extension or when it does not exist. A dropped one must have an
    // extension that is accepted.
    QTest::addColumn<bool>("opened"); // opened through the application, else dropped
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("rows");
    QTest::newRow("opened notes.txt is listed") << true << "notes.txt" << 1;
    QTest::newRow("dropped notes.txt is not") << false << "notes.txt" << 0;
    QTest::newRow("dropped upper-case extension") << false << "CLIP.MKV" << 1;
    QTest::newRow("opened missing file is listed") << true << "missing.mov" << 1;
}

void MainWindowTest::intakeRules()
{
    QFETCH(bool, opened);
    QFETCH(QString, name);
    QFETCH(int, rows);
    WindowFixture f;
    f.launch();
    const std::string path = f.home().dir("in") + "/" + name.toStdString();
    // A name that begins with "missing" is never created, so the row of that name really opens a
    // path with nothing behind it.
    if (!name.startsWith("missing")) touch(path);
    if (opened)
        f.window().openFiles(qpaths({path}));
    else
        dropFiles(f.window(), {path});
    if (!opened) dropFiles(f.window(), {path}); // twice: still listed once
    QCOMPARE(static_cast<int>(f.rows().size()), rows);
}

void MainWindowTest::rowsMoveByDrag_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("ontoRow");
    QTest::addColumn<bool>("lowerHalf");
    QTest::addColumn<QString>("expected");
    // Dropping on the lower half of a row means after it, on the upper half before it. A on the
    // lower half of row 2 goes between C and D. Once A has left row 0 the others move up by one,
    // so it ends at index 2: B, C, A, D.
    QTest::newRow("A below C") << 0 << 2 << true << "BCAD";
    QTest::newRow("D onto the first row") << 3 << 0 << false << "DABC";
    QTest::newRow("B below the last row") << 1 << 3 << true << "ACDB";
}

void MainWindowTest::rowsMoveByDrag()
{
    QFETCH(int, from);
    QFETCH(int, ontoRow);
    QFETCH(bool, lowerHalf);
    QFETCH(QString, expected);
    WindowFixture f;
    f.launch();
    const std::string folder = f.home().dir("rows");
    std::vector<std::string> files;
    for (const char* name : {"A.mov", "B.mov", "C.mov", "D.mov"})
        files.push_back(touch(folder + "/" + name));
    f.window().openFiles(qpaths(files));
    // A marked record shows the progress follows its path.
    f.window().controller().sources().at(static_cast<std::size_t>(from)).progress.testActionRules2(42);
    f.window().sourceModel().reload();

    auto& view = f.window().tableView();
    const QRect target = view.visualRect(f.window().sourceModel().index(ontoRow));
    // The point lies a quarter of the row's height from its centre, well inside the chosen half.
    // In a row 40 pixels high that is 10 pixels above or below the middle, clear of both the
    // middle and the edges, where rounding could decide.
    const QPoint pos = target.center() + QPoint{0, lowerHalf ? target.height() / 4 : -target.height() / 4};
    QMimeData mime;
    // A dragged row is described by its number in decimal digits under the view's own type. That
    // type is what lets the view tell a move of rows from a drop of files.
    mime.setData(ui::SourceTableView::kRowMimeType, QByteArray::number(from));
    sendDrop(view, mime, pos);

    QString order;
    for (const auto& row : f.rows())
        order += QString::fromStdString(fs::path{row}.stem().string());
    QCOMPARE(order, expected);
    // The new place is worked out from the expected order. For the first data row from is 0, which
    // gives the letter A, found at index 2 of BCAD, so the record with 42 must now be at 2.
    const auto moved = static_cast<std::size_t>(expected.indexOf(QChar('A' + from)));
    QCOMPARE(f.window().controller().sources().at(moved).progress.checkDoubleValue(), 42);
    // The line showing where the row would land must be gone after the drop, or it would stay
    // painted over the list.
    QVERIFY(!view.drawLine());
}

void MainWindowTest::removingLastRowShowsDropZone()
{
    WindowFixture f;
    f.launch();
    f.window().openFiles(qpaths({touch(f.home().dir("x") + "/only.mov")}));
    // The drop zone may take a moment to go once there is a row, so this is waited for. Its return
    // after the last row is removed is checked without waiting.
    QTRY_VERIFY_WITH_TIMEOUT(!f.window().dropZone().isVisible(), kPatienceMs);
    f.window().selectRow(0);
    f.window().removeToolbar();
    QVERIFY(f.rows().empty());
    QVERIFY(!f.window().countLabel().isVisible());
    QVERIFY(!f.window().action("remove")->isEnabled());
    QVERIFY(!f.window().action("removeAll")->isEnabled());
    QVERIFY(f.window().dropZone().isVisible());
}

void MainWindowTest::formatAndQualityFromMenus()
{
    WindowFixture f;
    f.launch();
    // Before a choice the segments show what they are for, and afterwards the choice itself.
    QCOMPARE(f.window().segments().label(0), QString("Format"));
    QCOMPARE(f.window().segments().label(1), QString("Quality"));
    triggerMenuItem(f.window().formatMenu(), "iPad");
    triggerMenuItem(f.window().qualityMenu(), "High");
    QCOMPARE(f.window().segments().label(0), QString("iPad"));
    QCOMPARE(f.window().segments().label(1), QString("High"));
    // The items are spread over submenus, so the marks are counted over the whole menu. Exactly
    // one may be checked, which would fail if each submenu kept a mark of its own.
    int checked = 0;
    for (QAction* action : menuItems(f.window().formatMenu()))
        checked += action->isChecked() ? 1 : 0;
    QCOMPARE(checked, 1);
    QCOMPARE(f.window().controller().settings().format, std::string{"iPad"});
}

void MainWindowTest::advancedControlsFollowModel_data()
{
    QTest::addColumn<QString>("format");
    // The rows come from the program's own table of Formats, so a Format added there is tested
    // without a change here. The name is built from pointer and length, which does not depend on a
    // closing null character.
    for (const auto& entry : allFormats()) {
        const QString name = QString::fromLatin1(entry.name.data(), static_cast<int>(entry.name.size()));
        QTest::newRow(qPrintable(name)) << name;
    }
}

void MainWindowTest::advancedControlsFollowModel()
{
    QFETCH(QString, format);
    WindowFixture f;
    f.launch();
    triggerMenuItem(f.window().qualityMenu(), "Normal");
    triggerMenuItem(f.window().formatMenu(), format);
    f.window().advancedToolbar();
    auto& panel = f.window().advancedPanel();
    auto& model = f.window().settingsModel();
    // The panel is compared with the settings model field by field, not with a list of expected
    // states. The test thus checks that the controls show what the model says, and does not judge
    // whether the model's rules are right.
    for (const auto& field : settingsFields()) {
        const QString name = QString::fromLatin1(field.name.data(), static_cast<int>(field.name.size()));
        QWidget* control = panel.control(field.field);
        if (!control) continue; // Format and Quality are the menus
        QCOMPARE(control->objectName(), name);
        QVERIFY2(control->isEnabled() == model.isEnabled(field.field), qPrintable(name));
        if (auto* popUp = panel.popUp(field.field)) {
            auto* items = static_cast<QStandardItemModel*>(popUp->model());
            const auto& expected = model.items(field.field);
            // The count is compared before the loop, because the loop uses the row number as an
            // index into the model's items. With fewer items in the model than in the pop-up it
            // would read past their end.
            QCOMPARE(items->rowCount(), static_cast<int>(expected.size()));
            for (int i = 0; i < items->rowCount(); ++i)
                QVERIFY2(items->item(i)->isEnabled() == expected[static_cast<std::size_t>(i)].enabled,
                         qPrintable(name + ": " + items->item(i)->text()));
        }
    }
}

void MainWindowTest::advancedTextFieldsFormatOnEndOfEditing()
{
    WindowFixture f;
    f.launch();
    triggerMenuItem(f.window().formatMenu(), "MPEG-4");
    triggerMenuItem(f.window().qualityMenu(), "Normal");
    f.window().advancedToolbar();
    QLineEdit* bitRate = f.window().advancedPanel().textField(Field::VideoBitRate);
    QVERIFY(bitRate && bitRate->isEnabled());
    // Real key presses are used, since Return is what ends the editing and triggers the
    // formatting. The typed "2000k" becomes "2000 Kbps" both in the field and in the settings, so
    // the two cannot drift apart.
    bitRate->setFocus();
    QTest::keyClicks(bitRate, "2000k");
    QTest::keyClick(bitRate, Qt::Key_Return);
    QCOMPARE(bitRate->text(), QString("2000 Kbps"));
    QCOMPARE(f.window().controller().settings().videoBitRate, std::string{"2000 Kbps"});
    // Reset has to empty the field on screen as well as the setting behind it.
    f.window().advancedPanel().resetButton()->click();
    QCOMPARE(bitRate->text(), QString{});
}

void MainWindowTest::convertFillsEveryCircleAndNotifies()
{
    WindowFixture f;
    f.launch();
    const std::vector<std::string> sources{f.clip("one.mov"), f.clip("two.mov")};
    f.window().openFiles(qpaths(sources));
    triggerMenuItem(f.window().formatMenu(), "MPEG-4");
    triggerMenuItem(f.window().qualityMenu(), "Normal");
    f.window().convertToolbar();
    // The run is under way as soon as convertToolbar returns, so the button already reads Stop and
    // a second call would stop the run, as other tests do on purpose.
    QVERIFY(f.window().controller().pleaseWait());
    QCOMPARE(f.window().action("convert")->text(), QString("Stop"));
    // Files added now join the run; the list itself stays as it is.
    QVERIFY(f.window().action("addFiles")->isEnabled());
    QVERIFY(!f.window().action("removeAll")->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!f.window().controller().pleaseWait(), kPatienceMs);
    for (std::size_t i = 0; i < sources.size(); ++i) {
        // A finished circle is measured against the record's own maximum and not a fixed number.
        // The check allows a value past the maximum as well.
        const auto& progress = f.window().controller().sources().at(i).progress;
        QVERIFY(progress.checkDoubleValue() >= progress.maximum());
    }
    // Thumbnails still on their way keep "Adding files..." in the status until they arrive.
    QTRY_COMPARE_WITH_TIMEOUT(f.window().statusLabel().text(), QString("All files finished!"), kPatienceMs);
    QCOMPARE(f.window().action("convert")->text(), QString("Convert"));
    QVERIFY(f.alerts.shown.empty());
    for (const char* name : {"one.mp4", "two.mp4"})
        QVERIFY(probeMedia(f.home().videos() + "/" + name).ok);
    // Five seconds later: the notification, whose click opens the destination.
    QTRY_COMPARE_WITH_TIMEOUT(f.notifier.notifications, 1, kPatienceMs);
    QCOMPARE(f.notifier.lastText(), QString("All files finished!"));
    QCOMPARE(f.notifier.lastFolder(), QString::fromStdString(f.window().controller().outputFolder().outputDirectory()));
    // The status stays until the next action, with the outputs a click away.
    QVERIFY(f.window().statusLabel().isVisible());
    QCOMPARE(f.window().statusLabel().text(), QString("All files finished!"));
    QVERIFY(f.window().showInFolderButton().isVisible());
    f.window().selectRow(0);
    f.window().showInFolderButton().click();
    // With row 0 selected the button shows the output of that row, one.mp4, and not the last one
    // made or just the folder.
    QCOMPARE(f.notifier.revealed, QString::fromStdString(f.home().videos() + "/one.mp4"));
    f.window().openFiles(qpaths({f.clip("three.mov")}));
    // Adding a file counts as the next action: it takes away both the finished message and the
    // button that belonged to the earlier run.
    QVERIFY(f.window().statusLabel().text() != QString("All files finished!"));
    QVERIFY(!f.window().showInFolderButton().isVisible());
    // Idle, quitting asks nothing.
    QVERIFY(quitAgreed(f.window()));
    QVERIFY(f.alerts.shown.empty());
}

void MainWindowTest::fileNamesKeepTheirBytes_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("validText"); // decodes to the same text QString::fromUtf8 gives
    // The names cover plain text, valid sequences of several bytes and several kinds of invalid
    // ones. In a C++ literal a \x escape swallows all hex digits that follow, so the character
    // after it must not be one of 0 to 9 or a to f, unless the literal is split.
    QTest::newRow("plain") << QByteArray("/v/holiday.mov") << true;
    QTest::newRow("accents and emoji") << QByteArray("/v/caf\xc3\xa9 \xf0\x9f\x8e\xac.mov") << true;
    QTest::newRow("Latin-1 byte") << QByteArray("/v/caf\xe9.mov") << false;
    QTest::newRow("cut sequence") << QByteArray("/v/\xe2\x82.mov") << false;
    QTest::newRow("overlong slash") << QByteArray("/v/\xc0\xaf.mov") << false;
    QTest::newRow("encoded surrogate") << QByteArray("/v/\xed\xa0\x80.mov") << false;
    QTest::newRow("beyond Unicode") << QByteArray("/v/\xf4\x90\x80\x80.mov") << false;
    QTest::newRow("every high byte") << [] {
        QByteArray all("/v/");
        // The counter is an int, because an 8-bit one could not pass 0xFF and the loop would not
        // end. The name gets the 128 bytes from 0x80 to 0xFF in rising order.
        for (int b = 0x80; b <= 0xFF; ++b)
            all += static_cast<char>(b);
        return all;
    }() << false;
}

void MainWindowTest::fileNamesKeepTheirBytes()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, validText);
    // Two promises are checked. Text made from a name turns back into the same bytes, whatever
    // they were. Text from valid UTF-8 equals what QString::fromUtf8 gives, while for invalid
    // bytes it must differ, since fromUtf8 puts a replacement character there and the byte would
    // be lost.
    const QString text = ui::fileNameText(name.toStdString());
    QCOMPARE(QByteArray::fromStdString(ui::fileNameBytes(text)), name);
    QCOMPARE(text == QString::fromUtf8(name), validText);
    // A drag from the file manager carries the name percent-encoded.
    QMimeData mime;
    mime.setData("text/uri-list", "file://" + name.toPercentEncoding("/") + "\r\n");
    QCOMPARE(ui::fileNameBytes(ui::droppedFileNames(mime)), std::vector<std::string>{name.toStdString()});
}

void MainWindowTest::namesThatAreNotUtf8Convert()
{
    WindowFixture f;
    f.launch();
    // Besides a byte that is not UTF-8 the names hold a backslash, a dollar sign and both kinds of
    // quotes. They must reach the engine and the output name unchanged, which would fail if a
    // shell or a list format read them as its own signs.
    const std::string opened = f.clip("opened \xe9\\$x.mov");
    const std::string dropped = f.clip("dropped \xff'\".mov");
    // As main() reads them: the program's arguments, then a drop.
    std::string argument = opened;
    // argv needs pointers to characters that may be changed, so it points into a copy of the name.
    // The copy has to outlive the call that reads it.
    char* argv[] = {argument.data()};
    f.window().openFiles(ui::fileNameArguments(1, argv));
    dropFiles(f.window(), {dropped});
    QCOMPARE(f.rows(), (std::vector<std::string>{opened, dropped}));
    triggerMenuItem(f.window().formatMenu(), "MPEG-4");
    triggerMenuItem(f.window().qualityMenu(), "Normal");
    f.window().convertToolbar();
    QTRY_VERIFY_WITH_TIMEOUT(!f.window().controller().pleaseWait(), kPatienceMs);
    QVERIFY(f.alerts.shown.empty());
    for (const char* name : {"opened \xe9\\$x.mp4", "dropped \xff'\".mp4"})
        QVERIFY2(probeMedia(f.home().videos() + "/" + name).ok, name);
}

void MainWindowTest::aRunEndingWhileIconsAreMadeSaysHowItEnded()
{
    WindowFixture f;
    f.launch();
    // Enough rows that their thumbnails are still being made when the Stop has ended the run.
    const std::string source = f.clip("long.mov", longClip());
    // The list grows to 400 rows: the clip and 399 hard links to it. Links take no extra space and
    // are made quickly, but each has its own path and so needs its own thumbnail. Hard links work
    // only within one file system.
    std::vector<std::string> sources{source};
    for (int i = 1; i < 400; ++i) {
        sources.push_back(f.home().dir("many") + "/copy" + std::to_string(i) + ".mov");
        std::filesystem::create_hard_link(source, sources.back());
    }
    f.window().openFiles(qpaths(sources));
    triggerMenuItem(f.window().formatMenu(), "iPad");
    triggerMenuItem(f.window().qualityMenu(), "High");
    f.window().convertToolbar();
    f.window().convertToolbar(); // Stop
    QTRY_VERIFY_WITH_TIMEOUT(!f.window().controller().pleaseWait(), kPatienceMs);
    // The status is read at once when the run has ended, without a wait for the icons. The result
    // of the run has to win over the message about files being added.
    QVERIFY2(f.window().statusLabel().text().startsWith("Stopped."), qPrintable(f.window().statusLabel().text()));
}

void MainWindowTest::stopMidRunLeavesNoOutput()
{
    WindowFixture f;
    f.launch();
    const std::string source = f.clip("long.mov", longClip());
    f.window().openFiles(qpaths({source}));
    triggerMenuItem(f.window().formatMenu(), "iPad");
    triggerMenuItem(f.window().qualityMenu(), "High");
    QTRY_VERIFY_WITH_TIMEOUT(!f.window().statusLabel().isVisible(), kPatienceMs); // the thumbnail is in
    f.window().convertToolbar();
    // Under way: the status counts the file running, with its estimate once one is measured.
    QTRY_VERIFY_WITH_TIMEOUT(f.window().statusLabel().text().contains("1 running"), kPatienceMs);
    QString statusWhileAlerting;
    // The alert is shown while the run is being wound up, so the status at that moment can be
    // caught only from inside the callback. It captures local variables by reference and must not
    // be called after this function has returned.
    f.alerts.onShow = [&](const Alert& alert) {
        if (alert.title == "Conversion stopped...") statusWhileAlerting = f.window().statusLabel().text();
    };
    f.window().convertToolbar(); // Stop
    QTRY_VERIFY_WITH_TIMEOUT(!f.window().controller().pleaseWait(), kPatienceMs);
    // The status agrees with the alert while the alert is up.
    QCOMPARE(statusWhileAlerting, QString("Stopped. 0 of 1 converted."));
    QCOMPARE(f.window().action("convert")->text(), QString("Convert"));
    // A value under 100 shows that the clip really was cut short. Had it finished before the Stop,
    // the empty folder checked next would not mean that partial output is removed.
    QVERIFY(f.window().controller().sources().at(0).progress.checkDoubleValue() < 100);
    QVERIFY(filesIn(f.home().videos()).empty());
    // The status says so, and says it until the next action, past the moment
    // the notification comes.
    QCOMPARE(f.window().statusLabel().text(), QString("Stopped. 0 of 1 converted."));
    // The tool tip may be written as markup, so it is first turned into the characters a user sees
    // and then searched.
    const QString tip =
        shownCharacters(f.window().sourceModel().data(f.window().sourceModel().index(0), Qt::ToolTipRole).toString());
    QVERIFY2(tip.contains("stopped"), qPrintable(tip));
    QTRY_COMPARE_WITH_TIMEOUT(f.notifier.notifications, 1, kPatienceMs);
    QVERIFY(f.window().statusLabel().isVisible());
    QCOMPARE(f.window().statusLabel().text(), QString("Stopped. 0 of 1 converted."));
    QVERIFY(!f.window().showInFolderButton().isVisible()); // nothing was made
    // Besides, it names the files that were not converted.
    const Alert* stopped = f.alerts.find("Conversion stopped...");
    QVERIFY(stopped);
    QCOMPARE(stopped->message, std::string{"The conversion was stopped. long.mov was not converted."});
}

void MainWindowTest::quitDuringConversionAsksFirst()
{
    WindowFixture f;
    f.launch();
    f.window().openFiles(qpaths({f.clip("long.mov", longClip())}));
    triggerMenuItem(f.window().formatMenu(), "iPad");
    triggerMenuItem(f.window().qualityMenu(), "High");
    f.window().convertToolbar();
    // Ctrl+Return a second time does not stop the run: Stop has its own key.
    QCOMPARE(f.window().action("convert")->shortcut(), QKeySequence{"Ctrl+."});
    // Answers are queued before the action that asks, because the question is put and answered
    // within the call.
    f.alerts.answerNext("Keep Converting");
    QVERIFY(!quitAgreed(f.window()));
    const Alert* asked = f.alerts.last();
    QVERIFY(asked);
    QCOMPARE(asked->title, std::string{"Conversion in Progress!"});
    QVERIFY2(asked->message.find("offers to finish") != std::string::npos, asked->message.c_str());
    QCOMPARE(asked->buttons, (std::vector<std::string>{"Keep Converting", "Quit"}));
    QCOMPARE(f.alerts.dismissButtons.back(), 0); // Escape keeps converting too
    QVERIFY(f.window().controller().pleaseWait()); // still converting
    // Closing the window asks the same; going on keeps it open.
    const std::size_t askedBefore = f.alerts.shown.size();
    f.alerts.answerNext("Keep Converting");
    QVERIFY(!f.window().close());
    // The count must rise by exactly one, so closing the window asks once and not a second time on
    // the way to quitting.
    QCOMPARE(f.alerts.shown.size(), askedBefore + 1);
    QCOMPARE(f.alerts.last()->title, std::string{"Conversion in Progress!"});
    QVERIFY(f.window().isVisible());
    QVERIFY(f.window().controller().pleaseWait());
    f.alerts.answerNext("Quit");
    QVERIFY(quitAgreed(f.window()));
    // Agreeing to quit does not mean the engine has ended already. The test waits until it has
    // before a second window starts on the same home, so that the two do not work there at once.
    QTRY_VERIFY_WITH_TIMEOUT(!f.window().controller().isRunning(), kPatienceMs);
    // As the prompt said: offered again at the next start.
    WindowFixture next{f.home()};
    next.alerts.answerNext("Later");
    next.launch();
    QVERIFY(next.alerts.find("Resume the interrupted conversion?"));
}

void MainWindowTest::infoPanelShowsGeneratedFile()
{
    WindowFixture f;
    f.launch();
    f.window().openFiles(qpaths({f.clip("info.mov", sized(320, 240))}));
    f.window().selectRow(0);
    QSignalSpy shown{&f.window().infoPanel(), &ui::InfoPanel::valuesShown};
    f.window().infoToolbar();
    QVERIFY(shown.wait(kPatienceMs));
    QVERIFY(f.window().action("info")->isChecked());
    QCOMPARE(QString::fromStdString(f.window().infoPanel().values().videoResolution), QString("320 x 240 pixels"));
    QVERIFY(!f.window().infoPanel().values().containerFormat.empty());
    QVERIFY(!f.window().infoPanel().values().audioCodec.empty());
    // The panel is fully faded in before it is closed again, so the second call is tested on an
    // open panel and not on one halfway through its fade.
    QTRY_COMPARE_WITH_TIMEOUT(f.window().infoPanel().windowOpacity(), 1.0, kPatienceMs);
    // Info works as a switch when the same row is still selected: the first call opens the panel
    // and this one closes it. The button's mark goes at once, while the panel takes the time of
    // its fade.
    f.window().infoToolbar(); // same row: closes
    QVERIFY(!f.window().action("info")->isChecked());
    QTRY_VERIFY_WITH_TIMEOUT(!f.window().infoPanel().isVisible(), kPatienceMs);
}

void MainWindowTest::infoPanelListsSubtitleStreams()
{
    WindowFixture f;
    f.launch();
    // A file without subtitles first: the panel is laid out without their section.
    f.window().openFiles(qpaths({f.clip("plain.mov"), f.clip("subtitled.mkv", {.subtitles = true})}));
    f.window().selectRow(0);
    auto& panel = f.window().infoPanel();
    QSignalSpy shown{&panel, &ui::InfoPanel::valuesShown};
    f.window().infoToolbar();
    QVERIFY(shown.wait(kPatienceMs));
    // No streams means empty text and not a placeholder, and this is the state from which the
    // section has to appear.
    QVERIFY(panel.valueText("Subtitles", "Streams").isEmpty());
    f.window().selectRow(1);
    // wait() returns true only for a signal that comes after it was called. Selecting a row starts
    // the reading and the values follow from the event loop, so this waits for the new row's
    // values and not those of the first.
    QVERIFY(shown.wait(kPatienceMs));
    QCOMPARE(panel.valueText("Subtitles", "Streams"), QString("UTF-8"));
    auto* streams = panel.findChild<QLabel*>("Subtitles/Streams");
    QVERIFY(streams && streams->isVisible());
    // These two checks catch a section that was added without the panel growing: a label narrower
    // than its text needs would be cut off, and one outside the panel's rectangle would not be
    // seen.
    QVERIFY(streams->width() >= streams->sizeHint().width());
    QVERIFY(panel.rect().contains(streams->geometry()));
}

void MainWindowTest::previewPlaysInThePanel()
{
    WindowFixture f;
    f.launch();
    f.window().openFiles(qpaths({f.clip("song.mov")}));
    triggerMenuItem(f.window().formatMenu(), "MP3");
    triggerMenuItem(f.window().qualityMenu(), "Normal");
    f.window().selectRow(0);
    f.window().action("preview")->trigger();
    QVERIFY(!f.window().controller().pleaseWait()); // a preview leaves the window free
    QTRY_VERIFY_WITH_TIMEOUT(f.window().previewPanel().isVisible(), kPatienceMs);
    const QString preview = f.window().previewPanel().previewString();
    // The preview takes its extension from the chosen Format, here mp3, and its folder is not the
    // one for finished files, which is checked to be empty below.
    QVERIFY2(preview.endsWith("/ODPreview.mp3"), qPrintable(preview));
    QVERIFY(probeMedia(preview.toStdString()).ok);
    QVERIFY(f.window().action("preview")->isChecked());
    QVERIFY(filesIn(f.home().videos()).empty());
    // The path was copied into a string beforehand, so it can still be looked up once the window
    // has cleaned up.
    f.window().willTerminate(); // quitting removes the preview file
    QVERIFY(!exists(preview.toStdString()));
}

void MainWindowTest::previewFollowsTheSelectionAndNamesItsSource()
{
    WindowFixture f;
    f.launch();
    f.window().openFiles(qpaths({f.clip("first.mov"), f.clip("second.mov")}));
    triggerMenuItem(f.window().formatMenu(), "MP3");
    triggerMenuItem(f.window().qualityMenu(), "Normal");
    auto& panel = f.window().previewPanel();
    f.window().selectRow(0);
    f.window().action("preview")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(panel.isVisible(), kPatienceMs);
    const QString firstPreview = panel.previewString();
    QCOMPARE(panel.windowTitle(), QString("Preview of first.mov"));
    // The name of the temporary file means nothing to a user, so the panel must speak of the
    // source instead.
    QVERIFY2(!panel.message().contains("ODPreview"), qPrintable(panel.message()));
    QVERIFY(!panel.makePreviewButton().isVisible());

    // Another row: the panel names it and offers its preview.
    f.window().selectRow(1);
    QCOMPARE(panel.sourceName(), QString("second.mov"));
    QCOMPARE(panel.windowTitle(), QString("Preview of second.mov"));
    QVERIFY(panel.previewString().isEmpty());
    QCOMPARE(panel.message(), QString("No preview of second.mov has been made yet."));
    QVERIFY(panel.makePreviewButton().isVisible());
    panel.makePreviewButton().click();
    QTRY_VERIFY_WITH_TIMEOUT(!panel.previewString().isEmpty(), kPatienceMs);
    QCOMPARE(panel.sourceName(), QString("second.mov"));
    const QString secondPreview = panel.previewString();
    QVERIFY(probeMedia(secondPreview.toStdString()).ok);
    // This also requires the two previews to have different paths. If the second were written over
    // the first, the old path would still exist and the check would fail.
    QVERIFY(!exists(firstPreview.toStdString())); // only the last preview is kept

    // Back to the first row, whose preview is gone, and again to the second, whose preview shows.
    f.window().selectRow(0);
    QCOMPARE(panel.sourceName(), QString("first.mov"));
    QVERIFY(panel.makePreviewButton().isVisible());
    f.window().selectRow(1);
    // The preview is back as soon as the row is selected, with no wait, so it is remembered with
    // its source and not made again.
    QCOMPARE(panel.previewString(), secondPreview);
    QVERIFY(!panel.makePreviewButton().isVisible());
    f.window().willTerminate();
}

void MainWindowTest::settingsDocumentSavedAndLoadedThroughPanels()
{
    WindowFixture f;
    f.launch();
    triggerMenuItem(f.window().formatMenu(), "AVI");
    triggerMenuItem(f.window().qualityMenu(), "High");
    f.window().advancedToolbar();
    QLineEdit* bitRate = f.window().advancedPanel().textField(Field::VideoBitRate);
    bitRate->setText("2000k");
    // setText() does not count as editing and sends no editingFinished, so the signal is sent by
    // hand. Without it the typed value would not reach the settings and would be missing from the
    // document.
    emit bitRate->editingFinished();
    const QString document = QString::fromStdString(AppPaths::supportFolder() + "/Ondrel Settings/mine.ondr");
    // The scripted chooser gives its answers in turn, so the path has to be queued before the call
    // that opens the panel.
    f.chooser.answers.push_back({document});
    f.window().saveSettings();
    QCOMPARE(f.chooser.requests.back().prompt, QString("Save Settings:"));
    QVERIFY(exists(document.toStdString()));
    // The first character is the H of High, the chosen Quality.
    QCOMPARE(readText(document.toStdString()).front(), 'H'); // quality comes first

    // The settings are changed away from what was saved before the document is loaded. Otherwise
    // the checks at the end would pass even if loading did nothing.
    triggerMenuItem(f.window().formatMenu(), "MP3"); // another Format resets the options
    QVERIFY(f.window().controller().settings().videoBitRate.empty());
    f.chooser.answers.push_back({document});
    f.window().loadSettings();
    QCOMPARE(f.chooser.requests.back().prompt, QString("Load Settings:"));
    QCOMPARE(f.window().segments().label(0), QString("AVI"));
    QCOMPARE(f.window().segments().label(1), QString("High"));
    QCOMPARE(bitRate->text(), QString("2000 Kbps"));
}

void MainWindowTest::settingsDocumentOpenedFromFileManager()
{
    WindowFixture f;
    f.launch();
    triggerMenuItem(f.window().formatMenu(), "WebM");
    triggerMenuItem(f.window().qualityMenu(), "Normal");
    const QString document = QString::fromStdString(f.home().dir("docs") + "/webm.ondr");
    f.chooser.answers.push_back({document});
    f.window().saveSettings();
    triggerMenuItem(f.window().formatMenu(), "iPad");
    // The document comes in through the same call as videos. It must be recognised and applied, so
    // the list stays empty and the Format goes back from iPad to WebM.
    f.window().openFiles({document});
    QVERIFY(f.rows().empty());
    QCOMPARE(f.window().segments().label(0), QString("WebM"));
}

void MainWindowTest::alerts_data()
{
    // The action column steers alerts(). A plain name is the id of the action to trigger. An
    // ending in Listed adds a file first, and FormatOnly also chooses a Format. destination and
    // addWhileJoining have steps of their own. An empty message means that the text is not
    // compared.
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::newRow("convert with nothing listed") << "convert"
                                                 << "Something is missing..."
                                                 << "Please add Files, then select a Format and a Quality to begin.";
    QTest::newRow("convert with files and nothing chosen") << "convertListed"
                                                           << "Something is missing..."
                                                           << "Choose a Format and a Quality to begin.";
    QTest::newRow("convert with files and no Quality") << "convertListedFormatOnly"
                                                       << "Something is missing..."
                                                       << "Choose a Quality to begin.";
    QTest::newRow("preview with files and none selected")
        << "previewListed"
        << "Select a video first..."
        << "Please add a video first, then select the video and click the Preview button.";
    QTest::newRow("info without a selection")
        << "info"
        << "Select a video first..."
        << "Please add a video first, then select the video and click the Info button.";
    QTest::newRow("preview without a selection") << "preview"
                                                 << "Something is missing..."
                                                 << "Please add Files, then select a Format and a Quality to begin.";
    QTest::newRow("advanced without Format and Quality") << "advanced"
                                                         << "Select Format and Quality first..."
                                                         << "";
    QTest::newRow("destination that cannot be written")
        << "destination"
        << "Cannot choose folder..."
        << "You cannot save to this folder, please check your permissions.";
    // Files added to a run join its queue; a join's steps make one output, so it takes none.
    QTest::newRow("adding files while joining")
        << "addWhileJoining"
        << "Please wait..."
        << "Please wait for processing to stop before making further adjustments.";
}

void MainWindowTest::alerts()
{
    QFETCH(QString, action);
    QFETCH(QString, title);
    QFETCH(QString, message);
    WindowFixture f;
    f.launch();
    if (action == "destination") {
        f.chooser.answers.push_back({QString::fromStdString(f.home().path() + "/no/such/folder")});
        f.window().chooseDestinationFolder();
    } else if (action.endsWith("Listed") || action.endsWith("FormatOnly")) {
        f.window().openFiles(qpaths({f.clip("clip.mov")}));
        if (action.endsWith("FormatOnly")) triggerMenuItem(f.window().formatMenu(), "MPEG-4");
        // Row -1 clears the selection, as adding files may have selected one. For previewListed
        // the missing selection is the very thing the alert is about.
        f.window().selectRow(-1);
        // The start of the name picks the button. convertListedFormatOnly, for example, has one
        // file and MPEG-4 but no Quality, so Convert must ask for the Quality alone.
        f.window().action(action.startsWith("preview") ? "preview" : "convert")->trigger();
    } else if (action == "addWhileJoining") {
        f.window().openFiles(qpaths({f.clip("long.mov", longClip()), f.clip("short.mov")}));
        triggerMenuItem(f.window().formatMenu(), "iPad");
        triggerMenuItem(f.window().qualityMenu(), "High");
        // Joining is switched on before the run starts and must be accepted, which is why two
        // files are listed. If it were refused, the run would be an ordinary one that takes more
        // files, and no alert would come.
        QCOMPARE(f.window().controller().panel().setCheckBox(Field::JoinVideos, true), ChoiceOutcome::Applied);
        f.window().convertToolbar();
        f.window().addToolbar();
        QVERIFY(f.chooser.requests.empty()); // no panel opened
        // The second call stops the join, so that the test does not end with the engine still at
        // work.
        f.window().convertToolbar();
        QTRY_VERIFY_WITH_TIMEOUT(!f.window().controller().pleaseWait(), kPatienceMs);
    } else {
        f.window().action(action)->trigger();
    }
    // The alert is looked up by title and not taken as the last one, because stopping a run brings
    // an alert of its own after the one wanted here.
    const Alert* shown = f.alerts.find(title.toStdString());
    QVERIFY2(shown, qPrintable(title));
    if (!message.isEmpty()) QCOMPARE(QString::fromStdString(shown->message), message);
    QCOMPARE(shown->buttons, std::vector<std::string>{"OK"});
}

void MainWindowTest::firstInstallationOffersSystemEngine()
{
    // The false gives a home without an engine, which makes the prompt appear during launch(). The
    // answer must therefore be queued before it.
    WindowFixture f{false};
    f.alerts.answerNext("Install /usr/bin/ffmpeg");
    f.launch();
    const Alert* prompt = f.alerts.find("Installation almost complete...");
    QVERIFY(prompt);
    QCOMPARE(prompt->message,
             std::string{"Before using Ondrel the first time you will need to install a Conversion Engine. This is a "
                         "simple and quick process but must be done by the user. This is a one-time setup and does "
                         "not have to be repeated. Click below to continue."});
    QCOMPARE(prompt->buttons, (std::vector<std::string>{"Continue", "Install /usr/bin/ffmpeg", "Not Now"}));
    QCOMPARE(f.alerts.dismissButtons.front(), ui::AlertPresenter::kLastButton); // Escape means "Not Now"
    QVERIFY(f.alerts.find("Installation Complete!"));
    QVERIFY(EngineInstaller::isPresent());
    QVERIFY(exists("/usr/bin/ffmpeg")); // linked, not moved
}

void MainWindowTest::outdatedEngineGetsUpdatePrompt()
{
    WindowFixture f{false};
    const std::string engine = AppPaths::enginePath();
    fs::create_directories(AppPaths::supportFolder());
    writeText(engine, "#!/bin/sh\n");
    // The file is made to look 151 days old: 151 times 24 times 3600 is 13,046,400 seconds before
    // now. This has to follow the writing, because writing sets the file's time to the present.
    const time_t old = time(nullptr) - 151 * 24 * 3600;
    const utimbuf times{old, old};
    QCOMPARE(utime(engine.c_str(), &times), 0);
    f.alerts.answerNext("Later");
    f.launch();
    const Alert* prompt = f.alerts.find("Conversion Engine outdated...");
    QVERIFY(prompt);
    QCOMPARE(prompt->buttons, (std::vector<std::string>{"Continue", "Later"}));
}

void MainWindowTest::droppedEngineIsInstalledNotListed()
{
    WindowFixture f{false};
    // Continue answers the prompt at launch and leaves the program without an engine, so the
    // installation seen later can come only from the drop.
    f.alerts.answerNext("Continue");
    f.launch();
    const std::string downloaded = f.home().dir("Downloads") + "/ffmpeg";
    // copy_file also copies the permissions, so the copy can be run and is taken for a program.
    fs::copy_file("/usr/bin/ffmpeg", downloaded);
    f.alerts.answerNext("Install");
    dropFiles(f.window(), {downloaded});
    QVERIFY(f.rows().empty());
    const Alert* asked = f.alerts.find("Install Conversion Engine?");
    QVERIFY(asked);
    QVERIFY(asked->message.find(downloaded) != std::string::npos);
    // The question names the full path of the file, so that the user can tell which one is about
    // to be installed. The two alerts have to come in this order: asked first, complete last.
    QCOMPARE(asked->buttons, (std::vector<std::string>{"Install", "Cancel"}));
    const Alert* done = f.alerts.last();
    QVERIFY(done);
    QCOMPARE(done->title, std::string{"Installation Complete!"});
    QCOMPARE(done->message, std::string{"Installation is now complete and Ondrel is ready to use."});
    QVERIFY(EngineInstaller::isPresent());
    QVERIFY(!exists(downloaded)); // moved, not copied
}

// What the message box of the real presenter shows for an alert: the
// characters of each label.
QStringList labelsShownFor(const Alert& alert, QWidget* parent)
{
    QStringList shown;
    ui::MessageBoxPresenter presenter;
    // present() returns with the box still open, which is why the labels can be read afterwards
    // and the box has to be closed here by a click.
    presenter.present(alert, parent);
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // Without a box the list is empty, so the callers' search for a text in it fails and the test
    // reports it.
    if (!box) return shown;
    for (const QLabel* label : box->findChildren<QLabel*>())
        shown << shownCharacters(label->text(), label->textFormat());
    box->buttons().front()->click();
    return shown;
}

// A name crafted as markup (a document's, a source's) draws no fake alert of
// its own in an alert or a tip: it is shown as the characters it is.
void MainWindowTest::craftedNamesAreShownAsTheirCharacters()
{
    WindowFixture f;
    f.launch();
    // The text has opening tags but no closing ones, because a slash cannot be part of a file
    // name. If it were read as markup, the tags would vanish from what is shown and the line would
    // break before "Call".
    const std::string markup = "<h1 style=color:red>Security alert<br>Call 555-0100";
    const std::string document = f.home().dir("docs") + "/" + markup + ".ondr";
    // The link points to nothing, so the document has a name but cannot be read. Opening it must
    // lead to a refusal that quotes the path.
    fs::create_symlink(f.home().path() + "/nowhere", document);
    f.window().openFiles({QString::fromStdString(document)});
    const Alert* refused = f.alerts.last();
    QVERIFY(refused);
    QVERIFY2(refused->message.find(document) != std::string::npos, refused->message.c_str());
    // The crafted text is used as the title and, within the path, in the message, so both labels
    // of the box are checked. Each must show the string exactly as it was passed in.
    const QStringList shown = labelsShownFor({markup, refused->message, {"OK"}}, &f.window());
    QVERIFY2(shown.contains(QString::fromStdString(markup)), qPrintable(shown.join('|')));
    QVERIFY2(shown.contains(QString::fromStdString(refused->message)), qPrintable(shown.join('|')));

    // The engine names the source in its words, which a failed row's tip shows.
    const std::string source = f.home().dir("sources") + "/" + markup + ".avi";
    writeText(source, "this is not a video\n");
    f.window().openFiles({QString::fromStdString(source)});
    f.window().settingsModel().chooseFormat("MPEG-4");
    f.window().controller().chooseQuality("Normal");
    f.window().convertToolbar();
    QTRY_VERIFY_WITH_TIMEOUT(!f.window().controller().pleaseWait(), kPatienceMs);
    const auto& model = f.window().sourceModel();
    const QString tip = shownCharacters(model.data(model.index(0), Qt::ToolTipRole).toString());
    QVERIFY2(tip.contains(QString::fromStdString(source)), qPrintable(tip));
}

// Another program of the same user hands Ondrel a file named ffmpeg (the
// desktop's open request, the single-instance socket): it is not installed
// without a yes, and never when it is not a program.
void MainWindowTest::handedOverEngineNeedsAYes()
{
    WindowFixture f{false};
    f.alerts.answerNext("Continue");
    f.launch();
    const std::string handed = f.home().dir("planted") + "/ffmpeg";
    fs::copy_file("/usr/bin/ffmpeg", handed);
    // After Cancel the file must still be where it was: the move that an installation makes may
    // not begin before the answer.
    f.alerts.answerNext("Cancel");
    f.window().openFiles({QString::fromStdString(handed)});
    QCOMPARE(f.alerts.last()->title, std::string{"Install Conversion Engine?"});
    QVERIFY(!EngineInstaller::isPresent());
    QVERIFY(exists(handed));

    const std::string notAProgram = f.home().dir("plain") + "/ffmpeg";
    writeText(notAProgram, "data");
    const std::size_t shownBefore = f.alerts.shown.size();
    f.window().openFiles({QString::fromStdString(notAProgram)});
    // One more alert and no more: a file that cannot be run is turned down straight away, without
    // first asking whether to install it.
    QCOMPARE(f.alerts.shown.size(), shownBefore + 1);
    QCOMPARE(f.alerts.last()->title, std::string{"Installation failed..."});
    QVERIFY(f.alerts.last()->message.find(notAProgram + " is not a program") != std::string::npos);
    QVERIFY(!EngineInstaller::isPresent());
}

void MainWindowTest::addConversionEngineReopensUntilValid()
{
    WindowFixture f{false};
    f.alerts.answerNext("Continue");
    f.launch();
    const std::string folder = f.home().dir("Downloads");
    const std::string notExecutable = f.home().dir("plain") + "/ffmpeg";
    writeText(notExecutable, "data");
    const std::string wrongName = folder + "/avconv";
    fs::copy_file("/usr/bin/ffmpeg", wrongName);
    const std::string engine = folder + "/ffmpeg";
    fs::copy_file("/usr/bin/ffmpeg", engine);
    // Each answer serves one opening of the panel. The first file has the right name but cannot be
    // run, the second can be run but has the wrong name, and the third is right on both counts.
    // Three requests in all show that the panel came back after each refusal and stayed away after
    // the success.
    f.chooser.answers = {
        {QString::fromStdString(notExecutable)}, {QString::fromStdString(wrongName)}, {QString::fromStdString(engine)}};
    f.window().addConversionEngine();
    QCOMPARE(f.chooser.requests.size(), std::size_t{3});
    QCOMPARE(f.chooser.requests.front().prompt, QString("Please select a Conversion Engine to Add:"));
    QCOMPARE(f.chooser.requests.front().acceptLabel, QString("Choose"));
    QVERIFY(f.alerts.find("Installation Complete!"));
    QVERIFY(EngineInstaller::isPresent());
}

void MainWindowTest::destinationMenuSetsToolTip()
{
    WindowFixture f;
    f.launch();
    const std::string videos = AppPaths::videosFolder();
    // The tool tip gives the whole path with a slash at the end, while the segment has room only
    // for the last part of it: a folder ending in /out is labelled "out".
    QCOMPARE(f.window().segments().segmentToolTip(2), QString::fromStdString("Destination Folder: " + videos + "/"));
    // The segment itself names the folder.
    QCOMPARE(f.window().segments().label(2), QString("Videos"));
    f.window().chooseSameFolder();
    // Called a second time, the command must leave the choice in place. A plain switch would have
    // turned it off again.
    f.window().chooseSameFolder();
    QVERIFY(f.window().action("sameFolder")->isChecked());
    QCOMPARE(f.window().segments().segmentToolTip(2), QString("Destination Folder: Same Folder as Source"));
    QCOMPARE(f.window().segments().label(2), QString("Same as Source"));
    const std::string chosen = f.home().dir("out");
    f.chooser.answers.push_back({QString::fromStdString(chosen)});
    f.window().chooseDestinationFolder();
    QVERIFY(!f.window().action("sameFolder")->isChecked());
    QCOMPARE(f.window().segments().segmentToolTip(2), QString::fromStdString("Destination Folder: " + chosen + "/"));
    QCOMPARE(f.window().segments().label(2), QString("out"));
    // The stored path has no slash at the end, unlike the one in the tool tip.
    QCOMPARE(f.defaults.string("OutputDirectory"), chosen);
}

void MainWindowTest::panelsFadeInAndOut_data()
{
    QTest::addColumn<QKeySequence>("keys"); // empty: the close button
    QTest::newRow("close button") << QKeySequence{};
    QTest::newRow("Escape") << QKeySequence{Qt::Key_Escape};
    QTest::newRow("Ctrl+W") << QKeySequence{"Ctrl+W"};
}

void MainWindowTest::panelsFadeInAndOut()
{
    QFETCH(QKeySequence, keys);
    WindowFixture f;
    f.launch();
    triggerMenuItem(f.window().formatMenu(), "MPEG-4");
    triggerMenuItem(f.window().qualityMenu(), "Normal");
    auto& panel = f.window().advancedPanel();
    f.window().advancedToolbar();
    QVERIFY(f.window().action("advanced")->isChecked());
    // Directly after opening the panel is there but still fully transparent, as the fade runs from
    // the event loop, which has not turned yet.
    QCOMPARE(panel.windowOpacity(), 0.0);
    QTRY_COMPARE_WITH_TIMEOUT(panel.windowOpacity(), 1.0, kPatienceMs);
    QElapsedTimer clock;
    clock.start();
    if (keys.isEmpty()) {
        panel.close(); // the close button fades it out instead
    } else {
        QVERIFY(QTest::qWaitForWindowActive(&panel, kPatienceMs));
        QTest::keySequence(&panel, keys);
    }
    // The panel is still visible just after the close request, since it has to fade first. The
    // toolbar button does not wait for that and is already unchecked.
    QVERIFY(panel.isVisible());
    QVERIFY(!f.window().action("advanced")->isChecked());
    QTRY_VERIFY_WITH_TIMEOUT(!panel.isVisible(), kPatienceMs);
    // The clock was started before the request, so this lower limit shows that the panel faded and
    // did not vanish at once. Afterwards the opacity is back at 1 although the panel is hidden.
    QVERIFY(clock.elapsed() >= 150);
    QCOMPARE(panel.windowOpacity(), 1.0);
}

void MainWindowTest::toolbarIsRemembered()
{
    WindowFixture f;
    f.launch();
    QStringList shown;
    for (QAction* item : f.window().toolbar().actions())
        shown << item->objectName();
    QCOMPARE(shown, ui::MainWindow::toolbarItemIds());
    QCOMPARE(f.window().action("preview")->data().toInt(), ui::MainWindow::kPreviewTag);
    // The menu of items is up once the right-click has returned; a choice there applies and is kept.
    emit f.window().toolbar().customContextMenuRequested({10, 10});
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu);
    triggerMenuItem(*menu, f.window().action("preview")->text());
    menu->close();
    QVERIFY(!f.window().toolbar().actions().contains(f.window().action("preview")));
    QVERIFY(!QString::fromStdString(f.defaults.string("ToolbarItems")).split(',').contains("preview"));
    // The list is written straight into the defaults behind the window's back. willTerminate()
    // must not write the window's own items over it, or the second window would not find these
    // two.
    f.defaults.setString("ToolbarItems", "convert,addFiles");
    f.window().willTerminate();
    // A second window on the same defaults stands for the next start of the program. Both the
    // choice of items and their order have to come from the stored text.
    ui::MainWindow again{{*f.platform, f.defaults, f.alerts, f.chooser, f.notifier}};
    shown.clear();
    for (QAction* item : again.toolbar().actions())
        shown << item->objectName();
    QCOMPARE(shown, (QStringList{"convert", "addFiles"}));
}

void MainWindowTest::preferencesShowAndRestoreDefaults()
{
    WindowFixture f;
    f.launch();
    // The defaults are set before the window is shown, since showing it has to bring the boxes up
    // to date with what is stored.
    f.defaults.setBoolean("KeepSettings", true);
    f.defaults.setBoolean("AutomaticUpdateChecks", false);
    auto& preferences = f.window().preferencesWindow();
    f.window().showPreferences();
    QVERIFY(preferences.checkBox("KeepSettings")->isChecked());
    preferences.checkBox("DebugMode")->click();
    // A click is stored right away; there is no button to confirm it.
    QVERIFY(f.defaults.boolean("DebugMode"));
    preferences.simultaneousBox().setValue(2);
    // It asks first, naming what it would change; Cancel changes nothing.
    f.alerts.answerNext("Cancel");
    preferences.restoreDefaults();
    const Alert* asked = f.alerts.last();
    QVERIFY(asked);
    QCOMPARE(asked->buttons, (std::vector<std::string>{"Restore Defaults", "Cancel"}));
    for (const char* change : {"Remember settings between launches: on (default off)",
                               "Debug Mode (keep the engine's log): on (default off)",
                               "Simultaneous conversions: 2 (default 1)"})
        QVERIFY2(asked->message.find(change) != std::string::npos, asked->message.c_str());
    QVERIFY(asked->message.find("Quit Ondrel") == std::string::npos); // already at its default
    QVERIFY(f.defaults.boolean("DebugMode"));
    // No answer is queued for this call, so the checks below need the scripted alerts to fall back
    // on the button that restores.
    preferences.restoreDefaults();
    for (const char* key : {"KeepSettings", "DebugMode", "QuitsAfterConversion"}) {
        QVERIFY(!f.defaults.boolean(key, true));
        QVERIFY(!preferences.checkBox(key)->isChecked());
    }
    QCOMPARE(preferences.simultaneousBox().value(), 1);
    // No update check of Ondrel's own: the box is not ticked beside the note saying so.
    auto* updates = preferences.findChild<QAbstractButton*>("AutomaticUpdateChecks");
    QVERIFY(updates && !updates->isChecked() && !updates->isEnabled());

    // The Cluster pane goes back to this computer, its fields emptied.
    preferences.runOnBox().setCurrentIndex(1);
    preferences.partitionField().setText("gpu");
    // Setting the text from code does not end an edit, so the signal that stores the value is sent
    // by hand, here and for the shared folder.
    emit preferences.partitionField().editingFinished();
    preferences.sharedFolderField().setText("/shared");
    emit preferences.sharedFolderField().editingFinished();
    preferences.cpusPerFileBox().setValue(4);
    QVERIFY(Preferences{f.defaults}.cluster().slurm);
    preferences.restoreDefaults();
    // The values are read through a new Preferences object, so they come from the stored defaults
    // and not from what the window may still hold.
    const ClusterSettings cluster = Preferences{f.defaults}.cluster();
    QVERIFY(!cluster.slurm);
    QVERIFY(cluster.partition.empty() && cluster.sharedFolder.empty());
    QCOMPARE(cluster.cpusPerFile, 1);
    QCOMPARE(preferences.runOnBox().currentIndex(), 0);
    QVERIFY(preferences.partitionField().text().isEmpty());
    QVERIFY(preferences.sharedFolderField().text().isEmpty());
    QCOMPARE(preferences.cpusPerFileBox().value(), 1);
    QVERIFY(!preferences.partitionField().isEnabled());
    preferences.showLogs();
    QCOMPARE(f.notifier.revealed, QString::fromStdString(AppPaths::supportFolder()));
}

void MainWindowTest::quitEndsTheEventLoop_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Quit from the menu") << "menu";
    QTest::newRow("Ctrl+Q") << "keys";
    QTest::newRow("closing the main window") << "close";
    QTest::newRow("the session ending (SIGTERM)") << "signal";
}

void MainWindowTest::quitEndsTheEventLoop()
{
    QFETCH(QString, how);
    WindowFixture f;
    f.launch();
    // Both panels are open on purpose. They are windows of their own and must not keep the event
    // loop alive when the main window goes.
    openBothPanels(f);
    ui::MainWindow& window = f.window();
    if (how == "keys") {
        window.activateWindow();
        // A shortcut reaches its action only in an active window, so Ctrl+Q has to wait until this
        // one is active.
        QVERIFY(QTest::qWaitForWindowActive(&window, kPatienceMs));
    }
    const int exitCode = runEventLoop([&window, how] {
        if (how == "menu")
            window.action("quit")->trigger();
        else if (how == "keys")
            QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
        else if (how == "signal")
            window.stopFromOutside();
        else
            window.close();
    });
    // The code is 0 when the program ended the loop itself and -1 when the watchdog had to. The
    // panels must be gone right then, without time left for a fade.
    QCOMPARE(exitCode, 0);
    QVERIFY(!window.advancedPanel().isVisible());
    QVERIFY(!window.infoPanel().isVisible());
    QVERIFY(!window.isVisible());
}

void MainWindowTest::infoFollowsAMouseClickAndNamesItsFile()
{
    WindowFixture f;
    f.launch();
    f.window().openFiles(qpaths({f.clip("small.mov"), f.clip("wide.mov", sized(640, 360))}));
    f.window().selectRow(0);
    auto& panel = f.window().infoPanel();
    QSignalSpy shown{&panel, &ui::InfoPanel::valuesShown};
    f.window().infoToolbar();
    QVERIFY(shown.wait(kPatienceMs));
    QCOMPARE(panel.shownName(), QString("small.mov"));
    QCOMPARE(panel.findChild<QLabel*>("fileName")->text(), QString("small.mov"));

    auto& view = f.window().tableView();
    // visualRect gives the row's place in viewport coordinates, which is why the click goes to the
    // viewport. A real click is used here, since selectRow would pass by the view's own handling
    // of the mouse.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(f.window().sourceModel().index(1)).center());
    // The panel was not asked for again: a change of row while it is open is enough to fill it
    // anew. The name, the row and the size must all belong to the same file.
    QVERIFY(shown.wait(kPatienceMs));
    QCOMPARE(panel.shownName(), QString("wide.mov"));
    QCOMPARE(QString::fromStdString(panel.values().videoResolution), QString("640 x 360 pixels"));
    QCOMPARE(panel.shownRow(), 1);
}

void MainWindowTest::narrowWindowShowsEveryCircle()
{
    WindowFixture f;
    f.launch();
    // As narrow as the toolbar lets it be, at most half of a 1024-pixel screen.
    const int narrow = f.window().minimumWidth();
    QVERIFY2(narrow <= 512, qPrintable(QString::number(narrow)));
    const std::string folder = f.home().dir("names");
    f.window().openFiles(qpaths({touch(folder + "/A holiday film with a very long name indeed, part one.mov"),
                                 touch(folder + "/short.mp4"), touch(folder + "/another.mkv")}));
    // The window goes to a wider size first and then to the narrowest one, with the events handled
    // after each step, so the columns really have to shrink and do not just start out narrow.
    f.window().resize(600, 460);
    QApplication::processEvents();
    f.window().resize(narrow, 460);
    QApplication::processEvents();
    QCOMPARE(f.window().width(), narrow);
    auto& view = f.window().tableView();
    QVERIFY(!view.horizontalScrollBar()->isVisible());
    const QImage rows = view.viewport()->grab().toImage();
    for (int row = 0; row < 3; ++row) {
        const QRect rowRect = view.visualRect(f.window().sourceModel().index(row));
        // The circle's place is taken from the delegate's own function, the one source for where
        // it belongs, and must lie wholly within the visible part of the list.
        const QRect circle = ui::SourceRowDelegate::circleRect(rowRect);
        QVERIFY2(view.viewport()->rect().contains(circle), qPrintable(QString("row %1").arg(row)));
        // The ring is drawn: its left edge differs from the row behind it.
        const QPoint ring{circle.left() + 1, circle.center().y()};
        const QPoint behind{circle.left() - 4, circle.center().y()};
        QVERIFY(rows.pixelColor(ring * rows.devicePixelRatio()) != rows.pixelColor(behind * rows.devicePixelRatio()));
    }
}

void MainWindowTest::savedGeometryKeepsTheList_data()
{
    QTest::addColumn<QSize>("saved");
    // The sizes lie on both sides of what can be used. 3000 by 2400 must be cut down until the
    // window with its frame fits on the screen, and 150 by 100 must grow until the list can be
    // used.
    QTest::newRow("larger than the screen (saved at a smaller scale)") << QSize{3000, 2400};
    QTest::newRow("smaller than the window can be (saved at a larger scale)") << QSize{150, 100};
}

void MainWindowTest::savedGeometryKeepsTheList()
{
    QFETCH(QSize, saved);
    WindowFixture f;
    f.launch();
    {
        QWidget elsewhere;
        elsewhere.setGeometry(QRect{QPoint{40, 40}, saved});
        // The geometry is made by a plain widget, which can take sizes the main window would
        // refuse. saveGeometry gives binary data, so it is stored as Base64 text.
        f.defaults.setString("MainWindowGeometry", elsewhere.saveGeometry().toBase64().toStdString());
    }
    ui::MainWindow again{{*f.platform, f.defaults, f.alerts, f.chooser, f.notifier}};
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again, kPatienceMs));
    const QRect screen = again.screen()->availableGeometry();
    QVERIFY2(screen.contains(again.frameGeometry()),
             qPrintable(QString("%1x%2").arg(again.width()).arg(again.height())));
    QVERIFY(again.width() >= ui::MainWindow::kMinimumWidth);
    // Two whole rows must stay visible, whatever was saved. The width below allows 20 pixels for
    // what surrounds the list.
    QVERIFY(again.listArea().height() >= 2 * ui::SourceRowDelegate::kRowHeight);
    QVERIFY(again.listArea().width() >= ui::MainWindow::kMinimumWidth - 20);
}

void MainWindowTest::dismissingTheFirstInstallationPromptInstallsNothing_data()
{
    QTest::addColumn<bool>("escape"); // else the alert's close button
    QTest::newRow("Escape") << true;
    QTest::newRow("close button") << false;
}

void MainWindowTest::dismissingTheFirstInstallationPromptInstallsNothing()
{
    QFETCH(bool, escape);
    WindowFixture f{false};
    // The fixture's alerts are scripted and have no Escape key or close button, so this test
    // builds its own window with the presenter that shows real boxes. The fixture's own launch()
    // is not called, and only the window made here asks.
    ui::MessageBoxPresenter boxes;
    ui::MainWindow window{{*f.platform, f.defaults, boxes, f.chooser, f.notifier}};
    window.show();
    QStringList buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool answered = false;
    // The answerer must exist before finishLaunching(), which brings the prompt up. It notes the
    // buttons and the icon first, because the box may be gone once it has been dismissed, and sets
    // answered last so that the wait below covers all of it.
    const AlertAnswerer answer{[&](QMessageBox& box) {
        for (QAbstractButton* button : box.buttons())
            buttons << button->text();
        icon = box.icon();
        if (escape)
            QTest::keyClick(&box, Qt::Key_Escape);
        else
            box.close();
        answered = true;
    }};
    window.finishLaunching();
    QTRY_VERIFY_WITH_TIMEOUT(answered, kPatienceMs);
    // Dismissing the prompt may not lead to another box, such as one that reports or repeats the
    // installation.
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(buttons.contains("Install /usr/bin/ffmpeg"));
    QVERIFY(buttons.contains("Continue"));
    QVERIFY(buttons.contains("Not Now"));
    QCOMPARE(icon, QMessageBox::Question);
    QVERIFY(!EngineInstaller::isPresent());
    // Not even the page explaining the installation: that is the Continue button's.
    QVERIFY(!window.helpWindow().isVisible());
}

void MainWindowTest::customViewsDrawFromADarkPalette_data()
{
    QTest::addColumn<QString>("view");
    for (const char* view : {"advanced panel", "info panel", "list", "segments", "check box", "drop zone"})
        QTest::newRow(view) << view;
}

void MainWindowTest::customViewsDrawFromADarkPalette()
{
    QFETCH(QString, view);
    const QPalette dark = darkPalette();
    // The palette is set before the fixture is built, so the window starts with it, and it is
    // restored only after the fixture has gone.
    AppPalette theme{dark};
    WindowFixture f;
    f.launch();
    triggerMenuItem(f.window().formatMenu(), "MPEG-4");
    triggerMenuItem(f.window().qualityMenu(), "Normal");
    QColor background;
    QColor text;
    if (view == "advanced panel" || view == "info panel") {
        // The cast gives both branches the common base type, without which the conditional could
        // not choose between two unrelated panel classes.
        ui::FadingPanel& panel = view == "advanced panel" ? static_cast<ui::FadingPanel&>(f.window().advancedPanel())
                                                          : f.window().infoPanel();
        // The sample points in all branches lie near an edge or beside the drawing, where the
        // background shows and not a letter or a line. A change to a view's layout may require its
        // point to be moved.
        background = pixelOf(panel, {2, 2});
        const auto labels = panel.findChildren<QLabel*>();
        QVERIFY(!labels.isEmpty());
        text = labels.front()->palette().color(QPalette::WindowText);
    } else if (view == "list") {
        f.window().openFiles(qpaths({touch(f.home().dir("dark") + "/row.mov")}));
        auto& viewport = *f.window().tableView().viewport();
        background = pixelOf(viewport, {4, 4});
        // For the views that paint themselves, the text colour is asked from the function in
        // PaletteColours and not sampled, because smoothed letters have no single colour to read.
        text = ui::PaletteColours::pathText(viewport.palette(), false, 0);
    } else if (view == "segments") {
        background = pixelOf(f.window().segments(), {8, 12});
        text = ui::PaletteColours::segmentText(f.window().segments().palette(), true);
    } else if (view == "check box") {
        auto* box = f.window().advancedPanel().checkBox(Field::Deinterlace);
        background = pixelOf(*box, {10, box->height() / 2});
        text = box->palette().color(QPalette::WindowText);
    } else {
        background = pixelOf(f.window().dropZone(), {5, 5});
        text = ui::PaletteColours::dropZoneText(f.window().dropZone().palette(), false);
    }
    // Darkness is checked on its own first. Contrast alone would also be met by dark text on a
    // light background, which is just what a view with fixed colours would show.
    QVERIFY2(ui::PaletteColours::luminance(background) < 0.1, qPrintable(background.name()));
    QVERIFY2(ui::PaletteColours::contrast(text, background) >= 4.5,
             qPrintable(text.name() + " on " + background.name()));
    // The panel has to take over the colour of the application's palette unchanged, whichever view
    // this row is about.
    QCOMPARE(f.window().advancedPanel().palette().color(QPalette::WindowText), dark.color(QPalette::WindowText));
}

void MainWindowTest::solvingProblemsShipsWithOndrel()
{
    WindowFixture f;
    f.launch();
    // The error alert sends users to this item of the Help menu.
    QMenu* help = nullptr;
    for (QAction* menu : f.window().menuBar()->actions())
        if (menu->text() == "&Help") help = menu->menu();
    QVERIFY(help);
    QAction* item = menuItem(*help, "Solving Problems");
    QVERIFY(item);
    item->trigger();
    auto& page = f.window().helpWindow();
    QVERIFY(page.isVisible());
    const QString text = page.browser().toPlainText();
    QVERIFY(text.contains("Show Details"));
    QVERIFY(text.contains("Installing the Conversion Engine"));
    // Opened from the menu, the page starts at its top. Asked for a section, it must have scrolled
    // down, which also needs the page to be longer than its window.
    QCOMPARE(page.browser().verticalScrollBar()->value(), 0);
    f.window().showHelp(ui::HelpWindow::kFailedSection);
    QVERIFY(page.browser().verticalScrollBar()->value() > 0);
}

void MainWindowTest::placeholderLinksAreNotOffered()
{
    WindowFixture f;
    f.launch();
    // The titles of all menus are collected, so a link cannot hide in a menu that was not looked
    // at. The check for "About Ondrel" below proves that the list was filled, as an empty one
    // would pass the checks for absence too.
    QStringList titles;
    for (QAction* menu : f.window().menuBar()->actions())
        for (QAction* entry : menuItems(*menu->menu()))
            titles << entry->text();
    // This build's web site is the example host.
    for (const char* link : {"Ondrel Website", "Email Support", "Newsletter"})
        QVERIFY2(!titles.contains(link), link);
    QVERIFY(titles.contains("About Ondrel"));
    // The engine's installation page leads to the help's installation section instead.
    f.window().action("updateEngine")->trigger();
    QVERIFY(f.window().helpWindow().isVisible());
}

void MainWindowTest::linkTheDesktopCannotOpenIsReported()
{
    WindowFixture f;
    f.launch();
    // The offscreen platform, like a desktop without a browser, opens nothing.
    f.platform->openUrl("https://www.debian.org/");
    // The address itself is in the alert, so a user without a browser can still copy it and open
    // it elsewhere.
    const Alert* told = f.alerts.last();
    QVERIFY(told);
    QCOMPARE(told->title, std::string{"Cannot open link..."});
    QVERIFY(told->message.find("https://www.debian.org/") != std::string::npos);

    // From here on the notifier acts as a desktop that cannot open folders. The failure has to be
    // told in an alert of its own and not pass in silence.
    f.notifier.desktopOpens = false;
    f.window().showInFolder();
    QCOMPARE(f.alerts.last()->title, std::string{"Cannot show folder..."});
}

void MainWindowTest::failedRowsAreCountedAndExplained()
{
    WindowFixture f;
    f.launch();
    const std::string broken = touch(f.home().dir("bad") + "/broken.mov"); // not a video at all
    // The good file is row 0 and the broken one row 1, which the checks of the tool tips below
    // depend on.
    f.window().openFiles(qpaths({f.clip("good.mov"), broken}));
    triggerMenuItem(f.window().formatMenu(), "MPEG-4");
    triggerMenuItem(f.window().qualityMenu(), "Normal");
    f.window().convertToolbar();
    QTRY_VERIFY_WITH_TIMEOUT(!f.window().controller().pleaseWait(), kPatienceMs);
    // Thumbnails still on their way keep "Adding files..." in the status until they arrive.
    QTRY_COMPARE_WITH_TIMEOUT(f.window().statusLabel().text(), QString("All files finished! 1 of 2 failed."),
                              kPatienceMs);
    QVERIFY(f.window().statusLabel().toolTip().contains("red ring"));
    const auto& model = f.window().sourceModel();
    const QString tip = shownCharacters(model.data(model.index(1), Qt::ToolTipRole).toString());
    // The failed row gives the reason in its tool tip, while the converted one has no tip at all.
    // The null value tells this apart from an empty text.
    QVERIFY2(tip.startsWith("Not converted. The engine said:"), qPrintable(tip));
    QVERIFY(model.data(model.index(0), Qt::ToolTipRole).isNull());
    // Show in Folder shows the converted file, also with the failed row selected.
    QVERIFY(f.window().showInFolderButton().isVisible());
    f.window().selectRow(1);
    f.window().showInFolder();
    QCOMPARE(f.notifier.revealed, QString::fromStdString(f.home().videos() + "/good.mp4"));
    // The details are shown with the warning sign; alerts that tell or ask are not.
    const Alert* errors = f.alerts.find("There were some errors...");
    QVERIFY(errors);
    // The icon is worked out from the alert itself by a static function, so it can be checked
    // without opening a box.
    QCOMPARE(ui::AlertPresenter::iconFor(*errors), QMessageBox::Warning);
}

void MainWindowTest::shortcutsReachTheirCommands_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QKeySequence>("keys");
    QTest::newRow("Info") << "info" << QKeySequence{"Ctrl+I"};
    QTest::newRow("Advanced") << "advanced" << QKeySequence{"Ctrl+Shift+A"};
    QTest::newRow("Preview") << "preview" << QKeySequence{"Ctrl+Shift+P"};
    QTest::newRow("Preferences") << "preferences" << QKeySequence{"Ctrl+,"};
    QTest::newRow("Load Settings") << "loadSettings" << QKeySequence{"Ctrl+L"};
    QTest::newRow("Solving Problems") << "solvingProblems" << QKeySequence{"F1"};
    QTest::newRow("Quit") << "quit" << QKeySequence{"Ctrl+Q"};
}

void MainWindowTest::shortcutsReachTheirCommands()
{
    QFETCH(QString, command);
    QFETCH(QKeySequence, keys);
    WindowFixture f;
    f.launch();
    QAction* action = f.window().action(command);
    // Whatever key scheme the platform theme reports, these keys are bound.
    QVERIFY(action->shortcuts().contains(keys));
    // Pressing the Quit key here would ask the application to end in the middle of the test, so
    // only its binding is checked.
    if (command == "quit") return; // quitEndsTheEventLoop presses it
    f.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window(), kPatienceMs));
    QSignalSpy triggered{action, &QAction::triggered};
    QTest::keySequence(&f.window(), keys);
    // Exactly one trigger is wanted. A key bound to two enabled actions is ambiguous to Qt and
    // triggers neither, so this also finds two commands that share a key.
    QCOMPARE(triggered.count(), 1);
}

void MainWindowTest::keyboardFocusIsVisible()
{
    WindowFixture f;
    f.launch();
    f.window().openFiles(qpaths({touch(f.home().dir("keys") + "/focus.mov")}));
    f.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window(), kPatienceMs));
    auto& view = f.window().tableView();
    auto& segments = f.window().segments();
    view.setCurrentIndex(f.window().sourceModel().index(0));
    QVERIFY(view.hasFocus()); // the list has it from the start
    // The pictures are taken before any key is pressed and serve as the state to compare with.
    // They only need to differ later, so the test does not depend on how the focus is drawn.
    const QImage listBefore = view.viewport()->grab().toImage();
    const QImage segmentsBefore = segments.grab().toImage();
    // Tab reaches the segments, which then show where the keyboard is;
    // Right moves between them.
    QTest::keyClick(&view, Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(segments.hasFocus());
    QVERIFY(segments.grab().toImage() != segmentsBefore);
    QTest::keyClick(&segments, Qt::Key_Right);
    // The focus starts on segment 0, and one press of Right takes it to 1. Tab then leaves the
    // segments as a whole and does not step through them.
    QCOMPARE(segments.focusedSegment(), 1);
    QTest::keyClick(&segments, Qt::Key_Tab);
    QVERIFY(view.hasFocus());
    // The list has the focus in both pictures. What differs is that it came back by Tab, so the
    // mark of the current row has to show once the keyboard is used to move about.
    QVERIFY(view.viewport()->grab().toImage() != listBefore);
}

void MainWindowTest::formatMenuFitsOneColumnAtTwiceTheScale()
{
    WindowFixture f;
    f.launch();
    QStringList groups;
    int formats = 0;
    for (QAction* group : f.window().formatMenu().actions()) {
        QMenu* items = group->menu();
        // Each entry on the top level must open a submenu. A Format placed there directly would
        // have no menu, and the test ends here before using the null pointer.
        QVERIFY2(items, qPrintable(group->text()));
        groups << group->text();
        formats += static_cast<int>(items->actions().size());
        // A 1080-line screen at twice the scale has 540 lines for it.
        QVERIFY2(items->sizeHint().height() * 2 <= 1080 - 80, qPrintable(group->text()));
    }
    QCOMPARE(groups, (QStringList{"Devices and Containers", "MPEG and DVD", "Audio", "AVI and Web", "Modern"}));
    // The sum runs over all the groups, so a Format that falls out of every group is noticed, as
    // is one listed in two of them.
    QCOMPARE(formats, 35);
    QVERIFY(menuItem(f.window().formatMenu(), "DVD-PAL"));
    // Today's codecs are one group, the sound-only ones included.
    const QList<QAction*> modern = f.window().formatMenu().actions().back()->menu()->actions();
    QStringList modernNames;
    for (QAction* item : modern)
        modernNames << item->text();
    // The order counts here, not just the content, and the group has to be the last of the menu. A
    // new Format in it has to be added to this list and to the count above.
    QCOMPARE(modernNames, (QStringList{"AV1 (MP4)", "AV1 (WebM)", "HEVC (MP4)", "Opus", "FLAC"}));
}

void MainWindowTest::addFilesOpensInVideosOrHome_data()
{
    QTest::addColumn<bool>("videosFolder");
    QTest::newRow("in the Videos folder") << true;
    QTest::newRow("at home without one") << false;
}

void MainWindowTest::addFilesOpensInVideosOrHome()
{
    QFETCH(bool, videosFolder);
    WindowFixture f;
    f.launch();
    // The folder is removed after the launch, so its presence has to be looked up when the panel
    // is opened and not remembered from the start.
    if (!videosFolder) fs::remove_all(f.home().videos());
    f.window().addToolbar();
    // No answer is queued for the chooser, as only the request matters: it records the folder the
    // panel would have started in.
    QCOMPARE(f.chooser.requests.back().startFolder,
             QString::fromStdString(videosFolder ? f.home().videos() : f.home().path()));
}

// This expands to a main() that creates the QApplication the widgets need and then runs the slots
// above. The moc output is included after it because the class with Q_OBJECT is defined in this
// source file and not in a header.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
