// What the window tells a person about their choices: the options a Format
// offers, what a field cannot take, what a change reset, and the prompts.
#include "ui_test_support.h"

#include "settings/conversion_settings.h"
#include "ui/advanced_panel.h"
#include "ui/check_box.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QLabel>
#include <QTest>

using namespace ondrel;
using namespace ondrel::test;

class WindowChoicesTest : public QObject {
    Q_OBJECT

  private slots:
    void twoPassStaysOffForTheModernFormats();
    void anotherFormatSaysWhichOptionsItReset();
    void trimEndSaysItIsALength();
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
    emit audio->activated(audio->findText("AAC"));
    QCOMPARE(f.window().controller().settings().audioCodec, std::string{"AAC"});
    QVERIFY(!panel.checkBox(Field::TwoPass)->isEnabled());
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
    emit panel.textField(Field::VideoBitRate)->editingFinished();
    QVERIFY(f.window().controller().settings().joinVideos);

    triggerMenuItem(f.window().formatMenu(), "MPEG-4");
    QVERIFY(!f.window().controller().settings().joinVideos);
    QVERIFY(f.window().statusLabel().isVisible());
    QCOMPARE(f.window().statusLabel().text(), QString("MPEG-4 reset the Advanced options: Video Bit Rate, Join Videos."));
    // The next action takes the notice away.
    f.window().openFiles(qpaths({f.clip("clip.mov")}));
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

QTEST_MAIN(WindowChoicesTest)
#include "window_choices_test.moc"
