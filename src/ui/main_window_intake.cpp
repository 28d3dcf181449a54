/*
 * Takes files into the source list and keeps the window in step as rows are added, moved and
 * removed. Opened, dropped and panel-chosen files all go through takeIn, which tells an engine or
 * a settings document from plain sources. The delegate holds the list; a change to it has to be
 * followed by m_sourceModel->reload() and then a refresh of the count, drop zone or controls.
 * During a run files may be added if canAddDuringRun allows it, but rows are not removed or moved.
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
#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <map>

namespace ondrel::ui {

using namespace main_window_detail;

namespace {

QStringList addFilesFilter()
{
    QStringList patterns;
    for (auto extension : SourceIntake::acceptedExtensions())
        patterns << QStringLiteral("*.") + QString::fromLatin1(extension.data(), static_cast<int>(extension.size()));
    return {QStringLiteral("Videos and sounds (%1)").arg(patterns.join(' '))};
}

} // namespace

// --- The source list ---

void MainWindow::openFiles(const QStringList& paths)
{
    if (m_delegate.pleaseWait() && !m_delegate.canAddDuringRun()) {
        waitMethod();
        return;
    }
    takeIn(paths, static_cast<int>(IntakeSource::OpenedThroughApplication));
}

void MainWindow::dropFiles(const QStringList& paths)
{
    // A refused drop is ignored without a word, where openFiles and addToolbar call waitMethod.
    if (m_delegate.pleaseWait() && !m_delegate.canAddDuringRun()) return;
    takeIn(paths, static_cast<int>(IntakeSource::Drop));
}

void MainWindow::addToolbar()
{
    if (m_delegate.pleaseWait() && !m_delegate.canAddDuringRun()) {
        waitMethod();
        return;
    }
    ChooserRequest request{tr("Add Files"), tr("Add"), existingFolderOr(qs(m_delegate.outputFolder().panelDirectory())),
                           addFilesFilter()};
    m_services.chooser.openFiles(request, this, [window = QPointer{this}](const QStringList& chosen) {
        // A run may have started while the panel was open; it takes them only where it could have.
        if (!window || chosen.isEmpty()) return;
        if (window->m_delegate.pleaseWait() && !window->m_delegate.canAddDuringRun()) {
            window->waitMethod();
            return;
        }
        window->takeIn(chosen, static_cast<int>(IntakeSource::AddFilesPanel));
    });
}

// Acts on the first result that applies: an engine, then a settings document, then added sources;
// the first two return before the list is shown anew. source carries an IntakeSource as an int.
void MainWindow::takeIn(const QStringList& paths, int source)
{
    const auto from = static_cast<IntakeSource>(source);
    const bool running = m_delegate.pleaseWait();
    const IntakeResult result = SourceIntake::takeIn(m_delegate.sources(), fileNameBytes(paths), from);
    // The engine is not replaced under a running conversion.
    if (running && result.engineFile) {
        waitMethod();
        return;
    }
    if (result.engineFile) {
        // Any program of ours can hand Ondrel a file named ffmpeg; it runs only after a yes.
        const EngineOffer offer = EngineInstaller::offerToInstall(*result.engineFile);
        // The answer may come after this method has returned, so the path and canInstall are
        // copied. The install goes ahead on answer 0 with canInstall set; anything else leaves the
        // engine alone.
        showAlert(offer.alert, [window = QPointer{this}, engine = fileNameText(*result.engineFile),
                                canInstall = offer.canInstall](int answer) {
            if (!window || answer != 0 || !canInstall) return;
            // The engine is not replaced under a conversion started while the offer was up.
            if (window->m_delegate.pleaseWait()) {
                window->waitMethod();
                return;
            }
            window->installEngine(engine);
        });
        m_dropZone->setHighlighted(false);
        return;
    }
    if (result.settingsDocument) {
        applySettingsDocument(fileNameText(*result.settingsDocument));
        return;
    }
    if (result.panelDirectory) m_delegate.outputFolder().setPanelDirectory(*result.panelDirectory);
    // With nothing new, the end-of-run state and the icons are left as they were.
    if (result.added.empty()) return;
    clearEndOfRun();
    m_sourceModel->reload();
    m_addingFiles = true;
    // An empty path stands for no engine; installEngine asks for the images again once there is
    // one.
    m_iconMaker->setEnginePath(EngineInstaller::isPresent() ? AppPaths::enginePath() : std::string{});
    m_iconMaker->getImages(result.added);
    // Files added during a run join its queue as waiting rows, with the
    // choices made for them; options the panel cannot take leave them listed.
    if (running) {
        // An edit still open in a field is committed first, so that the check on the next line
        // takes it into account.
        m_advancedPanel->commitEditing();
        if (advancedFieldsTaken()) m_delegate.convertAddedFiles(result.added);
    }
    afterListChanged();
}

// listed is the row count from before the rows were added, and new rows are expected at the end.
// With 3 listed and 5 now, images are fetched for indexes 3 and 4; without growth nothing happens.
void MainWindow::showRowsListedSince(std::size_t listed)
{
    const auto paths = m_delegate.sources().paths();
    if (paths.size() <= listed) return;
    m_sourceModel->reload();
    m_iconMaker->setEnginePath(EngineInstaller::isPresent() ? AppPaths::enginePath() : std::string{});
    m_iconMaker->getImages({paths.begin() + static_cast<std::ptrdiff_t>(listed), paths.end()});
    afterListChanged();
}

void MainWindow::afterListChanged()
{
    if (m_dropZone->isVisible()) m_dropZone->fadeOut();
    setItemCount();
    refresh();
}

// The counterpart of afterListChanged for a list that has become empty: the drop zone comes back
// instead of fading out.
void MainWindow::listEmptied()
{
    m_dropZone->setHighlighted(false);
    m_dropZone->fadeIn();
    setItemCount();
    refresh();
}

void MainWindow::setItemCount()
{
    const std::string text = SourceIntake::itemCountText(m_delegate.sources().size());
    m_itemTotal->setText(qs(text));
    m_itemTotal->setVisible(!text.empty());
}

void MainWindow::removeToolbar()
{
    QList<int> rows;
    for (const QModelIndex& index : m_table->selectionModel()->selectedRows())
        rows << index.row();
    if (!rows.isEmpty()) {
        if (m_delegate.pleaseWait()) {
            waitMethod();
        } else {
            clearEndOfRun();
            // From the last, so the rows still to go keep their places.
            std::sort(rows.begin(), rows.end(), std::greater<>{});
            // Selected rows 1 and 3 go as 3, then 1; the other way round, removing 1 would shift
            // row 3 to index 2. The path is looked up by index, so the icon is forgotten before
            // its row goes.
            for (const int row : rows) {
                m_sourceModel->forgetIcon(qs(m_delegate.sources().at(static_cast<std::size_t>(row)).path));
                m_delegate.sources().removeAt(static_cast<std::size_t>(row));
            }
            m_sourceModel->reload();
            setItemCount();
        }
    }
    // Reached with nothing selected and during a run too; what is left in the list decides between
    // the empty and the filled look.
    if (m_delegate.sources().empty())
        listEmptied();
    else
        refresh();
}

void MainWindow::removeAll()
{
    if (m_delegate.pleaseWait()) return; // its controls are disabled during a run
    clearEndOfRun();
    m_delegate.sources().clear();
    // The model keeps icons and run results apart from the list, so both are cleared here, or they
    // would outlast the rows they belong to.
    m_sourceModel->clearIcons();
    m_sourceModel->forgetRunResults();
    m_sourceModel->reload();
    listEmptied();
}

void MainWindow::moveRow(int from, int gap)
{
    // A from outside the list is dropped here, while a negative gap is corrected: -1 becomes 0.
    // The upper end of gap is left to move.
    if (m_delegate.pleaseWait() || from < 0 || static_cast<std::size_t>(from) >= m_delegate.sources().size()) return;
    clearEndOfRun();
    m_delegate.sources().move({static_cast<std::size_t>(from)}, static_cast<std::size_t>(std::max(gap, 0)));
    m_sourceModel->reload();
    refresh();
}

} // namespace ondrel::ui
