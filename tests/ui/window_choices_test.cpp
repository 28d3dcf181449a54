// What the window tells a person about their choices: the options a Format
// offers, what a field cannot take, what a change reset, and the prompts.
#include "ui_test_support.h"

#include "app/engine_installer.h"
#include "settings/conversion_settings.h"
#include "ui/advanced_panel.h"
#include "ui/check_box.h"
#include "ui/help_window.h"
#include "ui/source_table_model.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QPixmap>
#include <QLabel>
#include <QTest>

using namespace ondrel;
using namespace ondrel::test;

// Each test builds a window fixture of its own, so choices made in one are not carried into the
// next.
class WindowChoicesTest : public QObject {
    Q_OBJECT

  private slots:
    void twoPassStaysOffForTheModernFormats();
    void anotherFormatSaysWhichOptionsItReset();
    void trimEndSaysItIsALength();
    void aNumberAFieldCannotTakeIsMarkedAndKept();
    void escapeOnTheInstallPromptOpensNothing();
    void rowsListedBeforeTheEngineGetThumbnailsOnceItIsInstalled();
};

void WindowChoicesTest::twoPassStaysOffForTheModernFormats()
{
    WindowFixture f;
    f.launch();
    triggerMenuItem(f.window().formatMenu(), "HEVC (MP4)");
    triggerMenuItem(f.window().qualityMenu(), "Normal");
    f.window().advancedToolbar();
    ui::AdvancedPanel& panel = f.window().advancedPanel();
    QVERIFY(!panel.checkBox(Field::TwoPass)->isEnabled());
    // Picking the sound's codec runs the rules that turn the video controls on.
    QComboBox* audio = panel.popUp(Field::AudioCodec);
    // Setting the box's index from code does not emit activated, which reports a choice made by a
    // person, so the signal is sent by hand. Were "AAC" missing, findText would give -1 and the
    // next comparison would fail.
    emit audio->activated(audio->findText("AAC"));
    QCOMPARE(f.window().controller().settings().audioCodec, std::string{"AAC"});
    QVERIFY(!panel.checkBox(Field::TwoPass)->isEnabled());
    // Deinterlace being on proves that the rules really ran and enabled the video controls.
    // Without it, a Two Pass box that is still off would prove nothing.
    QVERIFY(panel.checkBox(Field::Deinterlace)->isEnabled());
}

void WindowChoicesTest::anotherFormatSaysWhichOptionsItReset()
{
    WindowFixture f;
    f.launch();
    triggerMenuItem(f.window().formatMenu(), "HEVC (MP4)");
    triggerMenuItem(f.window().qualityMenu(), "Normal");
    QVERIFY(!f.window().statusLabel().isVisible()); // nothing was set, nothing to tell
    f.window().advancedToolbar();
    ui::AdvancedPanel& panel = f.window().advancedPanel();
    panel.checkBox(Field::JoinVideos)->click();
    panel.textField(Field::VideoBitRate)->setText("2000");
    // setText does not count as finished editing, so the signal that hands the text to the
    // settings is sent by hand; the other tests with text fields do the same.
    emit panel.textField(Field::VideoBitRate)->editingFinished();
    QVERIFY(f.window().controller().settings().joinVideos);

    triggerMenuItem(f.window().formatMenu(), "MPEG-4");
    QVERIFY(!f.window().controller().settings().joinVideos);
    QVERIFY(f.window().statusLabel().isVisible());
    // The notice names the bit rate first although Join Videos was set first, so its order is not
    // the order in which the options were changed.
    QCOMPARE(f.window().statusLabel().text(), QString("MPEG-4 reset the Advanced options: Video Bit Rate, Join Videos."));
    // The next action takes the notice away.
    f.window().openFiles(qpaths({f.clip("clip.mov")}));
    // Looks for the word alone, since opening a file may put another message in the same place.
    QVERIFY(!f.window().statusLabel().text().contains("reset"));
}

void WindowChoicesTest::trimEndSaysItIsALength()
{
    WindowFixture f;
    ui::AdvancedPanel& panel = f.window().advancedPanel();
    for (Field field : {Field::TrimEndMin, Field::TrimEndSec})
        QVERIFY2(panel.textField(field)->toolTip().contains("from Trim Start"),
                 qPrintable(panel.textField(field)->toolTip()));
}

void WindowChoicesTest::aNumberAFieldCannotTakeIsMarkedAndKept()
{
    WindowFixture f;
    f.launch();
    f.window().openFiles(qpaths({f.clip("clip.mov")}));
    triggerMenuItem(f.window().formatMenu(), "MPEG-4");
    triggerMenuItem(f.window().qualityMenu(), "Normal");
    f.window().advancedToolbar();
    ui::AdvancedPanel& panel = f.window().advancedPanel();
    QLineEdit* height = panel.textField(Field::SizeHeight);
    auto* line = panel.findChild<QLabel*>("refusalLine");
    QVERIFY(line);
    const QString reason = "Height takes at most 16384 pixels.";
    // Eleven digits are more than a 32-bit number can hold, so this also covers text that cannot
    // be read into such a number, besides a height above 16384.
    height->setText("99999999999");
    emit height->editingFinished();
    // The person's text stays, marked, with the reason in one line; the settings keep nothing of it.
    QCOMPARE(height->text(), QString("99999999999"));
    QCOMPARE(height->toolTip(), reason);
    QVERIFY(line->isVisible());
    QCOMPARE(line->text(), reason);
    QVERIFY(f.window().controller().settings().sizeHeight.empty());
    // Convert says why it does not start.
    f.window().convertToolbar();
    // The run must not have begun. The alert's message needs only to start with the reason, which
    // leaves room for more text after it.
    QVERIFY(!f.window().controller().pleaseWait());
    const Alert* refused = f.alerts.last();
    QVERIFY(refused);
    QCOMPARE(refused->title, std::string{"Cannot convert..."});
    QVERIFY2(refused->message.starts_with(reason.toStdString()), refused->message.c_str());

    height->setText("360");
    emit height->editingFinished();
    // An accepted number gets its unit added, in the field and in the settings alike, and the
    // refusal line goes away.
    QCOMPARE(height->text(), QString("360 pixels"));
    QVERIFY(!line->isVisible());
    QCOMPARE(f.window().controller().settings().sizeHeight, std::string{"360 pixels"});

    // Another Format's reset takes a marked text away with the mark.
    height->setText("-640");
    emit height->editingFinished();
    QVERIFY(line->isVisible());
    triggerMenuItem(f.window().formatMenu(), "Matroska");
    QVERIFY(height->text().isEmpty());
    QVERIFY(!line->isVisible());

    // Reset takes it away too when the field held nothing before, though no value changes.
    height->setText("-640");
    emit height->editingFinished();
    QVERIFY(line->isVisible());
    // The settings held no height before the refused text and hold none now, so Reset changes no
    // value here. The field must therefore be cleared by Reset itself, not as the result of a
    // changed setting.
    panel.resetButton()->click();
    QVERIFY(height->text().isEmpty());
    QVERIFY(!line->isVisible());
    QVERIFY(panel.refusal().isEmpty());
}

void WindowChoicesTest::escapeOnTheInstallPromptOpensNothing()
{
    WindowFixture f{false};
    // The answer is queued before the launch, because the prompt comes up during it.
    f.alerts.answerNext("Not Now"); // what Escape and the close button mean
    f.launch();
    const Alert* prompt = f.alerts.find("Installation almost complete...");
    QVERIFY(prompt);
    QCOMPARE(prompt->buttons.back(), std::string{"Not Now"});
    // Dismissing the prompt stands for its last button, and the check above shows that this is
    // "Not Now". The two together make Escape a refusal.
    QCOMPARE(f.alerts.dismissButtons.front(), ui::AlertPresenter::kLastButton);
    QVERIFY(!f.window().helpWindow().isVisible());
}

void WindowChoicesTest::rowsListedBeforeTheEngineGetThumbnailsOnceItIsInstalled()
{
    WindowFixture f{false};
    f.alerts.answerNext("Not Now");
    f.launch();
    f.window().openFiles(qpaths({f.clip("clip.mov")}));
    const QModelIndex row = f.window().sourceModel().index(0);
    // The plain type icon has to be there before it is copied; otherwise the wait at the end would
    // be met by any first icon, not by a thumbnail replacing it.
    QTRY_VERIFY_WITH_TIMEOUT(f.window().sourceModel().hasIcon(QString::fromStdString(f.rows().front())), kPatienceMs);
    const QImage typeIcon = row.data(ui::SourceTableModel::IconRole).value<QPixmap>().toImage();
    f.alerts.answerNext("Install /usr/bin/ffmpeg");
    f.window().convertToolbar(); // the prompt again, this time with a yes
    QVERIFY(EngineInstaller::isPresent());
    // The file is not opened again: the same row has to get a new picture once the engine is
    // installed.
    QTRY_VERIFY_WITH_TIMEOUT(row.data(ui::SourceTableModel::IconRole).value<QPixmap>().toImage() != typeIcon,
                             kPatienceMs);
}

QTEST_MAIN(WindowChoicesTest)
#include "window_choices_test.moc"
