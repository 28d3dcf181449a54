#include "ui/main_window.h"

#include "app/engine_installer.h"
#include "app/preferences.h"
#include "app/settings_files.h"
#include "app/source_intake.h"
#include "app/system_engine.h"
#include "core/job_journal.h"
#include "core/output_naming.h"
#include "external/app_paths.h"
#include "families/format_table.h"
#include "ui/advanced_panel.h"
#include "ui/alert_presenter.h"
#include "ui/desktop_notifier.h"
#include "ui/drop_zone_view.h"
#include "ui/file_chooser.h"
#include "ui/icon_maker.h"
#include "ui/info_panel.h"
#include "ui/preferences_window.h"
#include "ui/preview_panel.h"
#include "ui/qt_platform.h"
#include "ui/segmented_control.h"
#include "ui/source_row_delegate.h"
#include "ui/source_table_model.h"
#include "ui/source_table_view.h"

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
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <chrono>
#include <filesystem>

#ifndef ONDREL_WEBSITE
#define ONDREL_WEBSITE "https://ondrel.example.org"
#endif
#ifndef ONDREL_SUPPORT_EMAIL
#define ONDREL_SUPPORT_EMAIL "support@ondrel.example.org"
#endif

// The icon's resource lives in the static ui library, whose resources are
// only linked in when something names them.
static void initWindowResources()
{
    Q_INIT_RESOURCE(ondrel);
}

namespace ondrel::ui {
namespace {

constexpr auto kToolbarKey = "ToolbarItems";
constexpr auto kWindowStateKey = "MainWindowState";
constexpr auto kWindowGeometryKey = "MainWindowGeometry";

QString qs(const std::string& text)
{
    return QString::fromStdString(text);
}
std::string ss(const QString& text)
{
    return text.toStdString();
}

std::vector<std::string> toPaths(const QStringList& list)
{
    std::vector<std::string> paths;
    paths.reserve(static_cast<std::size_t>(list.size()));
    for (const auto& path : list)
        paths.push_back(ss(path));
    return paths;
}

QStringList addFilesFilter()
{
    QStringList patterns;
    for (auto extension : SourceIntake::acceptedExtensions())
        patterns << QStringLiteral("*.") + QString::fromLatin1(extension.data(), static_cast<int>(extension.size()));
    return {QStringLiteral("Videos and sounds (%1)").arg(patterns.join(' '))};
}

Alert selectVideoFirst(const char* button)
{
    return {"Select a video first...",
            std::string{"Please add a video first, then select the video and click the "} + button + " button.",
            {"OK"}};
}

} // namespace

const QStringList& MainWindow::toolbarItemIds()
{
    static const QStringList ids{"addFiles", "remove", "convert", "pause", "preview", "info", "advanced"};
    return ids;
}

MainWindow::MainWindow(WindowServices services, QWidget* parent)
    : QMainWindow(parent), m_services(services), m_delegate(services.platform, services.defaults)
{
    setWindowTitle(QStringLiteral("Ondrel"));
    initWindowResources();
    setWindowIcon(QIcon::fromTheme(QStringLiteral("ondrel"), QIcon{QStringLiteral(":/ondrel.svg")}));
    m_sourceModel = new SourceTableModel(m_delegate.sources(), this);
    m_iconMaker = std::make_unique<IconMaker>([this](std::vector<IconResult> icons, bool batchDone) {
        QMetaObject::invokeMethod(
            this,
            [this, icons = std::move(icons), batchDone] {
                m_sourceModel->addIcons(icons);
                if (batchDone) {
                    // resetWindow: the batch is done.
                    m_addingFiles = false;
                    refresh();
                }
            },
            Qt::QueuedConnection);
    });

    buildActions();
    buildCentre();
    buildMenus();
    buildToolbar();

    m_advancedPanel = new AdvancedPanel(settingsModel(), this);
    m_infoPanel = new InfoPanel(this);
    m_previewPanel = new PreviewPanel(this);
    m_advancedPanel->setAvailability(&m_availability);
    connect(m_advancedPanel, &AdvancedPanel::fadingOut, this, [this] { action("advanced")->setChecked(false); });
    connect(m_infoPanel, &InfoPanel::fadingOut, this, [this] { action("info")->setChecked(false); });
    connect(m_previewPanel, &PreviewPanel::closed, this, [this] { action("preview")->setChecked(false); });

    m_services.platform.setWindow(this);
    m_services.platform.setChangeHandler([this] { refresh(); });
    m_services.platform.setQuitHandler([this] {
        if (requestQuit()) QApplication::quit();
    });
    m_delegate.setRunEndedHandler([this](const RunReport& report) { runEnded(report); });
    m_delegate.setSimultaneous(Preferences{m_services.defaults}.simultaneousConversions());
    m_delegate.setStall({std::chrono::seconds{Preferences{m_services.defaults}.stallSeconds()}, false});
    settingsModel().setChangeHandler([this] { refreshSettingsControls(); });

    // Window set-up: the remembered settings come back when the user asked for it.
    m_delegate.restoreRememberedSettings();

    const QByteArray geometry =
        QByteArray::fromBase64(QByteArray::fromStdString(m_services.defaults.string(kWindowGeometryKey)));
    if (!geometry.isEmpty())
        restoreGeometry(geometry);
    else
        resize(560, 460);
    const QByteArray state =
        QByteArray::fromBase64(QByteArray::fromStdString(m_services.defaults.string(kWindowStateKey)));
    if (!state.isEmpty()) restoreState(state);
    refreshEngineAvailability();
    refreshSettingsControls();
    refresh();
}

MainWindow::~MainWindow()
{
    m_iconMaker.reset();
}

void MainWindow::buildActions()
{
    auto make = [this](const QString& id, const QString& text, const char* iconName, QStyle::StandardPixmap fallback,
                       auto slot) {
        auto* action =
            new QAction(QIcon::fromTheme(QString::fromLatin1(iconName), style()->standardIcon(fallback)), text, this);
        action->setObjectName(id);
        connect(action, &QAction::triggered, this, slot);
        m_actions.insert(id, action);
        return action;
    };
    make("addFiles", tr("Add Files"), "list-add", QStyle::SP_FileDialogNewFolder, [this] {
        addToolbar();
    })->setShortcut(QKeySequence::Open);
    make("remove", tr("Remove"), "list-remove", QStyle::SP_TrashIcon, [this] {
        removeToolbar();
    })->setShortcut(QKeySequence::Delete);
    make("removeAll", tr("Remove All"), "edit-clear-all", QStyle::SP_DialogResetButton, [this] { removeAll(); });
    make("convert", tr("Convert"), "media-playback-start", QStyle::SP_MediaPlay, [this] {
        convertToolbar();
    })->setShortcut(QKeySequence{Qt::CTRL | Qt::Key_Return});
    make("pause", tr("Pause"), "media-playback-pause", QStyle::SP_MediaPause, [this] { pauseToolbar(); });
    auto* preview =
        make("preview", tr("Preview"), "view-preview", QStyle::SP_FileDialogContentsView, [this] { previewRequest(); });
    preview->setData(kPreviewTag);
    preview->setCheckable(true);
    make("info", tr("Info"), "dialog-information", QStyle::SP_MessageBoxInformation, [this] {
        infoToolbar();
    })->setCheckable(true);
    make("advanced", tr("Advanced"), "preferences-system", QStyle::SP_FileDialogDetailedView, [this] {
        advancedToolbar();
    })->setCheckable(true);
    make("loadSettings", tr("Load Settings..."), "document-open", QStyle::SP_DialogOpenButton,
         [this] { loadSettings(); });
    make("saveSettings", tr("Save Settings..."), "document-save", QStyle::SP_DialogSaveButton, [this] {
        saveSettings();
    })->setShortcut(QKeySequence::Save);
    make("addEngine", tr("Add Conversion Engine..."), "list-add", QStyle::SP_FileIcon,
         [this] { addConversionEngine(); });
    make("updateEngine", tr("Update Conversion Engine..."), "system-software-update", QStyle::SP_BrowserReload,
         [this] { m_services.platform.openUrl(EngineInstaller::installationPage()); });
    make("destinationFolder", tr("Destination Folder..."), "folder", QStyle::SP_DirIcon,
         [this] { chooseDestinationFolder(); });
    make("sameFolder", tr("Same Folder as Source"), "folder-open", QStyle::SP_DirOpenIcon, [this] {
        chooseSameFolder();
    })->setCheckable(true);
    make("preferences", tr("Preferences..."), "preferences-desktop", QStyle::SP_FileDialogDetailedView, [this] {
        showPreferences();
    })->setShortcut(QKeySequence::Preferences);
    make("quit", tr("Quit Ondrel"), "application-exit", QStyle::SP_DialogCloseButton, [this] {
        if (requestQuit()) QApplication::quit();
    })->setShortcut(QKeySequence::Quit);
    make("showWindow", tr("Ondrel Window"), "window", QStyle::SP_TitleBarNormalButton, [this] {
        show();
        raise();
        activateWindow();
    });
    make("about", tr("About Ondrel"), "help-about", QStyle::SP_MessageBoxQuestion, [this] {
        QMessageBox::about(this, tr("About Ondrel"), tr("<b>Ondrel</b> %1").arg(QStringLiteral(ONDREL_VERSION)));
    });
    make("website", tr("Ondrel Website"), "applications-internet", QStyle::SP_ArrowForward,
         [this] { m_services.platform.openUrl(ONDREL_WEBSITE); });
    make("email", tr("Email Support"), "mail-message-new", QStyle::SP_ArrowForward,
         [this] { m_services.platform.openUrl(std::string{"mailto:"} + ONDREL_SUPPORT_EMAIL); });
    make("newsletter", tr("Newsletter"), "applications-internet", QStyle::SP_ArrowForward,
         [this] { m_services.platform.openUrl(std::string{ONDREL_WEBSITE} + "/newsletter"); });
}

void MainWindow::buildCentre()
{
    auto* centre = new QWidget(this);
    auto* column = new QVBoxLayout(centre);
    column->setContentsMargins(0, 6, 0, 4);
    column->setSpacing(4);

    m_segments = new SegmentedControl(centre);
    auto* segmentRow = new QHBoxLayout;
    segmentRow->addStretch();
    segmentRow->addWidget(m_segments);
    segmentRow->addStretch();
    column->addLayout(segmentRow);

    auto* listArea = new QWidget(centre);
    listArea->setObjectName("listArea");
    m_table = new SourceTableView(listArea);
    m_table->setModel(m_sourceModel);
    m_table->setItemDelegate(new SourceRowDelegate(m_table));
    m_table->setBusyCheck([this] { return m_delegate.pleaseWait(); });
    m_dropZone = new DropZoneView(listArea);
    listArea->installEventFilter(this);
    column->addWidget(listArea, 1);
    connect(m_table, &SourceTableView::filesDropped, this, &MainWindow::dropFiles);
    connect(m_table, &SourceTableView::rowMoved, this, &MainWindow::moveRow);
    connect(m_table, &SourceTableView::highlightChanged, m_dropZone, &DropZoneView::setHighlighted);
    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        // While the information panel is open it follows the selection.
        if (m_infoPanel->isShown() && selectedRow() >= 0) m_infoPanel->showFile(selectedRow(), m_delegate.sources());
    });

    auto* labels = new QHBoxLayout;
    labels->setContentsMargins(10, 0, 10, 0);
    m_timeRemaining = new QLabel(centre);
    m_timeRemaining->setObjectName("timeRemaining");
    m_itemTotal = new QLabel(centre);
    m_itemTotal->setObjectName("itemTotal");
    for (QLabel* label : {m_timeRemaining, m_itemTotal}) {
        label->setTextFormat(Qt::PlainText); // the status names files
        // The raised look of the labels under the list.
        label->setForegroundRole(QPalette::WindowText);
        QFont font = label->font();
        font.setPixelSize(11);
        label->setFont(font);
        QPalette colours = label->palette();
        colours.setColor(QPalette::WindowText, QColor{68, 68, 68});
        label->setPalette(colours);
    }
    labels->addWidget(m_timeRemaining);
    labels->addStretch();
    labels->addWidget(m_itemTotal);
    column->addLayout(labels);
    setCentralWidget(centre);
}

void MainWindow::buildMenus()
{
    m_formatMenu = new QMenu(tr("Format"), this);
    // Formats the engine cannot convert say why in their tool tips.
    m_formatMenu->setToolTipsVisible(true);
    FamilyKind previous = allFormats().front().family;
    for (const auto& entry : allFormats()) {
        if (entry.family != previous) m_formatMenu->addSeparator();
        previous = entry.family;
        const QString name = QString::fromLatin1(entry.name.data(), static_cast<int>(entry.name.size()));
        QAction* action = m_formatMenu->addAction(name);
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, [this, name] {
            // The menus are disabled during a run, so a choice here always applies.
            settingsModel().chooseFormat(ss(name));
        });
        m_formatActions.insert(name, action);
    }
    m_qualityMenu = new QMenu(tr("Quality"), this);
    m_qualityMenu->setToolTipsVisible(true);
    // An engine replaced behind the window's back is noticed before a choice is made.
    for (QMenu* menu : {m_formatMenu, m_qualityMenu})
        connect(menu, &QMenu::aboutToShow, this, [this] {
            refreshEngineAvailability();
            refreshSettingsControls();
        });
    for (const QString& name : {QStringLiteral("Normal"), QStringLiteral("High")}) {
        QAction* action = m_qualityMenu->addAction(name);
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, [this, name] {
            m_delegate.chooseQuality(ss(name));
            refreshSettingsControls();
        });
        m_qualityActions.insert(name, action);
    }
    m_destinationMenu = new QMenu(tr("Destination"), this);
    m_destinationMenu->addAction(action("destinationFolder"));
    m_destinationMenu->addAction(action("sameFolder"));
    m_segments->setMenu(0, m_formatMenu);
    m_segments->setMenu(1, m_qualityMenu);
    m_segments->setMenu(2, m_destinationMenu);
    m_segments->setLabel(2, tr("Destination"));

    QMenu* file = menuBar()->addMenu(tr("&File"));
    for (const char* id : {"addFiles", "remove", "removeAll"})
        file->addAction(action(id));
    file->addSeparator();
    file->addAction(action("loadSettings"));
    file->addAction(action("saveSettings"));
    file->addSeparator();
    file->addAction(action("quit"));
    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    edit->addAction(action("preferences"));
    QMenu* conversion = menuBar()->addMenu(tr("&Conversion"));
    for (const char* id : {"convert", "pause", "preview", "info", "advanced"})
        conversion->addAction(action(id));
    conversion->addSeparator();
    conversion->addMenu(m_formatMenu);
    conversion->addMenu(m_qualityMenu);
    conversion->addSeparator();
    conversion->addAction(action("destinationFolder"));
    conversion->addAction(action("sameFolder"));
    conversion->addSeparator();
    conversion->addAction(action("addEngine"));
    conversion->addAction(action("updateEngine"));
    QMenu* window = menuBar()->addMenu(tr("&Window"));
    window->addAction(action("showWindow"));
    QMenu* help = menuBar()->addMenu(tr("&Help"));
    for (const char* id : {"website", "email", "newsletter"})
        help->addAction(action(id));
    help->addSeparator();
    help->addAction(action("about"));
}

void MainWindow::buildToolbar()
{
    m_toolbar = addToolBar(tr("Toolbar"));
    m_toolbar->setObjectName("mainToolbar");
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolbar->setMovable(false);
    m_toolbar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_toolbar, &QToolBar::customContextMenuRequested, this,
            [this](const QPoint& pos) { showToolbarCustomisation(m_toolbar->mapToGlobal(pos)); });
    const std::string stored = m_services.defaults.string(kToolbarKey);
    QStringList ids = stored.empty() ? toolbarItemIds() : qs(stored).split(',', Qt::SkipEmptyParts);
    applyToolbarItems(ids);
}

void MainWindow::applyToolbarItems(const QStringList& ids)
{
    m_toolbar->clear();
    for (const QString& id : ids) {
        if (id == QLatin1String("|"))
            m_toolbar->addSeparator();
        else if (QAction* item = action(id); item && toolbarItemIds().contains(id))
            m_toolbar->addAction(item);
    }
}

void MainWindow::showToolbarCustomisation(const QPoint& globalPos)
{
    // A menu of the items with a check for each shown one; the choice is
    // remembered like the rest of the window.
    QMenu menu{this};
    QStringList shown;
    for (QAction* item : m_toolbar->actions())
        if (!item->objectName().isEmpty()) shown << item->objectName();
    for (const QString& id : toolbarItemIds()) {
        QAction* entry = menu.addAction(action(id)->text());
        entry->setCheckable(true);
        entry->setChecked(shown.contains(id));
        entry->setData(id);
    }
    menu.addSeparator();
    QAction* reset = menu.addAction(tr("Restore Default Items"));
    QAction* chosen = menu.exec(globalPos);
    if (!chosen) return;
    QStringList ids;
    if (chosen == reset) {
        ids = toolbarItemIds();
    } else {
        for (const QString& id : toolbarItemIds()) {
            const bool on = id == chosen->data().toString() ? chosen->isChecked() : shown.contains(id);
            if (on) ids << id;
        }
    }
    applyToolbarItems(ids);
    m_services.defaults.setString(kToolbarKey, ss(ids.join(',')));
}

void MainWindow::finishLaunching()
{
    m_services.defaults.sync();
    if (const auto notice = m_delegate.outputFolder().launch()) showAlert(*notice);
    updateDestinationToolTip();
    if (!m_delegate.sources().empty()) afterListChanged();
    launchEngineCheck();
    offerInterruptedJobs();
    refresh();
}

void MainWindow::offerInterruptedJobs()
{
    for (Job& job : m_delegate.recoverInterruptedJobs()) {
        const int left = static_cast<int>(std::max(job.files.size(), job.request.items.size())) -
                         job.count(FileState::Converted) - job.count(FileState::PassedOver) -
                         job.count(FileState::Failed);
        if (left <= 0) continue;
        const std::string files = left == 1 ? "1 file" : std::to_string(left) + " files";
        const int answer =
            showAlert({"Resume the interrupted conversion?",
                       "Ondrel was interrupted before it finished converting to " + job.request.settings.format +
                           " (started " + job.createdAt + "). " + files + " of the list still " +
                           (left == 1 ? "waits" : "wait") + " to be converted under the names planned for them.",
                       {"Resume", "Later", "Discard"}});
        if (answer == 0) {
            m_delegate.resumeJob(std::move(job));
        } else if (answer == 2) {
            job.status = JobStatus::Stopped;
            m_delegate.journal().save(job);
        }
    }
}

void MainWindow::pauseToolbar()
{
    if (!m_delegate.window().converting) return;
    if (m_delegate.isPaused())
        m_delegate.resumeConversions();
    else
        m_delegate.pauseConversions();
    refresh();
}

void MainWindow::stopFromOutside()
{
    // The session or the terminal is ending: the conversions stop as they
    // would for a Stop, and are kept to be offered again at the next start.
    m_delegate.killConversion(true);
    m_quitting = true;
    willTerminate();
    auto* waiting = new QTimer(this);
    const auto started = std::chrono::steady_clock::now();
    connect(waiting, &QTimer::timeout, this, [this, started] {
        if (m_delegate.isRunning() && std::chrono::steady_clock::now() - started < std::chrono::seconds{3}) return;
        QApplication::quit();
    });
    waiting->start(20);
}

int MainWindow::showAlert(const Alert& alert)
{
    return m_services.alerts.present(alert, this);
}

void MainWindow::waitMethod()
{
    showAlert(OndrelAppDelegate::waitAlert());
}

int MainWindow::selectedRow() const
{
    const QModelIndex current = m_table->selectionModel()->currentIndex();
    if (!current.isValid() || !m_table->selectionModel()->isSelected(current)) return -1;
    return current.row();
}

void MainWindow::selectRow(int row)
{
    if (row < 0 || row >= m_sourceModel->rowCount()) {
        m_table->selectionModel()->clear();
        return;
    }
    m_table->selectionModel()->setCurrentIndex(m_sourceModel->index(row), QItemSelectionModel::ClearAndSelect);
}

// --- The source list ---

void MainWindow::openFiles(const QStringList& paths)
{
    if (m_delegate.pleaseWait()) {
        waitMethod();
        return;
    }
    takeIn(paths, static_cast<int>(IntakeSource::OpenedThroughApplication));
}

void MainWindow::dropFiles(const QStringList& paths)
{
    if (m_delegate.pleaseWait()) return;
    takeIn(paths, static_cast<int>(IntakeSource::Drop));
}

void MainWindow::addToolbar()
{
    if (m_delegate.pleaseWait()) {
        waitMethod();
        return;
    }
    ChooserRequest request{tr("Add Files"), tr("Add"), qs(m_delegate.outputFolder().panelDirectory()),
                           addFilesFilter()};
    const QStringList chosen = m_services.chooser.openFiles(request, this);
    if (!chosen.isEmpty()) takeIn(chosen, static_cast<int>(IntakeSource::AddFilesPanel));
}

void MainWindow::takeIn(const QStringList& paths, int source)
{
    const auto from = static_cast<IntakeSource>(source);
    const IntakeResult result = SourceIntake::takeIn(m_delegate.sources(), toPaths(paths), from);
    if (result.engineFile) {
        // Any program of ours can hand Ondrel a file named ffmpeg; it runs only after a yes.
        const EngineOffer offer = EngineInstaller::offerToInstall(*result.engineFile);
        if (showAlert(offer.alert) == 0 && offer.canInstall) installEngine(qs(*result.engineFile));
        m_dropZone->setHighlighted(false);
        return;
    }
    if (result.settingsDocument) {
        applySettingsDocument(qs(*result.settingsDocument));
        return;
    }
    if (result.panelDirectory) m_delegate.outputFolder().setPanelDirectory(*result.panelDirectory);
    if (result.added.empty()) return;
    m_sourceModel->reload();
    m_addingFiles = true;
    m_iconMaker->setEnginePath(EngineInstaller::isPresent() ? AppPaths::enginePath() : std::string{});
    m_iconMaker->getImages(result.added);
    afterListChanged();
}

void MainWindow::afterListChanged()
{
    if (m_dropZone->isVisible()) m_dropZone->fadeOut();
    setItemCount();
    refresh();
}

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
    const int row = selectedRow();
    if (row >= 0) {
        if (m_delegate.pleaseWait()) {
            waitMethod();
        } else {
            m_sourceModel->forgetIcon(qs(m_delegate.sources().at(static_cast<std::size_t>(row)).path));
            m_delegate.sources().removeAt(static_cast<std::size_t>(row));
            m_sourceModel->reload();
            setItemCount();
        }
    }
    if (m_delegate.sources().empty())
        listEmptied();
    else
        refresh();
}

void MainWindow::removeAll()
{
    if (m_delegate.pleaseWait()) return; // its controls are disabled during a run
    m_delegate.sources().clear();
    m_sourceModel->clearIcons();
    m_sourceModel->reload();
    listEmptied();
}

void MainWindow::moveRow(int from, int gap)
{
    if (m_delegate.pleaseWait() || from < 0 || static_cast<std::size_t>(from) >= m_delegate.sources().size()) return;
    m_delegate.sources().move({static_cast<std::size_t>(from)}, static_cast<std::size_t>(std::max(gap, 0)));
    m_sourceModel->reload();
}

// --- Converting ---

bool MainWindow::ensureEngine()
{
    if (EngineInstaller::isPresent()) return true;
    const auto system = SystemEngine::find();
    const int answer = showAlert(SystemEngine::firstInstallationPrompt(system));
    if (answer == SystemEngine::kUseSystemEngineButton && system)
        installEngine(qs(*system));
    else
        m_services.platform.openUrl(EngineInstaller::installationPage());
    return false;
}

void MainWindow::launchEngineCheck()
{
    switch (EngineInstaller::launchCheck()) {
    case EnginePrompt::FirstInstallation:
        ensureEngine();
        break;
    case EnginePrompt::Update:
        if (showAlert(EngineInstaller::updatePanel()) == 0)
            m_services.platform.openUrl(EngineInstaller::installationPage());
        break;
    case EnginePrompt::None:
        break;
    }
}

void MainWindow::convertToolbar()
{
    // Ends an edit in progress, so its field's canonical text is what converts.
    m_advancedPanel->commitEditing();
    if (!m_delegate.window().converting && !ensureEngine()) return;
    m_delegate.convertToolbar(ConvertSender::ConvertButton);
    refresh();
}

void MainWindow::previewRequest()
{
    action("preview")->setChecked(m_previewPanel->isVisible());
    if (m_previewPanel->isVisible()) return;
    m_advancedPanel->commitEditing();
    if (!m_delegate.pleaseWait() && selectedRow() >= 0 && !ensureEngine()) return;
    m_delegate.convertToolbar(ConvertSender::PreviewButton, selectedRow());
    refresh();
}

void MainWindow::runEnded(const RunReport& report)
{
    if (!report.previewPath.empty()) {
        const QString source = report.files.empty() ? QString{} : qs(report.files.front().source);
        m_previewPanel->showFile(qs(report.previewPath), QFileInfo{source}.fileName());
        action("preview")->setChecked(true);
    }
    refresh();
}

void MainWindow::infoToolbar()
{
    const int row = selectedRow();
    if (!m_infoPanel->isShown()) {
        if (row < 0) {
            action("info")->setChecked(false);
            showAlert(selectVideoFirst("Info"));
            return;
        }
        action("info")->setChecked(true);
        m_infoPanel->showFile(row, m_delegate.sources());
    } else if (row != m_infoPanel->shownRow() && row >= 0) {
        action("info")->setChecked(true);
        m_infoPanel->showFile(row, m_delegate.sources());
    } else {
        m_infoPanel->fadeOut();
    }
}

void MainWindow::advancedToolbar()
{
    if (m_advancedPanel->isShown()) {
        m_advancedPanel->fadeOut();
        return;
    }
    if (const auto refusal = settingsModel().advancedPanelCheck()) {
        action("advanced")->setChecked(false);
        showAlert({refusal->title, refusal->message, {"OK"}});
        return;
    }
    action("advanced")->setChecked(true);
    m_advancedPanel->fadeIn();
}

// --- Output folder ---

void MainWindow::updateDestinationToolTip()
{
    m_segments->setSegmentToolTip(2, qs(m_delegate.outputFolder().toolTip()));
    action("sameFolder")->setChecked(m_delegate.outputFolder().sameFolder());
}

void MainWindow::chooseDestinationFolder()
{
    if (m_delegate.pleaseWait()) {
        waitMethod();
        return;
    }
    ChooserRequest request{
        tr("Choose a Destination Folder:"), tr("Choose"), qs(m_delegate.outputFolder().outputDirectory()), {}};
    const QString folder = m_services.chooser.chooseFolder(request, this);
    if (folder.isEmpty()) {
        updateDestinationToolTip();
        return;
    }
    if (const auto refused = m_delegate.outputFolder().chooseDestinationFolder(ss(folder))) showAlert(*refused);
    updateDestinationToolTip();
}

void MainWindow::chooseSameFolder()
{
    if (m_delegate.pleaseWait()) {
        waitMethod();
        updateDestinationToolTip();
        return;
    }
    m_delegate.outputFolder().chooseSameFolder();
    updateDestinationToolTip();
}

// --- Engine ---

void MainWindow::installEngine(const QString& path)
{
    const InstallResult result = EngineInstaller::install(ss(path));
    refreshEngineAvailability();
    refreshSettingsControls();
    showAlert(result.alert);
}

void MainWindow::addConversionEngine()
{
    ChooserRequest request{
        tr("Please select a Conversion Engine to Add:"), tr("Choose"), qs(AppPaths::downloadsFolder()), {}};
    while (true) {
        const QString chosen = m_services.chooser.openFile(request, this);
        if (chosen.isEmpty()) return;
        const QFileInfo info{chosen};
        if (info.isFile() && info.isExecutable() && info.fileName() == QLatin1String("ffmpeg")) {
            installEngine(chosen);
            return;
        }
    }
}

// --- Settings documents ---

void MainWindow::applySettingsDocument(const QString& path)
{
    m_delegate.loadSettingsFile(ss(path));
    refreshSettingsControls();
}

void MainWindow::saveSettings()
{
    SettingsFiles::ensureFolder();
    ChooserRequest request{
        tr("Save Settings:"), tr("Save"), qs(SettingsFiles::folder()), {tr("Ondrel Settings (*.ondr)")}};
    QString path = m_services.chooser.saveFile(request, QStringLiteral("ondr"), this);
    if (path.isEmpty()) return;
    if (!path.endsWith(QLatin1String(".ondr"))) path += QLatin1String(".ondr");
    if (!m_delegate.saveSettingsFile(ss(path)))
        showAlert({"Cannot save settings...", "The settings could not be written to " + ss(path) + ".", {"OK"}});
}

void MainWindow::loadSettings()
{
    ChooserRequest request{
        tr("Load Settings:"), tr("Open"), qs(SettingsFiles::folder()), {tr("Ondrel Settings (*.ondr)")}};
    const QString path = m_services.chooser.openFile(request, this);
    if (!path.isEmpty()) applySettingsDocument(path);
}

// --- Preferences and quitting ---

PreferencesWindow& MainWindow::preferencesWindow()
{
    if (!m_preferences) {
        m_preferences = new PreferencesWindow(m_services.defaults, m_services.notifier, this);
        connect(m_preferences, &PreferencesWindow::simultaneousChanged, this,
                [this](int files) { m_delegate.setSimultaneous(files); });
        connect(m_preferences, &PreferencesWindow::stallChanged, this, [this](int seconds) {
            m_delegate.setStall({std::chrono::seconds{seconds}, false});
        });
    }
    return *m_preferences;
}

void MainWindow::showPreferences()
{
    preferencesWindow().showTheWindow();
}

bool MainWindow::requestQuit()
{
    if (m_quitting) return true;
    if (m_delegate.pleaseWait()) {
        const int answer = showAlert({"Conversion in Progress!",
                                      "Are you sure you want to quit before your conversion is finished?",
                                      {"OK", "Cancel"}});
        if (answer != 0) return false;
        m_delegate.killConversion();
    }
    m_quitting = true;
    willTerminate();
    return true;
}

void MainWindow::willTerminate()
{
    m_delegate.rememberSettings();
    m_services.defaults.setString(kWindowGeometryKey, saveGeometry().toBase64().toStdString());
    m_services.defaults.setString(kWindowStateKey, saveState().toBase64().toStdString());
    m_services.defaults.sync();
    m_previewPanel->stop();
    m_delegate.removePreview();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (requestQuit()) {
        event->accept();
        QApplication::quit();
    } else {
        event->ignore();
    }
}

// --- Showing state ---

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && watched->objectName() == QLatin1String("listArea")) {
        auto* area = static_cast<QWidget*>(watched);
        m_table->setGeometry(area->rect());
        m_dropZone->setGeometry(area->rect());
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::refresh()
{
    const WindowModel& window = m_delegate.window();
    const bool frozen = m_delegate.pleaseWait();
    if (m_addingFiles && !frozen) {
        m_timeRemaining->setText(tr("Adding files..."));
        m_timeRemaining->setVisible(true);
    } else {
        m_timeRemaining->setText(qs(window.timeRemaining));
        m_timeRemaining->setVisible(window.timeRemainingVisible);
    }
    QAction* convert = action("convert");
    convert->setText(qs(window.convertLabel()));
    QAction* pause = action("pause");
    pause->setEnabled(window.converting);
    pause->setText(m_delegate.isPaused() ? tr("Resume") : tr("Pause"));
    pause->setIcon(
        QIcon::fromTheme(m_delegate.isPaused() ? "media-playback-start" : "media-playback-pause",
                         style()->standardIcon(m_delegate.isPaused() ? QStyle::SP_MediaPlay : QStyle::SP_MediaPause)));
    convert->setIcon(
        QIcon::fromTheme(window.converting ? "media-playback-stop" : "media-playback-start",
                         style()->standardIcon(window.converting ? QStyle::SP_MediaStop : QStyle::SP_MediaPlay)));
    const bool hasRows = !m_delegate.sources().empty();
    action("remove")->setEnabled(hasRows && settingsModel().listEditingEnabled());
    action("removeAll")->setEnabled(hasRows && settingsModel().listEditingEnabled());
    action("addFiles")->setEnabled(settingsModel().listEditingEnabled());
    setWindowTitle(window.badge.empty() ? QStringLiteral("Ondrel")
                                        : QStringLiteral("Ondrel (%1)").arg(qs(window.badge)));
    m_services.notifier.setLauncherCount(qs(window.badge));
    m_sourceModel->progressChanged();
    m_table->viewport()->update();
}

void MainWindow::refreshEngineAvailability()
{
    m_availability = MenuAvailability{EngineIdentityCache::of(AppPaths::enginePath())};
}

void MainWindow::refreshSettingsControls()
{
    const ConversionSettings& values = settingsModel().values();
    m_segments->setLabel(0, qs(values.format));
    m_segments->setLabel(1, qs(values.quality));
    for (auto it = m_formatActions.begin(); it != m_formatActions.end(); ++it) {
        const std::string format = ss(it.key());
        it.value()->setChecked(settingsModel().isFormatChecked(format));
        it.value()->setEnabled(settingsModel().isEnabled("format") && m_availability.formatOffered(format));
        it.value()->setToolTip(qs(m_availability.formatReason(format)));
    }
    for (auto it = m_qualityActions.begin(); it != m_qualityActions.end(); ++it) {
        const std::string refusal = m_availability.qualityRefusal(values, ss(it.key()));
        it.value()->setChecked(settingsModel().isQualityChecked(ss(it.key())));
        it.value()->setEnabled(settingsModel().isEnabled("quality") && refusal.empty());
        it.value()->setToolTip(qs(refusal));
    }
    m_advancedPanel->refresh();
    refresh();
}

} // namespace ondrel::ui
