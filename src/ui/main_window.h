// The main window: toolbar, the Format, Quality and destination segments, the
// source list with its drop zone, the status and count labels, and the menus.
// It shows the controller's and the settings model's state and hands every
// command to them.
#pragma once

#include "app/menu_availability.h"
#include "app/ondrel_app_delegate.h"
#include "settings/settings_model.h"
#include "ui/window_placement.h"

#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;
class QToolBar;

namespace ondrel::ui {

class AdvancedPanel;
class AlertPresenter;
class DesktopNotifier;
class DropZoneView;
class FadingPanel;
class FileChooser;
class HelpWindow;
class IconMaker;
class InfoPanel;
class PreferencesWindow;
class PreviewPanel;
class QtPlatform;
class QueueWindow;
class SegmentedControl;
class SourceTableModel;
class SourceTableView;

struct WindowServices {
    QtPlatform& platform;
    Defaults& defaults;
    AlertPresenter& alerts;
    FileChooser& chooser;
    DesktopNotifier& notifier;
};

class MainWindow final : public QMainWindow {
    Q_OBJECT
  public:
    // Toolbar items by identifier, in their default order.
    static const QStringList& toolbarItemIds();
    static constexpr int kPreviewTag = 99;
    // Small enough for half a laptop screen, large enough for the segments
    // and a few rows; the toolbar's items at a larger font ask for more.
    static constexpr int kMinimumWidth = 360;
    static constexpr int kMinimumHeight = 300;

    explicit MainWindow(WindowServices services, QWidget* parent = nullptr);
    ~MainWindow() override;

    // End of launch: output folder, engine check, notifications.
    void finishLaunching();

    // The three ways files arrive.
    void openFiles(const QStringList& paths);
    void dropFiles(const QStringList& paths);
    void addToolbar();

    void removeToolbar();
    void removeAll();
    void moveRow(int from, int gap);
    void convertToolbar();
    // Pause and Resume for the running conversions.
    void pauseToolbar();
    void previewRequest();
    void infoToolbar();
    void advancedToolbar();
    void chooseDestinationFolder();
    void chooseSameFolder();
    void addConversionEngine();
    void saveSettings();
    void loadSettings();
    void showPreferences();
    // The Help menu's page, at one of its sections.
    void showHelp(const QString& section = {});
    // Reveals the selected row's output, else the last run's, in the file manager.
    void showInFolder();
    // Quit from the menu, Ctrl+Q or the end of a run: asks first while a
    // conversion runs, then ends the program whatever panels are open.
    void quitOndrel();
    // Asks first while a conversion runs; agreed runs once Ondrel may quit
    // (at once when nothing runs), never when the answer is to go on.
    void requestQuit(std::function<void()> agreed);
    // Stores what is remembered between runs; called once before exit.
    void willTerminate();
    // SIGTERM, SIGHUP or SIGINT: Stop, then quit without asking.
    void stopFromOutside();
    // End of launch: the conversions an earlier Ondrel left unfinished, offered one by one.
    void offerInterruptedJobs();

    OndrelAppDelegate& controller() { return m_delegate; }
    SettingsModel& settingsModel() { return m_delegate.panel(); }
    SourceTableModel& sourceModel() { return *m_sourceModel; }
    SourceTableView& tableView() { return *m_table; }
    DropZoneView& dropZone() { return *m_dropZone; }
    SegmentedControl& segments() { return *m_segments; }
    QLabel& statusLabel() { return *m_timeRemaining; }
    QLabel& countLabel() { return *m_itemTotal; }
    QPushButton& showInFolderButton() { return *m_showInFolder; }
    QWidget& listArea() { return *m_listArea; }
    QToolBar& toolbar() { return *m_toolbar; }
    QAction* action(const QString& id) const { return m_actions.value(id); }
    QMenu& formatMenu() { return *m_formatMenu; }
    QMenu& qualityMenu() { return *m_qualityMenu; }
    AdvancedPanel& advancedPanel() { return *m_advancedPanel; }
    InfoPanel& infoPanel() { return *m_infoPanel; }
    PreviewPanel& previewPanel() { return *m_previewPanel; }
    PreferencesWindow& preferencesWindow();
    HelpWindow& helpWindow();
    QueueWindow& queueWindow();
    int selectedRow() const;
    void selectRow(int row);

  protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildActions();
    void buildMenus();
    void buildToolbar();
    void buildCentre();
    void applyToolbarItems(const QStringList& ids);
    void showToolbarCustomisation(const QPoint& globalPos);
    void takeIn(const QStringList& paths, int source);
    // A job taken up from the journal listed its sources: their rows and thumbnails.
    void showRowsListedSince(std::size_t listed);
    void afterListChanged();
    void listEmptied();
    void setItemCount();
    void refresh();
    void refreshSettingsControls();
    // Reads what the installed engine offers again (stat only, unless its file changed).
    void refreshEngineAvailability();
    void updateDestinationToolTip();
    QString destinationLabel();
    // The installation page, or the help's section on the engine where the
    // build names no real web site.
    void openInstallationPage();
    void panelsFollowSelection();
    // The selected row's source as the panels name it; empty with no row selected.
    QString selectedSource();
    // A preview of the selected row, whether or not the panel is open.
    void makePreview();
    // A Format or Quality chosen anew reset these options: the status line says which.
    void tellOptionsReset(const ConversionSettings& before, const QString& choice);
    // One line in the status line, kept until the next action; during a run,
    // whose progress it stands in for, for a few seconds.
    void tellNotice(const QString& text, const QString& tip = {});
    // The status a finished run (or a reset) leaves stays until the next
    // action, which clears it.
    void clearEndOfRun();
    QString outputToShow() const;
    QRect statusLineRect() const;
    void placePanel(FadingPanel& panel, WindowPlacement::Side side);
    // Beside the window, on screen, clear of its status line and of Ondrel's other open windows.
    void placeBesideWindow(QWidget& window, WindowPlacement::Side side);
    void closePanelsNow();
    void restoreWindowGeometry();
    void fitWidthToToolbar();
    void installEngine(const QString& path);
    void launchEngineCheck();
    bool ensureEngine();
    // False, with the reason, while an Advanced field holds a text it cannot take.
    bool advancedFieldsTaken();
    // A Format or Quality chosen, in the menus or for the Queue window's
    // waiting files: the panel takes it, and those rows convert with it.
    void chooseFormatFor(const QString& format, const std::vector<int>& rows);
    void chooseQualityFor(const QString& quality, const std::vector<int>& rows);
    // The Queue window's Convert As: the Formats as the Format menu offers them, then the Qualities.
    void fillChoiceMenu(QMenu& menu, const std::vector<int>& rows);
    void addFormatItems(QMenu& menu, const std::function<void(const QString&)>& chosen,
                        QMap<QString, QAction*>* made = nullptr);
    std::vector<int> selectedRows() const;
    // During a run: the rows given, still waiting, convert with the choice
    // just made; an Advanced option changed says how many went.
    void convertWaitingRows(const std::vector<int>& rows, bool optionChanged = false);
    // The Advanced panel changed a value.
    void optionChanged(std::optional<Field> field);
    void applySettingsDocument(const QString& path);
    void runEnded(const RunReport& report);
    void showAlert(const Alert& alert, std::function<void(int)> answered = {});
    void agreeToQuit();
    void waitMethod();

    WindowServices m_services;
    OndrelAppDelegate m_delegate;
    std::unique_ptr<IconMaker> m_iconMaker;
    SourceTableModel* m_sourceModel = nullptr;
    SourceTableView* m_table = nullptr;
    QWidget* m_listArea = nullptr;
    DropZoneView* m_dropZone = nullptr;
    SegmentedControl* m_segments = nullptr;
    QLabel* m_timeRemaining = nullptr;
    QLabel* m_itemTotal = nullptr;
    QPushButton* m_showInFolder = nullptr;
    QToolBar* m_toolbar = nullptr;
    QMenu* m_formatMenu = nullptr;
    QMenu* m_qualityMenu = nullptr;
    QMenu* m_destinationMenu = nullptr;
    QMap<QString, QAction*> m_actions;
    QMap<QString, QAction*> m_formatActions;
    QMap<QString, QAction*> m_qualityActions;
    MenuAvailability m_availability;
    AdvancedPanel* m_advancedPanel = nullptr;
    InfoPanel* m_infoPanel = nullptr;
    PreviewPanel* m_previewPanel = nullptr;
    PreferencesWindow* m_preferences = nullptr;
    HelpWindow* m_help = nullptr;
    QString m_notice;     // what a choice of Format or Quality reset, or what it changed
    QTimer* m_noticeDuringRun = nullptr; // how long a notice stands in for a run's progress
    QueueWindow* m_queue = nullptr;
    QString m_endOfRun;   // the status a finished run leaves
    QString m_lastOutput; // the last file that run converted
    std::string m_previewSource; // the source of the last preview made
    bool m_showingStop = false;
    bool m_shownBefore = false;
    bool m_addingFiles = false;
    bool m_quitting = false;
    bool m_askingToQuit = false;
};

} // namespace ondrel::ui
