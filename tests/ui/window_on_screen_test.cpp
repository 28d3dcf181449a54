// Where the window, its panels and dialogs open on a desktop-sized screen:
// beside the main window, wholly on screen, clear of the status line; and an
// error alert's details wide enough to read the engine's lines.
#include "ui_test_support.h"

#include "ui/advanced_panel.h"
#include "ui/help_window.h"
#include "ui/info_panel.h"
#include "ui/preferences_window.h"
#include "ui/preview_panel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace ondrel;
using namespace ondrel::test;

namespace {

// The global rectangle of the labels under the list.
QRect statusLine(ui::MainWindow& window)
{
    QWidget& list = window.listArea();
    QWidget* centre = window.centralWidget();
    const QPoint top = list.mapTo(centre, QPoint{0, list.height()});
    return {centre->mapToGlobal(top), centre->mapToGlobal(QPoint{centre->width() - 1, centre->height() - 1})};
}

void chooseFormat(ui::MainWindow& window)
{
    menuItem(window.formatMenu(), "MPEG-4")->trigger();
    menuItem(window.qualityMenu(), "Normal")->trigger();
}

QRect availableScreen()
{
    return QApplication::primaryScreen()->availableGeometry();
}

} // namespace

class WindowOnScreenTest : public QObject {
    Q_OBJECT

  private slots:
    void screenIsDesktopSized() { QCOMPARE(availableScreen().size(), QSize(1920, 1080)); }

    void panelsOpenBesideTheWindow()
    {
        WindowFixture f;
        f.launch();
        f.window().setGeometry(400, 250, 560, 460);
        chooseFormat(f.window());
        f.window().openFiles({QString::fromStdString(f.clip("beside.mov"))});
        f.window().selectRow(0);
        f.window().advancedToolbar();
        QSignalSpy shown{&f.window().infoPanel(), &ui::InfoPanel::valuesShown};
        f.window().infoToolbar();
        QVERIFY(shown.wait(kPatienceMs));
        const QRect main = f.window().frameGeometry();
        const QRect advanced = f.window().advancedPanel().frameGeometry();
        const QRect info = f.window().infoPanel().frameGeometry();
        for (const QRect& panel : {advanced, info}) {
            QVERIFY(availableScreen().contains(panel));
            QVERIFY(!panel.intersects(main));
        }
        QVERIFY(advanced.left() > main.right()); // Advanced on the right,
        QVERIFY(info.right() < main.left());     // Info on the left
        QVERIFY(!advanced.intersects(info));
    }

    void windowStepsAsideForAPanelWithNoRoomBesideIt()
    {
        WindowFixture f;
        f.launch();
        // 692 pixels on the left and 660 on the right: the Advanced panel is wider than either.
        f.window().setGeometry(700, 250, 560, 460);
        const int top = f.window().frameGeometry().top();
        chooseFormat(f.window());
        f.window().advancedToolbar();
        const QRect main = f.window().frameGeometry();
        const QRect advanced = f.window().advancedPanel().frameGeometry();
        QVERIFY(availableScreen().contains(main));
        QVERIFY(availableScreen().contains(advanced));
        QVERIFY2(!advanced.intersects(main), qPrintable(QString("Advanced at %1, %2 wide; the window at %3")
                                                            .arg(advanced.x())
                                                            .arg(advanced.width())
                                                            .arg(main.x())));
        QCOMPARE(main.top(), top); // only sideways
    }

    void advancedPanelOpensClearOfThePreferences()
    {
        WindowFixture f;
        f.launch();
        f.window().setGeometry(100, 250, 560, 460);
        f.window().showPreferences();
        chooseFormat(f.window());
        f.window().advancedToolbar();
        const QRect main = f.window().frameGeometry();
        const QRect preferences = f.window().preferencesWindow().frameGeometry();
        const QRect advanced = f.window().advancedPanel().frameGeometry();
        QVERIFY(availableScreen().contains(advanced));
        QVERIFY(!advanced.intersects(main));
        QVERIFY2(!advanced.intersects(preferences),
                 qPrintable(QString("Advanced at %1,%2, Preferences at %3,%4 %5x%6")
                                .arg(advanced.x())
                                .arg(advanced.y())
                                .arg(preferences.x())
                                .arg(preferences.y())
                                .arg(preferences.width())
                                .arg(preferences.height())));
    }

    void previewOpensClearOfTheInfoPanel()
    {
        WindowFixture f;
        f.launch();
        f.window().setGeometry(700, 250, 560, 460);
        triggerMenuItem(f.window().formatMenu(), "MP3");
        triggerMenuItem(f.window().qualityMenu(), "Normal");
        f.window().openFiles({QString::fromStdString(f.clip("song.mov"))});
        f.window().selectRow(0);
        QSignalSpy shown{&f.window().infoPanel(), &ui::InfoPanel::valuesShown};
        f.window().infoToolbar();
        QVERIFY(shown.wait(kPatienceMs));
        f.window().action("preview")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(f.window().previewPanel().isVisible(), kPatienceMs);
        const QRect main = f.window().frameGeometry();
        const QRect info = f.window().infoPanel().frameGeometry();
        const QRect preview = f.window().previewPanel().frameGeometry();
        QVERIFY(availableScreen().contains(preview));
        QVERIFY(!preview.intersects(main));
        QVERIFY(!preview.intersects(info));
        f.window().willTerminate();
    }

    void advancedPanelKeepsClearOfTheStatusLine_data()
    {
        QTest::addColumn<QRect>("window");
        QTest::newRow("as large as the screen") << QRect{0, 0, 1920, 1080};
        QTest::newRow("the lower half of the screen, full width") << QRect{0, 480, 1920, 600};
        QTest::newRow("at the right edge") << QRect{1500, 300, 420, 500};
    }

    void advancedPanelKeepsClearOfTheStatusLine()
    {
        QFETCH(QRect, window);
        WindowFixture f;
        f.launch();
        f.window().setGeometry(window);
        QApplication::processEvents();
        chooseFormat(f.window());
        f.window().advancedToolbar();
        const QRect panel = f.window().advancedPanel().frameGeometry();
        QVERIFY(availableScreen().contains(panel));
        QVERIFY2(!panel.intersects(statusLine(f.window())),
                 qPrintable(QString("panel at %1,%2").arg(panel.x()).arg(panel.y())));
    }

    void preferencesAndHelpOpenBesideTheWindow()
    {
        WindowFixture f;
        f.launch();
        f.window().setGeometry(300, 200, 560, 460);
        f.window().showPreferences();
        f.window().showHelp();
        const QRect main = f.window().frameGeometry();
        for (QWidget* window : {static_cast<QWidget*>(&f.window().preferencesWindow()),
                                static_cast<QWidget*>(&f.window().helpWindow())}) {
            QVERIFY(window->isVisible());
            QVERIFY(availableScreen().contains(window->frameGeometry()));
            QVERIFY(!window->frameGeometry().intersects(main));
        }
    }

    void toolbarShowsEveryItemAtALargerFont_data()
    {
        QTest::addColumn<qreal>("points");
        QTest::addColumn<bool>("grownWhileOpen");
        QTest::newRow("14 pt from the start") << qreal{14} << false;
        QTest::newRow("twice the size, grown while the window is open") << qreal{20} << true;
    }

    void toolbarShowsEveryItemAtALargerFont()
    {
        QFETCH(qreal, points);
        QFETCH(bool, grownWhileOpen);
        const QFont saved = QApplication::font();
        QFont larger = saved;
        larger.setPointSizeF(points);
        if (!grownWhileOpen) QApplication::setFont(larger);
        {
            WindowFixture f;
            f.launch();
            if (grownWhileOpen) QApplication::setFont(larger);
            QApplication::processEvents();
            QToolBar& bar = f.window().toolbar();
            for (QAction* item : bar.actions()) {
                if (item->isSeparator()) continue;
                const QWidget* button = bar.widgetForAction(item);
                QVERIFY2(button && button->isVisible(), qPrintable(item->text()));
            }
            const auto* overflow = bar.findChild<QToolButton*>("qt_toolbar_ext_button");
            QVERIFY(!overflow || !overflow->isVisible());
            QVERIFY(availableScreen().contains(f.window().frameGeometry()));
        }
        QApplication::setFont(saved);
    }

    void infoPanelReachesItsLastSectionAtAnyFont_data()
    {
        QTest::addColumn<qreal>("points");
        QTest::newRow("the desktop's font: every row in view") << qreal{0};
        QTest::newRow("32 pt, taller than the screen: the rows scroll") << qreal{32};
    }

    void infoPanelReachesItsLastSectionAtAnyFont()
    {
        QFETCH(qreal, points);
        const QFont saved = QApplication::font();
        if (points > 0) {
            QFont larger = saved;
            larger.setPointSizeF(points);
            QApplication::setFont(larger);
        }
        {
            WindowFixture f;
            f.launch();
            f.window().openFiles({QString::fromStdString(f.clip("subtitled.mkv", {.subtitles = true}))});
            f.window().selectRow(0);
            auto& panel = f.window().infoPanel();
            QSignalSpy shown{&panel, &ui::InfoPanel::valuesShown};
            f.window().infoToolbar();
            QVERIFY(shown.wait(kPatienceMs));
            QApplication::processEvents();
            QVERIFY(availableScreen().contains(panel.frameGeometry()));
            auto* scroll = panel.findChild<QScrollArea*>();
            QVERIFY(scroll);
            QCOMPARE(scroll->verticalScrollBar()->isVisible(), points > 0);
            auto* streams = panel.findChild<QLabel*>("Subtitles/Streams");
            QCOMPARE(streams->text(), QString("UTF-8"));
            scroll->ensureWidgetVisible(streams);
            const QRect shownAt{streams->mapTo(&panel, QPoint{0, 0}), streams->size()};
            QVERIFY2(panel.rect().contains(shownAt),
                     qPrintable(QString("at %1,%2 in a panel of %3x%4")
                                    .arg(shownAt.x())
                                    .arg(shownAt.y())
                                    .arg(panel.width())
                                    .arg(panel.height())));
        }
        QApplication::setFont(saved);
    }

    void alertsShowTheirWholeTitleOverTheirWindow()
    {
        QWidget window;
        window.setGeometry(600, 300, 640, 480);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QString title = QStringLiteral("Conversion Engine incomplete...");
        int boxWidth = 0;
        QPoint centre;
        bool answered = false;
        const AlertAnswerer answer{[&](QMessageBox& box) {
            boxWidth = box.width();
            centre = box.frameGeometry().center();
            box.buttons().front()->click();
        }};
        ui::MessageBoxPresenter presenter;
        presenter.present({title.toStdString(), "Short.", {"OK"}}, &window, [&answered](int) { answered = true; });
        QTRY_VERIFY_WITH_TIMEOUT(answered, kPatienceMs);
        QFont bold = QApplication::font();
        bold.setBold(true);
        // The window manager's title bar puts an icon and three buttons beside the title.
        QVERIFY2(boxWidth >= QFontMetrics{bold}.horizontalAdvance(title) + 100, qPrintable(QString::number(boxWidth)));
        QVERIFY2(window.frameGeometry().contains(centre), qPrintable(QString("%1,%2").arg(centre.x()).arg(centre.y())));
    }

    void errorDetailsAreWideEnoughToRead()
    {
        const std::string line =
            "[mp4 @ 0x55d0c0a0] Could not find tag for codec pcm_s16le in stream #1, codec not currently supported "
            "in container";
        int detailsWidth = 0;
        bool wraps = true;
        bool answered = false;
        const AlertAnswerer answer{[&](QMessageBox& box) {
            for (QAbstractButton* button : box.findChildren<QAbstractButton*>())
                if (button->text().startsWith("Show Details")) button->click();
            if (auto* details = box.findChild<QTextEdit*>()) {
                detailsWidth = details->width();
                wraps = details->lineWrapMode() != QTextEdit::NoWrap;
            }
            box.buttons().front()->click();
        }};
        ui::MessageBoxPresenter presenter;
        presenter.present({"There were some errors...",
                           "One or more of your videos could not be converted.",
                           {"OK"},
                           "clip.mov:\n  " + line + "\n"},
                          nullptr, [&answered](int) { answered = true; });
        QTRY_VERIFY_WITH_TIMEOUT(answered, kPatienceMs);
        QVERIFY2(detailsWidth >= ui::MessageBoxPresenter::kDetailsWidth, qPrintable(QString::number(detailsWidth)));
        QVERIFY(!wraps);
    }
};

int main(int argc, char** argv)
{
    // A 1920 by 1080 screen instead of the offscreen platform's small one.
    const std::string config =
        (std::filesystem::temp_directory_path() / ("ondrel-screen-" + std::to_string(getpid()) + ".json")).string();
    std::ofstream{config} << R"({"screens": [{"name": "desk", "x": 0, "y": 0, "width": 1920, "height": 1080}]})";
    qputenv("QT_QPA_PLATFORM", QByteArray{"offscreen:configfile="} + config.c_str());
    int status = 0;
    {
        QApplication app{argc, argv};
        WindowOnScreenTest test;
        status = QTest::qExec(&test, argc, argv);
    }
    std::filesystem::remove(config);
    return status;
}

#include "window_on_screen_test.moc"
