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
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <array>
#include <chrono>
#include <filesystem>
#include <map>

// The icon's resource lives in the static ui library, whose resources are
// only linked in when something names them.
static void initWindowResources()
{
    Q_INIT_RESOURCE(ondrel);
}

namespace ondrel::ui {
using namespace main_window_detail;

namespace {

constexpr auto kWindowStateKey = "MainWindowState";
constexpr auto kWindowGeometryKey = "MainWindowGeometry";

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
    m_iconMaker = std::make_unique<IconMaker>([this](std::vector<IconResult> icons, bool allDone) {
        QMetaObject::invokeMethod(
            this,
            [this, icons = std::move(icons), allDone] {
                m_sourceModel->addIcons(icons);
                m_table->viewport()->update();
                if (allDone) {
                    // resetWindow: the batch is done.
                    m_addingFiles = false;
                    refresh();
                }
            },
            Qt::QueuedConnection);
    });
    m_sourceModel->setIconWanted([this](const QString& path) { m_iconMaker->prefer(path.toStdString()); });

    buildActions();
    buildCentre();
    buildMenus();
    buildToolbar();

    m_advancedPanel = new AdvancedPanel(settingsModel(), this);
    m_infoPanel = new InfoPanel(this);
    m_previewPanel = new PreviewPanel(this);
    m_advancedPanel->setAvailability(&m_availability);
    m_advancedPanel->setPlacement([this](FadingPanel& panel) { placePanel(panel, WindowPlacement::Side::Right); });
    m_infoPanel->setPlacement([this](FadingPanel& panel) { placePanel(panel, WindowPlacement::Side::Left); });
    connect(m_advancedPanel, &AdvancedPanel::fadingOut, this, [this] { action("advanced")->setChecked(false); });
    connect(m_advancedPanel, &AdvancedPanel::optionChanged, this, [this](Field field) { optionChanged(field); });
    connect(m_advancedPanel, &AdvancedPanel::optionsReset, this, [this] { optionChanged(std::nullopt); });
    connect(m_infoPanel, &InfoPanel::fadingOut, this, [this] { action("info")->setChecked(false); });
    connect(m_previewPanel, &PreviewPanel::closed, this, [this] { action("preview")->setChecked(false); });
    connect(m_previewPanel, &PreviewPanel::previewWanted, this, &MainWindow::makePreview);

    m_services.platform.setWindow(this);
    m_services.platform.setChangeHandler([this] { refresh(); });
    m_services.platform.setQuitHandler([this] { quitOndrel(); });
    m_delegate.setRunEndedHandler([this](const RunReport& report) { runEnded(report); });
    m_delegate.setSimultaneous(Preferences{m_services.defaults}.simultaneousConversions());
    m_delegate.setStall({std::chrono::seconds{Preferences{m_services.defaults}.stallSeconds()}, false});
    settingsModel().setChangeHandler([this] { refreshSettingsControls(); });

    // Window set-up: the remembered settings come back when the user asked for it.
    m_delegate.restoreRememberedSettings();

    restoreWindowGeometry();
    refreshEngineAvailability();
    refreshSettingsControls();
    refresh();
}

MainWindow::~MainWindow()
{
    // Child widgets outlive the controller, a member. A field of the
    // Advanced panel still being edited is taken as it loses focus, so the
    // panels close while the window is whole; then the Advanced panel, which
    // edits the controller's settings, goes, and nothing calls back into a
    // window being taken apart.
    closePanelsNow();
    settingsModel().setChangeHandler({});
    m_services.platform.setChangeHandler({});
    delete m_advancedPanel;
    m_advancedPanel = nullptr;
    // It hears of the controller's queue.
    delete m_queue;
    m_queue = nullptr;
    m_iconMaker.reset();
}

void MainWindow::restoreWindowGeometry()
{
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    const QByteArray geometry =
        QByteArray::fromBase64(QByteArray::fromStdString(m_services.defaults.string(kWindowGeometryKey)));
    if (geometry.isEmpty() || !restoreGeometry(geometry)) resize(560, 460);
    const QByteArray state =
        QByteArray::fromBase64(QByteArray::fromStdString(m_services.defaults.string(kWindowStateKey)));
    if (!state.isEmpty()) restoreState(state);
    fitWidthToToolbar();
    // A size saved on another screen or at another scale may not fit this
    // one: brought back within it, and never below the size that shows the list.
    resize(size().expandedTo(minimumSize()));
    WindowPlacement::keepOnScreen(*this);
}

void MainWindow::fitWidthToToolbar()
{
    // The toolbar's labels grow with the font: the window stays wide enough
    // for every item to show rather than fall into the toolbar's overflow
    // menu, as far as the screen allows.
    int wanted = std::max(kMinimumWidth, m_toolbar->sizeHint().width());
    if (const QScreen* shownOn = screen()) wanted = std::min(wanted, shownOn->availableGeometry().width());
    setMinimumWidth(wanted);
}

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (m_toolbar && (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)) fitWidthToToolbar();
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

    m_listArea = new QWidget(centre);
    m_listArea->setObjectName("listArea");
    m_table = new SourceTableView(m_listArea);
    m_table->setModel(m_sourceModel);
    m_table->setItemDelegate(new SourceRowDelegate(m_table));
    m_table->setBusyCheck([this] { return m_delegate.pleaseWait(); });
    m_dropZone = new DropZoneView(m_listArea);
    m_listArea->installEventFilter(this);
    column->addWidget(m_listArea, 1);
    connect(m_table, &SourceTableView::filesDropped, this, &MainWindow::dropFiles);
    connect(m_table, &SourceTableView::rowMoved, this, &MainWindow::moveRow);
    connect(m_table, &SourceTableView::highlightChanged, m_dropZone, &DropZoneView::setHighlighted);
    // While the information or preview panel is open it follows the selection, made by
    // a click (the selection changes after the current row then) or by keys.
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &MainWindow::panelsFollowSelection);
    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &MainWindow::panelsFollowSelection);
    setTabOrder(m_segments, m_table);
    m_table->setFocus();

    auto* labels = new QHBoxLayout;
    labels->setContentsMargins(10, 0, 10, 0);
    m_timeRemaining = new QLabel(centre);
    m_timeRemaining->setObjectName("timeRemaining");
    // A long status is cut at the window's edge rather than widening the window.
    m_timeRemaining->setMinimumWidth(1);
    m_itemTotal = new QLabel(centre);
    m_itemTotal->setObjectName("itemTotal");
    for (QLabel* label : {m_timeRemaining, m_itemTotal}) {
        label->setTextFormat(Qt::PlainText); // the status names files
        // In the palette's own text colour, which reads on light and dark themes.
        QFont font = label->font();
        font.setPixelSize(11);
        label->setFont(font);
    }
    m_showInFolder = new QPushButton(tr("Show in Folder"), centre);
    m_showInFolder->setObjectName("showInFolder");
    m_showInFolder->setFlat(true);
    m_showInFolder->setFont(m_timeRemaining->font());
    m_showInFolder->setToolTip(tr("Shows the converted files in your file manager"));
    m_showInFolder->hide();
    connect(m_showInFolder, &QPushButton::clicked, this, &MainWindow::showInFolder);
    labels->addWidget(m_timeRemaining, 1);
    labels->addWidget(m_showInFolder);
    labels->addWidget(m_itemTotal);
    column->addLayout(labels);
    setCentralWidget(centre);
}

void MainWindow::finishLaunching()
{
    m_services.defaults.sync();
    if (const auto notice = m_delegate.outputFolder().launch()) showAlert(*notice);
    updateDestinationToolTip();
    if (!m_delegate.sources().empty()) afterListChanged();
    launchEngineCheck();
    offerInterruptedJobs();
    // Jobs handed to a cluster ran on there while Ondrel was away.
    const std::size_t listed = m_delegate.sources().size();
    m_delegate.followClusterJobs();
    showRowsListedSince(listed);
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
        // Escape and the close button put the question off: only the button
        // that says so gives the job up.
        constexpr int kLater = 1;
        const Alert question{
            "Resume the interrupted conversion?",
            "Ondrel was interrupted before it finished converting to " + job.request.settings.format + " (started " +
                job.createdAt + "). " + files + " of the list still " + (left == 1 ? "waits" : "wait") +
                " to be converted under the names planned for them.",
            {"Resume", "Later", "Discard"}};
        m_services.alerts.present(
            question, this, kLater, [window = QPointer{this}, job = std::make_shared<Job>(std::move(job))](int answer) {
                if (!window) return;
                if (answer == 0) {
                    const std::size_t listed = window->m_delegate.sources().size();
                    window->m_delegate.resumeJob(std::move(*job));
                    window->showRowsListedSince(listed);
                    window->refresh();
                } else if (answer == 2) {
                    window->m_delegate.discardJob(std::move(*job));
                }
            });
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

void MainWindow::showAlert(const Alert& alert, std::function<void(int)> answered)
{
    m_services.alerts.present(alert, this, std::move(answered));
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

// --- Converting ---

bool MainWindow::ensureEngine()
{
    if (EngineInstaller::isPresent()) return true;
    const auto system = SystemEngine::find();
    // Escape and the close button mean "Not Now": only the button that says
    // so installs anything, or opens the page explaining the installation.
    m_services.alerts.present(SystemEngine::firstInstallationPrompt(system), this,
                              [window = QPointer{this}, system](int answer) {
                                  if (!window) return;
                                  if (answer == SystemEngine::kUseSystemEngineButton && system)
                                      window->installEngine(fileNameText(*system));
                                  else if (answer == SystemEngine::kContinueButton)
                                      window->openInstallationPage();
                              });
    return false;
}

void MainWindow::openInstallationPage()
{
    const std::string page = EngineInstaller::installationPage();
    if (WebLinks::isPlaceholder(qs(page)))
        showHelp(QString::fromLatin1(HelpWindow::kEngineSection));
    else
        m_services.platform.openUrl(page);
}

void MainWindow::launchEngineCheck()
{
    switch (EngineInstaller::launchCheck()) {
    case EnginePrompt::FirstInstallation:
        ensureEngine();
        break;
    case EnginePrompt::Update:
        showAlert(EngineInstaller::updatePanel(), [window = QPointer{this}](int answer) {
            if (window && answer == 0) window->openInstallationPage();
        });
        break;
    case EnginePrompt::None:
        break;
    }
}

void MainWindow::convertToolbar()
{
    // Ends an edit in progress, so its field's canonical text is what converts.
    m_advancedPanel->commitEditing();
    if (!m_delegate.window().converting && !advancedFieldsTaken()) return;
    if (!m_delegate.window().converting && !ensureEngine()) return;
    if (!m_delegate.window().converting) clearEndOfRun();
    m_delegate.convertToolbar(ConvertSender::ConvertButton);
    refresh();
}

bool MainWindow::advancedFieldsTaken()
{
    const QString refusal = m_advancedPanel->refusal();
    if (refusal.isEmpty()) return true;
    // The field shows what it cannot take: the panel is where to fix it.
    if (!m_advancedPanel->isShown()) advancedToolbar();
    showAlert({"Cannot convert...", ss(refusal) + " Correct the field in the Advanced panel, or clear it.", {"OK"}});
    return false;
}

QString MainWindow::selectedSource()
{
    const int row = selectedRow();
    if (row < 0 || static_cast<std::size_t>(row) >= m_delegate.sources().size()) return {};
    return fileNameText(m_delegate.sources().at(static_cast<std::size_t>(row)).path);
}

void MainWindow::previewRequest()
{
    action("preview")->setChecked(m_previewPanel->isVisible());
    // A second request while the panel shows the selected row's preview changes nothing;
    // where the panel offers one for the row, it is made.
    if (m_previewPanel->isVisible() && !m_previewPanel->previewString().isEmpty() &&
        m_previewPanel->sourcePath() == selectedSource())
        return;
    makePreview();
}

void MainWindow::makePreview()
{
    m_advancedPanel->commitEditing();
    if (!m_delegate.pleaseWait() && !advancedFieldsTaken()) {
        action("preview")->setChecked(false);
        return;
    }
    if (!m_delegate.pleaseWait() && selectedRow() >= 0 && !ensureEngine()) return;
    if (!m_delegate.pleaseWait()) clearEndOfRun();
    m_delegate.convertToolbar(ConvertSender::PreviewButton, selectedRow());
    const std::vector<const Job*> jobs = m_delegate.liveJobs();
    if (m_previewPanel->isVisible() &&
        std::any_of(jobs.begin(), jobs.end(), [](const Job* job) { return job->kind == JobKind::Preview; }))
        m_previewPanel->previewStarted();
    refresh();
}

void MainWindow::runEnded(const RunReport& report)
{
    // A preview may end while a conversion runs beside it, and the other way round.
    const bool preview = report.preview;
    if (preview && !report.previewPath.empty()) {
        m_previewSource = report.files.empty() ? std::string{} : report.files.front().source;
        if (!m_previewPanel->isVisible()) placeBesideWindow(*m_previewPanel, WindowPlacement::Side::Left);
        m_previewPanel->showFile(qs(report.previewPath), fileNameText(m_previewSource));
        action("preview")->setChecked(true);
    } else if (!preview && !report.files.empty()) {
        m_endOfRun = qs(OndrelAppDelegate::endOfRunStatus(report));
        m_lastOutput.clear();
        for (const FileResult& file : report.files)
            if (file.outcome == FileOutcome::Converted) m_lastOutput = qs(file.output);
        m_sourceModel->setRunResults(report);
        m_timeRemaining->setToolTip(report.hadErrors ? tr("A row with a red ring was not converted: rest the "
                                                          "pointer on it to see why.")
                                                     : QString{});
    }
    refresh();
}

void MainWindow::clearEndOfRun()
{
    if (m_noticeDuringRun) m_noticeDuringRun->stop();
    m_notice.clear();
    m_endOfRun.clear();
    m_lastOutput.clear();
    m_timeRemaining->setToolTip({});
}

QString MainWindow::outputToShow() const
{
    const QString selected = m_sourceModel->outputOf(selectedRow());
    if (!selected.isEmpty() && QFileInfo::exists(selected)) return selected;
    return QFileInfo::exists(m_lastOutput) ? m_lastOutput : QString{};
}

void MainWindow::showInFolder()
{
    QString path = outputToShow();
    if (path.isEmpty()) path = qs(m_delegate.outputFolder().outputDirectory());
    if (!m_services.notifier.reveal(path))
        showAlert(cannotShowFolder(QFileInfo{path}.isDir() ? path : QFileInfo{path}.absolutePath()));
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

void MainWindow::panelsFollowSelection()
{
    const int row = selectedRow();
    if (row < 0) return;
    if (m_infoPanel->isShown() && row != m_infoPanel->shownRow()) m_infoPanel->showFile(row, m_delegate.sources());
    const QString source = selectedSource();
    if (!m_previewPanel->isVisible() || source == m_previewPanel->sourcePath()) return;
    // The last preview is shown while it is there for this row; any other row is offered one.
    const std::string made = m_delegate.previewFile();
    if (!made.empty() && source == fileNameText(m_previewSource))
        m_previewPanel->showFile(qs(made), source);
    else
        m_previewPanel->offerPreview(source);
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

// --- Where panels open ---

QRect MainWindow::statusLineRect() const
{
    const QWidget* centre = centralWidget();
    const QPoint topLeft = centre->mapToGlobal(QPoint{0, m_listArea->geometry().bottom() + 1});
    return {topLeft, centre->mapToGlobal(QPoint{centre->width() - 1, centre->height() - 1})};
}

void MainWindow::placePanel(FadingPanel& panel, WindowPlacement::Side side)
{
    // Where the user dragged a panel it stays, as long as it is on screen.
    if (panel.movedByUser())
        WindowPlacement::keepOnScreen(panel);
    else
        placeBesideWindow(panel, side);
}

void MainWindow::placeBesideWindow(QWidget& window, WindowPlacement::Side side)
{
    // Ondrel's other windows that are open keep their places: the new one goes clear of them too.
    QList<QRect> occupied;
    const std::array<const QWidget*, 6> others{m_advancedPanel, m_infoPanel, m_previewPanel, m_preferences, m_help,
                                               m_queue};
    for (const QWidget* other : others)
        if (other && other != &window && other->isVisible()) occupied << other->frameGeometry();
    // With nothing else open, the window itself may step aside for the first one.
    if (occupied.isEmpty())
        WindowPlacement::placeBesideMakingRoom(window, *this, side, statusLineRect());
    else
        WindowPlacement::placeBeside(window, *this, side, statusLineRect(), occupied);
}

// --- Preferences and the other windows ---

PreferencesWindow& MainWindow::preferencesWindow()
{
    if (!m_preferences) {
        m_preferences = new PreferencesWindow(m_services.defaults, m_services.notifier, m_services.alerts, this);
        connect(m_preferences, &PreferencesWindow::simultaneousChanged, this,
                [this](int files) { m_delegate.setSimultaneous(files); });
        connect(m_preferences, &PreferencesWindow::stallChanged, this, [this](int seconds) {
            m_delegate.setStall({std::chrono::seconds{seconds}, false});
        });
        m_preferences->adjustSize();
    }
    return *m_preferences;
}

HelpWindow& MainWindow::helpWindow()
{
    if (!m_help) m_help = new HelpWindow(this);
    return *m_help;
}

QueueWindow& MainWindow::queueWindow()
{
    if (!m_queue) {
        m_queue = new QueueWindow(
            m_delegate,
            [this](const QString& path) {
                if (!m_services.notifier.reveal(path)) showAlert(cannotShowFolder(QFileInfo{path}.absolutePath()));
            },
            this);
        m_queue->setChoiceMenu([this](QMenu& menu, const std::vector<int>& rows) { fillChoiceMenu(menu, rows); });
        placeBesideWindow(*m_queue, WindowPlacement::Side::Right);
    }
    return *m_queue;
}

void MainWindow::showPreferences()
{
    if (!preferencesWindow().isVisible())
        placeBesideWindow(preferencesWindow(), WindowPlacement::Side::Right);
    preferencesWindow().showTheWindow();
}

void MainWindow::showHelp(const QString& section)
{
    if (!helpWindow().isVisible()) placeBesideWindow(helpWindow(), WindowPlacement::Side::Right);
    helpWindow().showSection(section);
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

// --- Showing state ---

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Now the window has its frame, which must fit on the screen too.
    if (!std::exchange(m_shownBefore, true)) WindowPlacement::keepOnScreen(*this);
}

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
    const bool endOfRun = !m_endOfRun.isEmpty() && !window.converting && !frozen;
    // Files added clear the run's end, so a run that ended while a long list's
    // icons are still made says how it ended rather than "Adding files...".
    if (m_addingFiles && !frozen && !endOfRun) {
        m_timeRemaining->setText(tr("Adding files..."));
        m_timeRemaining->setVisible(true);
    } else if (!m_notice.isEmpty() && (!frozen || (m_noticeDuringRun && m_noticeDuringRun->isActive()))) {
        m_timeRemaining->setText(m_notice);
        m_timeRemaining->setVisible(true);
    } else if (endOfRun) {
        // The run's end stays in view until the next action.
        m_timeRemaining->setText(m_endOfRun);
        m_timeRemaining->setVisible(true);
    } else {
        m_timeRemaining->setText(qs(window.timeRemaining));
        m_timeRemaining->setVisible(window.timeRemainingVisible);
    }
    m_showInFolder->setVisible(endOfRun && !outputToShow().isEmpty());
    action("showInFolder")->setEnabled(!frozen);
    QAction* convert = action("convert");
    convert->setText(qs(window.convertLabel()));
    // Stop has a key of its own, so pressing Convert's twice does not stop the run.
    convert->setShortcut(window.converting ? kStopKey : kConvertKey);
    QAction* pause = action("pause");
    pause->setEnabled(window.converting);
    // The icon is made only when it changes, not at every file's event; drawn
    // from the palette like the other items, so that enabled reads as enabled
    // on a dark theme too.
    if (const QString label = m_delegate.isPaused() ? tr("Resume") : tr("Pause"); pause->text() != label) {
        pause->setText(label);
        pause->setIcon(GlyphIcon::make(m_delegate.isPaused() ? GlyphIcon::Shape::Resume : GlyphIcon::Shape::Pause));
    }
    if (m_showingStop != window.converting) {
        m_showingStop = window.converting;
        convert->setIcon(GlyphIcon::make(window.converting ? GlyphIcon::Shape::Stop : GlyphIcon::Shape::Convert));
    }
    const bool hasRows = !m_delegate.sources().empty();
    action("remove")->setEnabled(hasRows && settingsModel().listEditingEnabled());
    action("removeAll")->setEnabled(hasRows && settingsModel().listEditingEnabled());
    action("addFiles")->setEnabled(settingsModel().listEditingEnabled() || m_delegate.canAddDuringRun());
    setWindowTitle(window.badge.empty() ? QStringLiteral("Ondrel")
                                        : QStringLiteral("Ondrel (%1)").arg(qs(window.badge)));
    m_services.notifier.setLauncherCount(qs(window.badge));
    // The rows paint what the model holds now; see SourceTableModel::addIcons.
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
        it.value()->setEnabled(settingsModel().isEnabled(Field::Format) && m_availability.formatOffered(format));
        it.value()->setToolTip(qs(m_availability.formatReason(format)));
    }
    for (auto it = m_qualityActions.begin(); it != m_qualityActions.end(); ++it) {
        const std::string refusal = m_availability.qualityRefusal(values, ss(it.key()));
        it.value()->setChecked(settingsModel().isQualityChecked(ss(it.key())));
        it.value()->setEnabled(settingsModel().isEnabled(Field::Quality) && refusal.empty());
        it.value()->setToolTip(qs(refusal));
    }
    m_advancedPanel->refresh();
    refresh();
}

} // namespace ondrel::ui
