// What the window tells a person about their choices: the options a Format
// offers, what a field cannot take, what a change reset, and the prompts.
#include "ui_test_support.h"

#include "settings/conversion_settings.h"
#include "ui/advanced_panel.h"
#include "ui/check_box.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QTest>

using namespace ondrel;
using namespace ondrel::test;

class WindowChoicesTest : public QObject {
    Q_OBJECT

  private slots:
    void twoPassStaysOffForTheModernFormats();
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

QTEST_MAIN(WindowChoicesTest)
#include "window_choices_test.moc"
