// The preview panel against the desktop's real media backend. The same cases
// run a second time with the backend's plugins hidden (see CMakeLists.txt):
// the window must start, list and convert as ever, and a preview must go to
// the default viewer with one line saying why.
#include "ui_test_support.h"

#include "ui/preview_panel.h"

#include <QAction>
#include <QDesktopServices>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QUrl>
#include <fstream>

using namespace ondrel;
using namespace ondrel::test;

namespace {

bool backendHidden()
{
    return qEnvironmentVariableIsSet("GST_PLUGIN_SYSTEM_PATH_1_0") &&
           qEnvironmentVariable("GST_PLUGIN_SYSTEM_PATH_1_0").isEmpty();
}

} // namespace

// Stands in for the desktop's default viewer.
class ViewerRecorder final : public QObject {
    Q_OBJECT
  public:
    QList<QUrl> opened;
  public slots:
    void openFile(const QUrl& url) { opened << url; }
};

class PreviewPanelTest : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void windowConvertsAndPreviews_data();
    void windowConvertsAndPreviews();
    void unreadablePreviewGoesToTheViewer();

  private:
    ViewerRecorder m_viewer;
};

void PreviewPanelTest::init()
{
    m_viewer.opened.clear();
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_viewer, "openFile");
}

void PreviewPanelTest::cleanup()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

void PreviewPanelTest::windowConvertsAndPreviews_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("extension");
    QTest::newRow("video") << "MPEG-4"
                           << "mp4";
    QTest::newRow("MPEG program stream") << "MPEG-2"
                                         << "mpg";
    QTest::newRow("sound") << "MP3"
                           << "mp3";
}

void PreviewPanelTest::windowConvertsAndPreviews()
{
    QFETCH(QString, format);
    QFETCH(QString, extension);
    WindowFixture f;
    f.launch();
    const std::string source = f.clip("holiday.mov", {.seconds = 2.0});
    f.window().openFiles(qpaths({source}));
    QCOMPARE(f.rows().size(), std::size_t{1});
    triggerMenuItem(f.window().formatMenu(), format);
    triggerMenuItem(f.window().qualityMenu(), QStringLiteral("Normal"));
    f.window().convertToolbar();
    QTRY_VERIFY_WITH_TIMEOUT(!f.window().controller().pleaseWait(), kPatienceMs);
    // Thumbnails still on their way keep "Adding files..." in the status until they arrive.
    QTRY_COMPARE_WITH_TIMEOUT(f.window().statusLabel().text(), QString("All files finished!"), kPatienceMs);
    QVERIFY(probeMedia(f.home().videos() + "/holiday." + extension.toStdString()).ok);

    f.window().selectRow(0);
    f.window().action("preview")->trigger();
    auto& panel = f.window().previewPanel();
    QTRY_VERIFY_WITH_TIMEOUT(panel.isVisible(), kPatienceMs);
    QCOMPARE(panel.windowTitle(), QString("Preview of holiday.mov"));
    QVERIFY(panel.previewString().endsWith("/ODPreview." + extension));
    const QUrl previewUrl = QUrl::fromLocalFile(panel.previewString());
    if (backendHidden()) {
        QTRY_COMPARE_WITH_TIMEOUT(m_viewer.opened, QList<QUrl>{previewUrl}, kPatienceMs);
        QVERIFY(!panel.isPlayingHere());
        QVERIFY2(panel.message().startsWith("This preview cannot be played here ("), qPrintable(panel.message()));
        QVERIFY(panel.message().endsWith("so it was opened in your default viewer."));
        QVERIFY(!panel.message().contains('\n'));
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(panel.isPlayingHere() || !m_viewer.opened.isEmpty(), kPatienceMs);
        // A machine so loaded that the backend shows no first picture within the
        // check's few seconds gets the viewer instead, and is told why.
        if (!panel.isPlayingHere() && panel.message().contains("did not open the file in time")) {
            QCOMPARE(m_viewer.opened, QList<QUrl>{previewUrl});
            qWarning("the media backend was too slow here to play the preview in the panel");
        } else {
            QVERIFY2(panel.isPlayingHere(), qPrintable(panel.message()));
            QVERIFY(m_viewer.opened.isEmpty());
            QCOMPARE(panel.message(), QString("holiday.mov"));
        }
    }
    f.window().willTerminate();
}

void PreviewPanelTest::unreadablePreviewGoesToTheViewer()
{
    // A file the backend cannot read at all: in the window this would be a
    // preview of a codec the desktop lacks.
    TempHome home;
    const std::string path = home.dir("t") + "/ODPreview.mp4";
    std::ofstream{path} << "not a movie";
    ui::PreviewPanel panel{nullptr};
    panel.showFile(QString::fromStdString(path), QStringLiteral("broken.mov"));
    QTRY_VERIFY_WITH_TIMEOUT(!m_viewer.opened.isEmpty(), kPatienceMs);
    QCOMPARE(m_viewer.opened.front(), QUrl::fromLocalFile(QString::fromStdString(path)));
    QVERIFY(!panel.isPlayingHere());
    QVERIFY2(panel.message().startsWith("This preview cannot be played here ("), qPrintable(panel.message()));
}

QTEST_MAIN(PreviewPanelTest)
#include "preview_panel_test.moc"
