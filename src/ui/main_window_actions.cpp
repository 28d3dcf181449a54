/*
 * Builds the window's commands and puts them in the menu bar, the segment menus and the toolbar.
 * Commands are made once as QActions kept under string ids, and the menus and toolbar fetch them
 * by id, so buildActions has to run before buildMenus and buildToolbar. One QAction is shared by
 * the places that show it, so its check, enabled state and shortcut agree in all of them. The
 * toolbar's contents are a list of ids: taken from the stored preference or the defaults, filtered
 * when applied, and written back when the customisation menu changes it.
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

namespace {

// Holds the toolbar's ids joined by commas; buildToolbar reads it and showToolbarCustomisation
// writes it, so both must agree on the separator.
constexpr auto kToolbarKey = "ToolbarItems";

// The standard key of a command where the desktop's key scheme has one, and
// the key users of this desktop expect in any case: a platform theme with
// another scheme must not take Ctrl+Q away.
QList<QKeySequence> keysFor(QKeySequence::StandardKey standard, const QKeySequence& expected)
{
    // The expected key goes first because a menu shows the first shortcut of an action. If the
    // theme already binds Ctrl+O to Open, that key is not added twice and just the theme's other
    // keys follow it.
    QList<QKeySequence> keys{expected};
    for (const QKeySequence& key : QKeySequence::keyBindings(standard))
        if (!keys.contains(key)) keys << key;
    return keys;
}

} // namespace

// The ids given here are used again in buildMenus, on the toolbar and in the stored toolbar
// preference. Renaming one means changing those uses too, and drops the item from toolbars already
// saved.
void MainWindow::buildActions()
{
    // The id doubles as the object name, which is how showToolbarCustomisation tells which items
    // the toolbar shows. The window is the action's parent and deletes it; the pointer is returned
    // so that callers can chain shortcuts or the checkable flag.
    auto make = [this](const QString& id, const QString& text, const QIcon& icon, auto slot) {
        auto* action = new QAction(icon, text, this);
        action->setObjectName(id);
        connect(action, &QAction::triggered, this, slot);
        m_actions.insert(id, action);
        return action;
    };
    auto themed = [this](const char* name, QStyle::StandardPixmap fallback) {
        return QIcon::fromTheme(QString::fromLatin1(name), style()->standardIcon(fallback));
    };
    using Shape = GlyphIcon::Shape;
    make("addFiles", tr("Add Files"), GlyphIcon::make(Shape::Add), [this] {
        addToolbar();
    })->setShortcuts(keysFor(QKeySequence::Open, QKeySequence{Qt::CTRL | Qt::Key_O}));
    make("remove", tr("Remove"), GlyphIcon::make(Shape::Remove), [this] {
        removeToolbar();
    })->setShortcuts(keysFor(QKeySequence::Delete, QKeySequence{Qt::Key_Delete}));
    make("removeAll", tr("Remove All"), themed("edit-clear-all", QStyle::SP_DialogResetButton),
         [this] { removeAll(); });
    make("convert", tr("Convert"), GlyphIcon::make(Shape::Convert), [this] {
        convertToolbar();
    })->setShortcut(kConvertKey);
    make("pause", tr("Pause"), GlyphIcon::make(Shape::Pause), [this] { pauseToolbar(); });
    auto* preview = make("preview", tr("Preview"), GlyphIcon::make(Shape::Preview), [this] { previewRequest(); });
    preview->setData(kPreviewTag);
    // Qt flips a checkable action before it emits triggered, so by the time the handler runs the
    // check already shows the new state.
    preview->setCheckable(true);
    preview->setShortcut(QKeySequence{Qt::CTRL | Qt::SHIFT | Qt::Key_P});
    auto* info = make("info", tr("Info"), GlyphIcon::make(Shape::Info), [this] { infoToolbar(); });
    info->setCheckable(true);
    info->setShortcut(QKeySequence{Qt::CTRL | Qt::Key_I});
    auto* advanced = make("advanced", tr("Advanced"), GlyphIcon::make(Shape::Advanced), [this] { advancedToolbar(); });
    advanced->setCheckable(true);
    advanced->setShortcut(QKeySequence{Qt::CTRL | Qt::SHIFT | Qt::Key_A});
    make("loadSettings", tr("Load Settings..."), themed("document-open", QStyle::SP_DialogOpenButton), [this] {
        loadSettings();
    })->setShortcut(QKeySequence{Qt::CTRL | Qt::Key_L});
    make("saveSettings", tr("Save Settings..."), themed("document-save", QStyle::SP_DialogSaveButton), [this] {
        saveSettings();
    })->setShortcuts(keysFor(QKeySequence::Save, QKeySequence{Qt::CTRL | Qt::Key_S}));
    make("addEngine", tr("Add Conversion Engine..."), themed("list-add", QStyle::SP_FileIcon),
         [this] { addConversionEngine(); });
    make("updateEngine", tr("Update Conversion Engine..."), themed("system-software-update", QStyle::SP_BrowserReload),
         [this] { openInstallationPage(); });
    make("destinationFolder", tr("Destination Folder..."), themed("folder", QStyle::SP_DirIcon),
         [this] { chooseDestinationFolder(); });
    // The click changes this check by itself, whatever the outcome; chooseSameFolder sets it again
    // from the real output folder.
    make("sameFolder", tr("Same Folder as Source"), themed("folder-open", QStyle::SP_DirOpenIcon), [this] {
        chooseSameFolder();
    })->setCheckable(true);
    make("showInFolder", tr("Show in Folder"), themed("folder-open", QStyle::SP_DirOpenIcon),
         [this] { showInFolder(); });
    make("preferences", tr("Preferences..."), themed("preferences-desktop", QStyle::SP_FileDialogDetailedView), [this] {
        showPreferences();
    })->setShortcuts(keysFor(QKeySequence::Preferences, QKeySequence{Qt::CTRL | Qt::Key_Comma}));
    make("quit", tr("Quit Ondrel"), GlyphIcon::make(Shape::Quit), [this] {
        quitOndrel();
    })->setShortcuts(keysFor(QKeySequence::Quit, QKeySequence{Qt::CTRL | Qt::Key_Q}));
    make("selectAll", tr("Select All"), themed("edit-select-all", QStyle::SP_FileDialogListView), [this] {
        m_table->selectAll();
    })->setShortcuts(keysFor(QKeySequence::SelectAll, QKeySequence{Qt::CTRL | Qt::Key_A}));
    make("queue", tr("Queue"), themed("view-list-details", QStyle::SP_FileDialogDetailedView), [this] {
        queueWindow().showWindow();
    })->setShortcut(QKeySequence{Qt::CTRL | Qt::Key_J});
    make("showWindow", tr("Ondrel Window"), themed("window", QStyle::SP_TitleBarNormalButton), [this] {
        show();
        raise();
        activateWindow();
    });
    make("solvingProblems", tr("Solving Problems"), themed("help-contents", QStyle::SP_DialogHelpButton), [this] {
        showHelp();
    })->setShortcuts(keysFor(QKeySequence::HelpContents, QKeySequence{Qt::Key_F1}));
    make("about", tr("About Ondrel"), themed("help-about", QStyle::SP_MessageBoxQuestion), [this] {
        // As QMessageBox::about shows it, without the loop of its own.
        auto* box = new QMessageBox{QMessageBox::Information, tr("About Ondrel"),
                                    tr("<b>Ondrel</b> %1").arg(QStringLiteral(ONDREL_VERSION)), QMessageBox::Ok, this};
        // show() returns at once and the box outlives this handler, so it has to delete itself
        // when closed.
        box->setAttribute(Qt::WA_DeleteOnClose);
        const QIcon icon = box->windowIcon();
        box->setIconPixmap(icon.pixmap(icon.actualSize(QSize{64, 64})));
        // With no event loop to wait in, the modality is what keeps the other windows from taking
        // input until the box is closed.
        box->setWindowModality(Qt::ApplicationModal);
        box->show();
    });
    make("website", tr("Ondrel Website"), themed("applications-internet", QStyle::SP_ArrowForward),
         [this] { m_services.platform.openUrl(ONDREL_WEBSITE); });
    make("email", tr("Email Support"), themed("mail-message-new", QStyle::SP_ArrowForward),
         [this] { m_services.platform.openUrl(std::string{"mailto:"} + ONDREL_SUPPORT_EMAIL); });
    make("newsletter", tr("Newsletter"), themed("applications-internet", QStyle::SP_ArrowForward),
         [this] { m_services.platform.openUrl(std::string{ONDREL_WEBSITE} + "/newsletter"); });
    // The panels' commands and Quit work from the panels too.
    for (const char* id : {"quit", "info", "advanced", "preview", "preferences"})
        action(id)->setShortcutContext(Qt::ApplicationShortcut);
}

// Needs the actions and m_segments to exist. The Format, Quality and Destination menus belong to
// segments 0, 1 and 2; the first two are also put into the Conversion menu as the same objects, so
// checks set on their actions show in both places.
void MainWindow::buildMenus()
{
    m_formatMenu = new QMenu(tr("Format"), this);
    // The menu is disabled while the window is frozen, so a choice here always applies.
    addFormatItems(
        *m_formatMenu, [this](const QString& name) { chooseFormatFor(name, selectedRows()); }, &m_formatActions);
    m_qualityMenu = new QMenu(tr("Quality"), this);
    // QMenu ignores the tool tips of its actions unless this is set.
    m_qualityMenu->setToolTipsVisible(true);
    // An engine replaced behind the window's back is noticed before a choice is made.
    for (QMenu* menu : {m_formatMenu, m_qualityMenu})
        connect(menu, &QMenu::aboutToShow, this, [this] {
            refreshEngineAvailability();
            refreshSettingsControls();
        });
    // These names are left untranslated because the same string is the menu text, the key in
    // m_qualityActions and the value handed to chooseQualityFor.
    for (const QString& name : {QStringLiteral("Normal"), QStringLiteral("High")}) {
        QAction* action = m_qualityMenu->addAction(name);
        action->setCheckable(true);
        // The rows are read when the item is chosen, not when the menu is built, so the choice
        // goes to the selection of that moment. fillChoiceMenu instead fixes its rows up front.
        connect(action, &QAction::triggered, this, [this, name] { chooseQualityFor(name, selectedRows()); });
        m_qualityActions.insert(name, action);
    }
    m_destinationMenu = new QMenu(tr("Destination"), this);
    m_destinationMenu->addAction(action("destinationFolder"));
    m_destinationMenu->addAction(action("sameFolder"));
    m_segments->setMenu(0, m_formatMenu);
    m_segments->setMenu(1, m_qualityMenu);
    m_segments->setMenu(2, m_destinationMenu);
    m_segments->setLabel(2, tr("Destination"));
    m_segments->setSegmentToolTip(0, tr("Format"));
    m_segments->setSegmentToolTip(1, tr("Quality"));

    QMenu* file = menuBar()->addMenu(tr("&File"));
    for (const char* id : {"addFiles", "remove", "removeAll"})
        file->addAction(action(id));
    file->addSeparator();
    file->addAction(action("loadSettings"));
    file->addAction(action("saveSettings"));
    file->addSeparator();
    file->addAction(action("showInFolder"));
    file->addSeparator();
    file->addAction(action("quit"));
    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    edit->addAction(action("selectAll"));
    // The same action as in the File menu, so its Delete shortcut is registered once and does not
    // become ambiguous.
    edit->addAction(action("remove"));
    edit->addSeparator();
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
    window->addAction(action("queue"));
    QMenu* help = menuBar()->addMenu(tr("&Help"));
    help->addAction(action("solvingProblems"));
    // A build that names no real web site offers no links to it.
    const std::array<std::pair<const char*, std::string>, 3> links{
        {{"website", ONDREL_WEBSITE},
         {"email", std::string{"mailto:"} + ONDREL_SUPPORT_EMAIL},
         {"newsletter", std::string{ONDREL_WEBSITE} + "/newsletter"}}};
    help->addSeparator();
    // A placeholder address leaves out just the menu entry; the action itself still exists under
    // its id.
    for (const auto& [id, url] : links)
        if (!WebLinks::isPlaceholder(qs(url))) help->addAction(action(id));
    help->addSeparator();
    help->addAction(action("about"));
}

// Restores the toolbar from the preference. An empty string counts as nothing stored and gives
// toolbarItemIds; otherwise the text is split at commas and empty pieces are dropped, so
// "convert,,pause" yields two ids.
void MainWindow::buildToolbar()
{
    m_toolbar = addToolBar(tr("Toolbar"));
    m_toolbar->setObjectName("mainToolbar");
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolbar->setMovable(false);
    // With this policy the toolbar emits customContextMenuRequested instead of showing a menu
    // itself. The position comes in the toolbar's own coordinates, while the popup needs screen
    // ones.
    m_toolbar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_toolbar, &QToolBar::customContextMenuRequested, this,
            [this](const QPoint& pos) { showToolbarCustomisation(m_toolbar->mapToGlobal(pos)); });
    const std::string stored = m_services.defaults.string(kToolbarKey);
    QStringList ids = stored.empty() ? toolbarItemIds() : qs(stored).split(',', Qt::SkipEmptyParts);
    applyToolbarItems(ids);
}

// Replaces everything on the toolbar with the given ids, in their order. A "|" becomes a
// separator; an id without an action, or one that toolbarItemIds does not offer, is skipped, so a
// stored list may name commands that are gone.
void MainWindow::applyToolbarItems(const QStringList& ids)
{
    // This takes the actions off the toolbar without deleting them, since the window owns them;
    // they stay in the menus and can be added again.
    m_toolbar->clear();
    for (const QString& id : ids) {
        if (id == QLatin1String("|"))
            m_toolbar->addSeparator();
        else if (QAction* item = action(id); item && toolbarItemIds().contains(id))
            m_toolbar->addAction(item);
    }
    fitWidthToToolbar();
}

void MainWindow::showToolbarCustomisation(const QPoint& globalPos)
{
    // A menu of the items with a check for each shown one; the choice is
    // remembered like the rest of the window.
    // It opens on the main loop and goes once closed.
    auto* menu = new QMenu{this};
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QStringList shown;
    // Separators carry no object name and are left out.
    for (QAction* item : m_toolbar->actions())
        if (!item->objectName().isEmpty()) shown << item->objectName();
    for (const QString& id : toolbarItemIds()) {
        // Every id in toolbarItemIds needs an action, as the text is read without a check for
        // null.
        QAction* entry = menu->addAction(action(id)->text());
        entry->setCheckable(true);
        entry->setChecked(shown.contains(id));
        // The handler gets the chosen QAction back and finds the command by this id, not by the
        // translated text.
        entry->setData(id);
    }
    menu->addSeparator();
    QAction* reset = menu->addAction(tr("Restore Default Items"));
    // The handler runs after this method has returned, so it works on a copy of shown, the toolbar
    // as it stood when the menu opened. The reset entry has no id and is told apart by its
    // pointer.
    connect(menu, &QMenu::triggered, this, [this, reset, shown](QAction* chosen) {
        QStringList ids;
        if (chosen == reset) {
            ids = toolbarItemIds();
        } else {
            for (const QString& id : toolbarItemIds()) {
                // The chosen entry has already been flipped, so its own check is the new state;
                // the others keep what was shown. With convert and pause shown, unticking pause
                // leaves convert alone.
                const bool on = id == chosen->data().toString() ? chosen->isChecked() : shown.contains(id);
                if (on) ids << id;
            }
        }
        applyToolbarItems(ids);
        m_services.defaults.setString(kToolbarKey, ss(ids.join(',')));
    });
    menu->popup(globalPos);
}

} // namespace ondrel::ui
