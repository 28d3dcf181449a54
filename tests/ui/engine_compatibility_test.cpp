// The window on an engine that lacks encoders: what the menus and pop-ups
// offer, what Convert refuses, the Check Engine table, and the engine's own
// words for a file that failed. The lacking engine is a script that hides one
// encoder of the real engine and passes everything else to it.
#include "ui_test_support.h"

#include "ui/advanced_panel.h"
#include "ui/alert_presenter.h"
#include "ui/engine_check_dialog.h"
#include "ui/preferences_window.h"
#include "ui/source_table_model.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTest>
#include <filesystem>

using namespace ondrel;
using namespace ondrel::test;
namespace fs = std::filesystem;

namespace {

// Installs, through the window, an engine whose encoder list lacks `encoder`.
void installEngineWithout(WindowFixture& f, const std::string& encoder)
{
    // The wrapper looks through its arguments for -encoders. If it finds that word, it prints the
    // real list without the lines that hold the encoder's name between spaces, and ends with 0.
    // For other calls exec replaces the shell with the real engine, so exit codes and signals pass
    // straight through. The spaces in the grep pattern keep a name from matching inside a longer
    // word.
    const std::string script = f.home().dir("Downloads") + "/ffmpeg";
    writeText(script, "#!/bin/sh\n"
                      "for argument in \"$@\"; do\n"
                      "    if [ \"$argument\" = \"-encoders\" ]; then\n"
                      "        /usr/bin/ffmpeg \"$@\" | grep -v ' " +
                          encoder +
                          " '\n"
                          "        exit 0\n"
                          "    fi\n"
                          "done\n"
                          "exec /usr/bin/ffmpeg \"$@\"\n");
    // A file written as plain text has no execute permission, and a file named ffmpeg without it
    // is refused as not being a program. The permissions must therefore be set before openFiles.
    fs::permissions(script, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    f.window().openFiles({QString::fromStdString(script)});
    // QVERIFY returns from this helper only. When it fails, the test is marked as failed but the
    // calling test function still runs on from the line after its call.
    QVERIFY(f.alerts.find("Installation Complete!"));
    // The alerts of the installation are dropped here, so that a later find() or a look at the
    // shown alerts sees just what the test itself caused.
    f.alerts.shown.clear();
}

// Returns null both for a field that has no pop-up and for a title the pop-up does not list, so
// callers check the pointer first. The item stays owned by the pop-up's model. The cast holds as
// long as the panel fills its pop-ups through a QStandardItemModel.
QStandardItem* popUpItem(ui::MainWindow& window, Field field, const QString& title)
{
    QComboBox* popUp = window.advancedPanel().popUp(field);
    if (!popUp) return nullptr;
    auto* items = static_cast<QStandardItemModel*>(popUp->model());
    const int index = popUp->findText(title);
    return index < 0 ? nullptr : items->item(index);
}

} // namespace

// Qt Test runs the private slots in the order they are declared and pairs a slot with the one of
// the same name ending in _data. The class has no fields, so a test leaves nothing here for the
// next one.
class EngineCompatibilityTest : public QObject {
    Q_OBJECT

  private slots:
    void lackingEncoderDisablesItsChoices_data();
    void lackingEncoderDisablesItsChoices();
    void convertRefusesFormatWhoseEncoderIsMissing();
    void damagedFileShowsEngineWords();
    void alertDetailsReachTheMessageBox();
    void checkEngineFillsTableRowByRow();
};

// The two rows cover the two ways an encoder can be missed. Without libtheora the whole Format
// goes, so the last two columns stay empty and are not reached. Without libx264 the iPad Format
// stays, but its High Quality and the H.264 codec item are refused.
void EngineCompatibilityTest::lackingEncoderDisablesItsChoices_data()
{
    QTest::addColumn<QString>("encoder");
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("formatOffered");
    QTest::addColumn<QString>("refusedQuality");    // empty: both Qualities convert
    QTest::addColumn<QString>("refusedVideoCodec"); // empty: no codec item is refused
    QTest::newRow("no Theora encoder") << "libtheora"
                                       << "Theora" << false << ""
                                       << "";
    // The device Formats write MPEG-4 at Normal and H.264 at High.
    QTest::newRow("no H.264 encoder") << "libx264"
                                      << "iPad" << true << "High"
                                      << "H.264";
}

// The same QAction is looked at before and after the engine is replaced. It must be enabled with a
// tool tip that does not name the encoder first, and name it afterwards, which shows that the menu
// items are updated in place and not rebuilt.
void EngineCompatibilityTest::lackingEncoderDisablesItsChoices()
{
    QFETCH(QString, encoder);
    QFETCH(QString, format);
    QFETCH(bool, formatOffered);
    QFETCH(QString, refusedQuality);
    QFETCH(QString, refusedVideoCodec);

    WindowFixture f;
    f.launch();
    QAction* item = menuItem(f.window().formatMenu(), format);
    QVERIFY(item);
    QVERIFY(item->isEnabled());
    QVERIFY(!item->toolTip().contains(encoder));

    // Installing the lacking engine through the window updates the menus at once.
    installEngineWithout(f, encoder.toStdString());
    // The item's own menu (its family's submenu) shows tool tips.
    auto* itemMenu = qobject_cast<QMenu*>(item->associatedObjects().value(0));
    // A QMenu does not show the tool tips of its actions unless toolTipsVisible is set, so a
    // reason written into the tip would stay unseen without it.
    QVERIFY(itemMenu && itemMenu->toolTipsVisible());
    QCOMPARE(item->isEnabled(), formatOffered);
    QVERIFY2(item->toolTip().contains(encoder), qPrintable(item->toolTip()));
    QVERIFY(menuItem(f.window().formatMenu(), "MPEG-4")->isEnabled());
    // The Theora row ends here, since a Format that is not offered has no Qualities or codecs to
    // look at.
    if (!formatOffered) return;

    f.window().settingsModel().chooseFormat(format.toStdString());
    f.window().controller().chooseQuality("Normal");
    // With High as the refused Quality, Normal must be enabled and have a tip without the encoder,
    // while High must be disabled and name libx264. Checking both shows that the refusal does not
    // spread to the Quality that still converts.
    for (const QString& quality : {QStringLiteral("Normal"), QStringLiteral("High")}) {
        QAction* qualityItem = menuItem(f.window().qualityMenu(), quality);
        QCOMPARE(qualityItem->isEnabled(), quality != refusedQuality);
        QCOMPARE(qualityItem->toolTip().contains(encoder), quality == refusedQuality);
    }
    f.window().settingsModel().chooseFormat("MPEG-4");
    QStandardItem* codec = popUpItem(f.window(), Field::VideoCodec, refusedVideoCodec);
    QVERIFY(codec);
    QVERIFY(!codec->isEnabled());
    QVERIFY2(codec->toolTip().contains(encoder), qPrintable(codec->toolTip()));
    // MPEG-4 is here the title of a codec item, not the Format chosen a few lines above. Its empty
    // tool tip shows that a codec the engine can write carries no explanation.
    QStandardItem* other = popUpItem(f.window(), Field::VideoCodec, "MPEG-4");
    QVERIFY(other);
    QVERIFY(other->toolTip().isEmpty());
}

void EngineCompatibilityTest::convertRefusesFormatWhoseEncoderIsMissing()
{
    WindowFixture f;
    f.launch();
    installEngineWithout(f, "libtheora");
    f.window().openFiles({QString::fromStdString(f.clip("one.mov"))});
    // A settings document can still name it, though the menu does not offer it.
    f.window().settingsModel().chooseFormat("Theora");
    f.window().controller().chooseQuality("Normal");
    f.window().convertToolbar();
    // There is no waiting before this check: the refusal has to come within convertToolbar itself,
    // before a run begins. The empty videos folder at the end confirms that no output was started.
    QVERIFY(!f.window().controller().pleaseWait());
    const Alert* refusal = f.alerts.find("Conversion Engine incomplete...");
    QVERIFY(refusal);
    QVERIFY2(refusal->message.find("libtheora") != std::string::npos, refusal->message.c_str());
    QVERIFY(fs::is_empty(f.home().videos()));
}

void EngineCompatibilityTest::damagedFileShowsEngineWords()
{
    WindowFixture f;
    f.launch();
    const std::string broken = f.home().dir("sources") + "/broken.avi";
    writeText(broken, "this is not a video\n");
    // The broken file comes first, so the good one after it shows that a failure does not spoil
    // the next row. Row 0 must later explain itself in its tool tip and row 1 must have none.
    f.window().openFiles({QString::fromStdString(broken), QString::fromStdString(f.clip("good.mov"))});
    f.window().settingsModel().chooseFormat("MPEG-4");
    f.window().controller().chooseQuality("Normal");
    f.window().convertToolbar();
    QTRY_VERIFY_WITH_TIMEOUT(!f.window().controller().pleaseWait(), kPatienceMs);

    const Alert* alert = f.alerts.find("There were some errors...");
    QVERIFY(alert);
    QCOMPARE(alert->message, std::string{"One or more of your videos could not be converted. Please see the Help menu "
                                         "(Solving Problems) for more information."});
    const std::string words = "Invalid data found when processing input";
    // The alert's message is the same for any failure. The file's name and the engine's words are
    // looked for in the details, which the user can unfold.
    QVERIFY2(alert->details.find("broken.avi") != std::string::npos, alert->details.c_str());
    QVERIFY2(alert->details.find(words) != std::string::npos, alert->details.c_str());

    const auto& model = f.window().sourceModel();
    const QString failedTip = model.data(model.index(0), Qt::ToolTipRole).toString();
    QVERIFY2(failedTip.contains(QString::fromStdString(words)), qPrintable(failedTip));
    QVERIFY(model.data(model.index(1), Qt::ToolTipRole).isNull());
}

void EngineCompatibilityTest::alertDetailsReachTheMessageBox()
{
    ui::MessageBoxPresenter presenter;
    presenter.present({"There were some errors...", "message", {"OK"}, "broken.avi:\n  Invalid data\n"}, nullptr);
    // present() has to return while its box is still open, because the box is found as the active
    // modal widget. The click at the end closes it, so that no modal box is left over for the next
    // test.
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    QVERIFY(box);
    QCOMPARE(box->detailedText(), QString("broken.avi:\n  Invalid data\n"));
    box->buttons().front()->click();
}

void EngineCompatibilityTest::checkEngineFillsTableRowByRow()
{
    WindowFixture f;
    f.launch();
    installEngineWithout(f, "libtheora");
    f.window().showPreferences();
    auto* button = f.window().preferencesWindow().findChild<QPushButton*>("checkEngine");
    QVERIFY(button);
    QCOMPARE(button->text(), QString("Check Engine\u2026"));
    button->click();
    ui::EngineCheckDialog* dialog = f.window().preferencesWindow().engineCheckDialog();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    // The window stays live while the check converts: rows arrive one by one.
    QTRY_VERIFY_WITH_TIMEOUT(dialog->table().rowCount() > 0, kPatienceMs);
    // At least one row is in and the check still runs, which could not both hold if the table were
    // filled in one go at the end.
    QVERIFY(dialog->isRunning());
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->isRunning(), kPatienceMs);

    QTableWidget& table = dialog->table();
    // The numbers fit together: 70 rows are 2 for Theora, counted in the loop below, and 68 others
    // that must each say ok. The summary then reads 68 of 68, as refused rows are left out of the
    // total. A change to the table of Formats changes these numbers too.
    QCOMPARE(table.rowCount(), 70);
    QCOMPARE(table.horizontalHeaderItem(3)->text(), QString("Result"));
    int refused = 0;
    for (int row = 0; row < table.rowCount(); ++row) {
        const QString result = table.item(row, 3)->text();
        if (table.item(row, 0)->text() == "Theora") {
            QCOMPARE(result, QString("not offered: the engine lacks the encoder libtheora"));
            ++refused;
        } else {
            QVERIFY2(result == "ok", qPrintable(table.item(row, 0)->text() + ": " + result));
        }
    }
    QCOMPARE(refused, 2);
    QCOMPARE(dialog->summaryLabel().text(),
             QString("68 of 68 offered conversions passed; 2 not offered, since the engine lacks their encoders."));
    QVERIFY(dialog->engineLabel().text().startsWith("Conversion Engine: "));
}

// The macro supplies main() with a QApplication and runs the slots. The class with Q_OBJECT is
// defined in this source file, so the moc output has to be included after it.
QTEST_MAIN(EngineCompatibilityTest)
#include "engine_compatibility_test.moc"
