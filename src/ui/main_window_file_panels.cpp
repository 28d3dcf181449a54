/*
 * Handles what is chosen through file panels: the output folder, a conversion engine and settings
 * documents. A panel answers through a callback that may come later, so the callback holds a
 * QPointer to the window and does nothing once the window is gone. The output folder itself is
 * kept by the delegate, and the label, tool tip and check are read back from it after a choice.
 * installEngine and applySettingsDocument also serve takeIn, when such a file arrives among the
 * sources.
 */
#include "ui/main_window.h"

#include "app/engine_installer.h"
#include "app/folders.h"
#include "app/formats.h"
#include "app/preferences.h"
#include "app/settings_files.h"
#include "app/source_intake.h"
#include "app/system_engine.h"
#include "ui/advanced_panel.h"
#include "ui/alert_presenter.h"
#include "ui/desktop_notifier.h"
#include "ui/drop_zone_view.h"
#include "ui/file_chooser.h"
#include "ui/file_names.h"
#include "ui/glyph_icon.h"
#include "ui/help_window.h"
#include "ui/icon_maker.h"
#include "ui/info_panel.h"
#include "ui/main_window_internal.h"
#include "ui/preferences_window.h"
#include "ui/preview_panel.h"
#include "ui/qt_platform.h"
#include "ui/queue_window.h"
#include "ui/segmented_control.h"
#include "ui/source_row_delegate.h"
#include "ui/source_table_model.h"
#include "ui/source_table_view.h"
#include "ui/web_links.h"
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <array>
#include <chrono>
#include <filesystem>
#include <map>

namespace ondrel::ui {

using namespace main_window_detail;

// --- Output folder ---

QString MainWindow::destinationLabel()
{
    // The label is the last part of the path: "/data/Videos" gives "Videos". For "/" that part is
    // empty, so the whole path is shown instead.
    if (m_delegate.outputFolder().sameFolder()) return tr("Same as Source");
    const QString folder = qs(m_delegate.outputFolder().outputDirectory());
    const QString name = QFileInfo{folder}.fileName();
    return name.isEmpty() ? folder : name;
}

// Reads the tool tip, label and check back from the output folder, so it is right after a refusal
// as well as after a change. setChecked does not emit triggered, so chooseSameFolder is not called
// again from here.
void MainWindow::updateDestinationToolTip()
{
    m_segments->setSegmentToolTip(2, qs(m_delegate.outputFolder().toolTip()));
    m_segments->setLabel(2, destinationLabel());
    action("sameFolder")->setChecked(m_delegate.outputFolder().sameFolder());
}

void MainWindow::chooseDestinationFolder()
{
    if (m_delegate.pleaseWait()) {
        waitMethod();
        return;
    }
    ChooserRequest request{tr("Choose a Destination Folder:"),
                           tr("Choose"),
                           existingFolderOr(qs(m_delegate.outputFolder().outputDirectory())),
                           {}};
    m_services.chooser.chooseFolder(request, this, [window = QPointer{this}](const QString& folder) {
        if (!window) return;
        // A run may have started while the panel was open: the destination is its own.
        if (!folder.isEmpty() && window->m_delegate.pleaseWait()) {
            window->waitMethod();
        } else if (!folder.isEmpty()) {
            if (const auto refused = window->m_delegate.outputFolder().chooseDestinationFolder(ss(folder)))
                window->showAlert(*refused);
        }
        // Runs after a cancel or a refusal too, and shows what the output folder really holds.
        window->updateDestinationToolTip();
    });
}

void MainWindow::chooseSameFolder()
{
    if (m_delegate.pleaseWait()) {
        waitMethod();
        // The click has already changed the check, so it is put back even though the folder was
        // left alone.
        updateDestinationToolTip();
        return;
    }
    m_delegate.outputFolder().chooseSameFolder();
    updateDestinationToolTip();
}

// --- Engine ---

void MainWindow::installEngine(const QString& path)
{
    // Must be read before the install, or a first engine could not be told from a replaced one. On
    // a replacement the images are not asked for again.
    const bool hadEngine = EngineInstaller::isPresent();
    const InstallResult result = EngineInstaller::install(fileNameBytes(path));
    refreshEngineAvailability();
    refreshSettingsControls();
    // Rows listed while there was no engine got their type's icon: now they can have thumbnails.
    if (!hadEngine && EngineInstaller::isPresent() && !m_delegate.sources().empty()) {
        m_iconMaker->setEnginePath(AppPaths::enginePath());
        m_iconMaker->getImages(m_delegate.sources().paths());
    }
    showAlert(result.alert);
}

void MainWindow::addConversionEngine()
{
    ChooserRequest request{tr("Please select a Conversion Engine to Add:"),
                           tr("Choose"),
                           existingFolderOr(qs(AppPaths::downloadsFolder())),
                           {}};
    m_services.chooser.openFile(request, this, [window = QPointer{this}](const QString& chosen) {
        if (!window || chosen.isEmpty()) return;
        // The name has to be exactly "ffmpeg", on an executable regular file: a folder of that
        // name or a file called "ffmpeg.zip" opens the panel again.
        const QFileInfo info{chosen};
        // Anything but an engine asks again, until one is chosen or the panel cancelled.
        if (info.isFile() && info.isExecutable() && info.fileName() == QLatin1String("ffmpeg"))
            window->installEngine(chosen);
        else
            window->addConversionEngine();
    });
}

// --- Settings documents ---

void MainWindow::applySettingsDocument(const QString& path)
{
    // The load comes first, so that the controls are refreshed with the new values.
    m_delegate.loadSettingsFile(fileNameBytes(path));
    refreshSettingsControls();
}

void MainWindow::saveSettings()
{
    // The panel starts in this folder, so it is created first; loadSettings creates nothing and
    // passes the folder through existingFolderOr instead.
    SettingsFiles::ensureFolder();
    ChooserRequest request{
        tr("Save Settings:"), tr("Save"), qs(SettingsFiles::folder()), {tr("Ondrel Settings (*.ondr)")}};
    m_services.chooser.saveFile(
        request, QStringLiteral("ondr"), this, [window = QPointer{this}](const QString& chosen) {
            if (!window || chosen.isEmpty()) return;
            QString path = chosen;
            // "mine" becomes "mine.ondr", while "mine.ondr" stays as it is. The alert below names
            // the path with the ending added.
            if (!path.endsWith(QLatin1String(".ondr"))) path += QLatin1String(".ondr");
            if (!window->m_delegate.saveSettingsFile(fileNameBytes(path)))
                window->showAlert(
                    {"Cannot save settings...", "The settings could not be written to " + ss(path) + ".", {"OK"}});
        });
}

void MainWindow::loadSettings()
{
    ChooserRequest request{tr("Load Settings:"),
                           tr("Open"),
                           existingFolderOr(qs(SettingsFiles::folder())),
                           {tr("Ondrel Settings (*.ondr)")}};
    m_services.chooser.openFile(request, this, [window = QPointer{this}](const QString& path) {
        if (window && !path.isEmpty()) window->applySettingsDocument(path);
    });
}

} // namespace ondrel::ui
