/*
 * Builds the preferences window, four panes switched from a toolbar, and keeps its controls and
 * the stored preferences in step. There is no OK button: a change is written when a control
 * reports it, through a short-lived Preferences object over the shared defaults. syncBoxes carries
 * values the other way, after construction, on showing the window and after a restore. The cluster
 * fields are saved together as one ClusterSettings value, so they have to be filled together as
 * well. The cluster check runs on its own thread and hands its findings back to the window's
 * thread.
 */
#include "ui/preferences_window.h"

#include "app/debug_log.h"
#include "app/cluster_check.h"
#include "app/folders.h"
#include "app/preferences.h"
#include "ui/alert_presenter.h"
#include "ui/check_box.h"
#include "ui/close_keys.h"
#include "ui/desktop_notifier.h"
#include "ui/engine_check_dialog.h"
#include "ui/window_placement.h"

#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyle>
#include <QThread>
#include <QToolBar>
#include <QVBoxLayout>

namespace ondrel::ui {
namespace {

// Passes the length along because a string_view need not end in a null character. Latin-1 turns
// each byte into one character, which is enough for plain ASCII keys.
QString qs(std::string_view text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

// Qt::Window makes this a window of its own even when it has a parent. The order of the body
// matters: the stack must exist before the panes that use it as parent, and every control before
// syncBoxes fills them.
PreferencesWindow::PreferencesWindow(Defaults& defaults, DesktopNotifier& notifier, AlertPresenter& alerts,
                                     QWidget* parent)
    : QWidget(parent, Qt::Window), m_defaults(defaults), m_notifier(notifier), m_alerts(alerts)
{
    setObjectName("ondrelPrefs");
    setWindowTitle(tr("Preferences"));
    auto* column = new QVBoxLayout(this);
    m_toolbar = new QToolBar(this);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_panes = new QStackedWidget(this);
    column->addWidget(m_toolbar);
    column->addWidget(m_panes, 1);

    auto* general = new QWidget(m_panes);
    auto* generalColumn = new QVBoxLayout(general);
    // Adding to a music library has no Linux counterpart, so there is no box for it.
    generalColumn->addWidget(
        makeBox(qs(Preferences::kKeepSettings), tr("Remember settings between launches"), general));
    generalColumn->addWidget(
        makeBox(qs(Preferences::kQuitsAfterConversion), tr("Quit Ondrel when the conversion is finished"), general));
    auto* simultaneousRow = new QHBoxLayout;
    auto* simultaneousLabel = new QLabel(tr("Simultaneous conversions:"), general);
    m_simultaneous = new QSpinBox(general);
    m_simultaneous->setObjectName(qs(Preferences::kSimultaneousConversions));
    // Set before the connection below: raising the minimum moves the spin box from 0 to 1, and
    // that change must not be saved as if the user had made it.
    m_simultaneous->setRange(1, Preferences::processors());
    m_simultaneous->setToolTip(tr("How many files convert at the same time, up to the number of processors"));
    simultaneousLabel->setBuddy(m_simultaneous);
    simultaneousRow->addWidget(simultaneousLabel);
    simultaneousRow->addWidget(m_simultaneous);
    simultaneousRow->addStretch();
    generalColumn->addLayout(simultaneousRow);
    // Stored first and announced second, so a listener that reads the preferences finds the new
    // number. It also runs when syncBoxes changes the value, which is how a restored default
    // reaches listeners.
    connect(m_simultaneous, &QSpinBox::valueChanged, this, [this](int files) {
        Preferences{m_defaults}.setSimultaneousConversions(files);
        emit simultaneousChanged(files);
    });
    generalColumn->addStretch();

    auto* updates = new QWidget(m_panes);
    auto* updatesColumn = new QVBoxLayout(updates);
    // Ondrel has no update check of its own, so the box is shown off and out of reach.
    auto* updateChecks = new CheckBox(tr("Automatically check for updates"), updates);
    // Not made through makeBox, so syncBoxes cannot tick it from a stored value, and
    // differencesFromDefaults does not list it.
    updateChecks->setObjectName(qs(Preferences::kAutomaticUpdateChecks));
    updateChecks->setChecked(false);
    updateChecks->setEnabled(false);
    updatesColumn->addWidget(updateChecks);
    auto* note = new QLabel(tr("Ondrel does not check for updates itself: your distribution's packages keep it up "
                               "to date."),
                            updates);
    note->setWordWrap(true);
    updatesColumn->addWidget(note);
    updatesColumn->addStretch();

    auto* advanced = new QWidget(m_panes);
    auto* advancedColumn = new QVBoxLayout(advanced);
    advancedColumn->addWidget(makeBox(qs(Preferences::kDebugMode), tr("Debug Mode (keep the engine's log)"), advanced));
    auto* showLogsButton = new QPushButton(tr("Show Logs"), advanced);
    showLogsButton->setObjectName("showLogs");
    connect(showLogsButton, &QPushButton::clicked, this, &PreferencesWindow::showLogs);
    advancedColumn->addWidget(showLogsButton, 0, Qt::AlignLeft);
    auto* checkEngineButton = new QPushButton(tr("Check Engine\u2026"), advanced);
    checkEngineButton->setObjectName("checkEngine");
    connect(checkEngineButton, &QPushButton::clicked, this, &PreferencesWindow::checkEngine);
    advancedColumn->addWidget(checkEngineButton, 0, Qt::AlignLeft);
    auto* stallRow = new QHBoxLayout;
    auto* stallLabel = new QLabel(tr("Show a conversion as stalled after"), advanced);
    m_stall = new QSpinBox(advanced);
    m_stall->setObjectName(qs(Preferences::kStallSeconds));
    // As with the other spin box, the range comes before the connection, since it moves the value
    // from 0 to 10.
    m_stall->setRange(10, 3600);
    m_stall->setSuffix(tr(" seconds without progress"));
    stallLabel->setBuddy(m_stall);
    stallRow->addWidget(stallLabel);
    stallRow->addWidget(m_stall);
    stallRow->addStretch();
    advancedColumn->addLayout(stallRow);
    // Runs for each valid number while typing, not just the final one: entering 120 gives nothing
    // at 1, which is below the range, then 12, then 120.
    connect(m_stall, &QSpinBox::valueChanged, this, [this](int seconds) {
        Preferences{m_defaults}.setStallSeconds(seconds);
        emit stallChanged(seconds);
    });
    advancedColumn->addStretch();
    auto* restore = new QPushButton(tr("Restore Defaults"), advanced);
    restore->setObjectName("restoreDefaults");
    connect(restore, &QPushButton::clicked, this, &PreferencesWindow::restoreDefaults);
    advancedColumn->addWidget(restore, 0, Qt::AlignRight);

    QWidget* cluster = makeClusterPane();

    // An action group is exclusive by default, so checking one pane's button releases the previous
    // one.
    auto* group = new QActionGroup(this);
    // The order must match the list of panes in the loop below. One index ties together the label,
    // the icon, the page in the stack and the toolbar action that showPane looks up.
    const std::array<std::pair<QString, QStyle::StandardPixmap>, 4> panes{
        {{tr("General"), QStyle::SP_ComputerIcon},
         {tr("Updates"), QStyle::SP_BrowserReload},
         {tr("Advanced"), QStyle::SP_FileDialogDetailedView},
         {tr("Cluster"), QStyle::SP_DriveNetIcon}}};
    int index = 0;
    for (QWidget* pane : {general, updates, advanced, cluster}) {
        m_panes->addWidget(pane);
        QAction* item = m_toolbar->addAction(style()->standardIcon(panes[static_cast<std::size_t>(index)].second),
                                             panes[static_cast<std::size_t>(index)].first);
        item->setCheckable(true);
        group->addAction(item);
        // The index is captured by value before it is raised, so each button keeps the number of
        // its own pane.
        connect(item, &QAction::triggered, this, [this, index] { showPane(index); });
        ++index;
    }
    // The stack shows its first page by itself, so only the button has to be brought into line.
    // setChecked does not emit triggered, so showPane is not called.
    m_toolbar->actions().front()->setChecked(true);
    syncBoxes();
    CloseKeys::install(*this, [this] { close(); });
}

// Creates the pane and its controls but leaves adding it to the stack to the constructor. The
// signals are connected last, once all the fields saveCluster reads exist.
QWidget* PreferencesWindow::makeClusterPane()
{
    auto* pane = new QWidget(m_panes);
    auto* column = new QVBoxLayout(pane);
    auto* form = new QFormLayout;
    m_runOn = new QComboBox(pane);
    m_runOn->setObjectName(qs(Preferences::kRunConversionsOn));
    // The order is relied on elsewhere: saveCluster, syncBoxes and differencesFromDefaults take
    // index 0 as this computer and index 1 as Slurm.
    m_runOn->addItems({tr("this computer"), tr("a Slurm cluster")});
    form->addRow(tr("Run conversions on:"), m_runOn);
    // Makes one labelled text row and names the field after its preference key. The placeholder
    // tells the user what leaving the field empty means.
    const auto textField = [&](std::string_view key, const QString& label, const QString& placeholder) {
        auto* field = new QLineEdit(pane);
        field->setObjectName(qs(key));
        field->setPlaceholderText(placeholder);
        form->addRow(label, field);
        return field;
    };
    m_partition = textField(Preferences::kClusterPartition, tr("Partition:"), tr("the cluster's default"));
    m_cpusPerFile = new QSpinBox(pane);
    m_cpusPerFile->setObjectName(qs(Preferences::kClusterCpusPerFile));
    m_cpusPerFile->setRange(1, 1024);
    form->addRow(tr("CPUs per file:"), m_cpusPerFile);
    m_sbatchOptions =
        textField(Preferences::kClusterSbatchOptions, tr("Extra sbatch options:"), tr("such as --time=2:00:00"));
    m_sharedFolder =
        textField(Preferences::kClusterSharedFolder, tr("Shared folder:"), tr("a hidden folder beside the outputs"));
    column->addLayout(form);
    auto* note = new QLabel(tr("The files, their destination and the shared folder must be on storage every node of "
                               "the cluster sees, each node needs the conversion engine, and ondrel-cli must be at "
                               "the same path on every node as here."),
                            pane);
    note->setWordWrap(true);
    column->addWidget(note);
    m_checkCluster = new QPushButton(tr("Check Cluster"), pane);
    m_checkCluster->setObjectName("checkCluster");
    m_checkCluster->setToolTip(tr("Is sbatch found, does the partition exist, is the shared folder shared"));
    connect(m_checkCluster, &QPushButton::clicked, this, &PreferencesWindow::checkCluster);
    column->addWidget(m_checkCluster, 0, Qt::AlignLeft);
    m_clusterFindings = new QLabel(pane);
    m_clusterFindings->setObjectName("clusterFindings");
    m_clusterFindings->setTextFormat(Qt::PlainText); // folder and partition names are the user's
    m_clusterFindings->setWordWrap(true);
    m_clusterFindings->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(m_clusterFindings);
    column->addStretch();
    // Connected only now because adding the items and setting the range above already change
    // values. Either would otherwise overwrite the stored cluster settings with the contents of a
    // half-built form.
    connect(m_runOn, &QComboBox::currentIndexChanged, this, [this] { saveCluster(); });
    connect(m_cpusPerFile, &QSpinBox::valueChanged, this, [this] { saveCluster(); });
    // editingFinished comes with Enter or when the field loses focus, so half-typed text is not
    // stored. Setting the text from code does not emit it, which is why syncBoxes needs no
    // blockers for these fields.
    for (QLineEdit* field : {m_partition, m_sbatchOptions, m_sharedFolder})
        connect(field, &QLineEdit::editingFinished, this, [this] { saveCluster(); });
    return pane;
}

void PreferencesWindow::checkCluster()
{
    // A text field may hold an edit it has not reported yet. Saving first makes the check use what
    // the window shows.
    saveCluster();
    const ClusterSettings cluster = Preferences{m_defaults}.cluster();
    // Keeps a second check from starting while this one runs. The button comes back when the
    // findings are delivered.
    m_checkCluster->setEnabled(false);
    m_clusterFindings->setText(tr("Asking the cluster\u2026"));
    // Slurm may take seconds to answer: asked off the window's thread, told back on it.
    QPointer<PreferencesWindow> window{this};
    // The thread works on a copy of the settings and touches no widget. It only carries the
    // guarded pointer along for the delivery.
    QThread* asking = QThread::create([window, cluster] {
        // The qualified name is needed: inside this class, plain checkCluster would find the
        // method with no arguments.
        const std::vector<ClusterFinding> findings = ondrel::checkCluster(cluster);
        QStringList lines;
        for (const ClusterFinding& finding : findings)
            lines << (finding.ok ? QStringLiteral("\u2713 ") : QStringLiteral("\u2717 ")) +
                         QString::fromStdString(finding.text);
        // Queued to the application object, which lives on the main thread and is still there if
        // this window has been destroyed meanwhile.
        QMetaObject::invokeMethod(qApp, [window, lines] {
            // Tested on the main thread, where widgets are destroyed, so the window cannot vanish
            // between this test and the lines after it.
            if (!window) return;
            window->m_clusterFindings->setText(lines.join('\n'));
            window->m_checkCluster->setEnabled(true);
            window->fitFindings();
        });
    });
    // The thread has no parent, so it deletes itself when done, whether or not the window still
    // exists.
    connect(asking, &QThread::finished, asking, &QObject::deleteLater);
    asking->start();
}

void PreferencesWindow::fitFindings()
{
    // Wrapped lines ask for their height at their width, which the layout's
    // minimum leaves out: the window grows until they show whole rather than
    // squeeze the fields above them (a few steps, as the lines may rewrap).
    for (int step = 0; step < 4; ++step) {
        // Applies the layout changes still pending from the new text, so that the width and height
        // read next are current.
        layout()->activate();
        // A label 40 pixels high that needs 96 at its present width gives 56, and the window grows
        // by that much. Zero or less means the text fits, and the window is not made smaller.
        const int missing = m_clusterFindings->heightForWidth(m_clusterFindings->width()) - m_clusterFindings->height();
        if (missing <= 0) break;
        resize(width(), height() + missing);
    }
    // Growing downwards may have pushed the lower edge past the screen.
    WindowPlacement::keepOnScreen(*this);
}

// Writes all five settings from the controls, whichever one changed. It must therefore not run
// while only some of the controls have been filled, which syncBoxes takes care of.
void PreferencesWindow::saveCluster()
{
    ClusterSettings cluster;
    cluster.slurm = m_runOn->currentIndex() == 1;
    // Spaces alone are trimmed to an empty text, so they count as the default and not as a
    // partition name.
    cluster.partition = m_partition->text().trimmed().toStdString();
    cluster.cpusPerFile = m_cpusPerFile->value();
    cluster.sbatchOptions = m_sbatchOptions->text().trimmed().toStdString();
    cluster.sharedFolder = m_sharedFolder->text().trimmed().toStdString();
    // The fields are only greyed out when Slurm is off. Their contents are still saved, so they
    // are there again when the user switches back. The list type is spelled out because the
    // pointers are of different classes.
    for (QWidget* field : std::initializer_list<QWidget*>{m_partition, m_cpusPerFile, m_sbatchOptions, m_sharedFolder})
        field->setEnabled(cluster.slurm);
    Preferences{m_defaults}.setCluster(cluster);
}

CheckBox* PreferencesWindow::makeBox(const QString& key, const QString& label, QWidget* pane)
{
    auto* box = new CheckBox(label, pane);
    box->setObjectName(key);
    // clicked is emitted for the user's action but not for setChecked, so syncBoxes can fill the
    // boxes without writing every value back.
    connect(box, &QCheckBox::clicked, this,
            [this, key](bool on) { Preferences{m_defaults}.setValue(key.toStdString(), on); });
    // Being in this map is what makes syncBoxes fill the box and differencesFromDefaults compare
    // it. The caller still has to place the box in a layout.
    m_boxes.insert(key, box);
    return box;
}

void PreferencesWindow::syncBoxes()
{
    const Preferences preferences{m_defaults};
    for (auto it = m_boxes.begin(); it != m_boxes.end(); ++it)
        it.value()->setChecked(preferences.value(it.key().toStdString()));
    // Signals are left on for the two spin boxes: a value that differs from the one shown is
    // stored again and announced, while an unchanged one emits nothing.
    m_simultaneous->setValue(preferences.simultaneousConversions());
    m_stall->setValue(preferences.stallSeconds());
    const ClusterSettings cluster = preferences.cluster();
    // Without these blockers, changing the choice or the CPU count would run saveCluster while the
    // text fields still hold their old contents, writing those over the settings just read.
    const QSignalBlocker quiet{m_runOn};
    const QSignalBlocker quietCpus{m_cpusPerFile};
    m_runOn->setCurrentIndex(cluster.slurm ? 1 : 0);
    m_partition->setText(QString::fromStdString(cluster.partition));
    m_cpusPerFile->setValue(cluster.cpusPerFile);
    m_sbatchOptions->setText(QString::fromStdString(cluster.sbatchOptions));
    m_sharedFolder->setText(QString::fromStdString(cluster.sharedFolder));
    // With the signals blocked saveCluster does not run, so the fields have to be enabled or
    // greyed out here too.
    for (QWidget* field : std::initializer_list<QWidget*>{m_partition, m_cpusPerFile, m_sbatchOptions, m_sharedFolder})
        field->setEnabled(cluster.slurm);
}

int PreferencesWindow::currentPane() const
{
    return m_panes->currentIndex();
}

// The index must be that of an existing pane, as it is used for both the stack and the toolbar's
// actions.
void PreferencesWindow::showPane(int index)
{
    if (index == m_panes->currentIndex()) return;
    m_panes->setCurrentIndex(index);
    // Keeps the button right when the pane is changed from code. This emits toggled but not
    // triggered, so it does not lead back here.
    m_toolbar->actions().at(index)->setChecked(true);
    // Cross-fade the new pane in.
    auto* effect = new QGraphicsOpacityEffect(m_panes->currentWidget());
    // The pane takes ownership of the effect and deletes any earlier one, so returning to a pane
    // in the middle of its fade starts a new fade.
    m_panes->currentWidget()->setGraphicsEffect(effect);
    auto* fade = new QPropertyAnimation(effect, "opacity", effect);
    fade->setDuration(200);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    connect(fade, &QPropertyAnimation::finished, effect,
            [widget = m_panes->currentWidget()] { widget->setGraphicsEffect(nullptr); });
    fade->start();
}

void PreferencesWindow::showTheWindow()
{
    // Picks up preferences changed elsewhere since the window was last shown.
    syncBoxes();
    show();
    raise();
    activateWindow();
}

// Compares the stored values, not the controls, and returns one readable line for each difference.
// An empty list means that nothing would change on a restore.
QStringList PreferencesWindow::differencesFromDefaults() const
{
    const Preferences preferences{m_defaults};
    QStringList changes;
    const auto onOff = [](bool on) { return on ? tr("on") : tr("off"); };
    for (auto it = m_boxes.begin(); it != m_boxes.end(); ++it) {
        const std::string key = it.key().toStdString();
        const bool now = preferences.value(key);
        // A box has only two states, so once it differs, the default is the opposite of the
        // present value, which is why the line below shows !now.
        if (now != Preferences::registeredDefault(key))
            changes << tr("%1: %2 (default %3)").arg(it.value()->text(), onOff(now), onOff(!now));
    }
    // Adds a line only for a changed number: 4 against a standard of 1 reads "Simultaneous
    // conversions: 4 (default 1)".
    const auto number = [&](const QString& name, int now, int standard) {
        if (now != standard) changes << tr("%1: %2 (default %3)").arg(name).arg(now).arg(standard);
    };
    number(tr("Simultaneous conversions"), preferences.simultaneousConversions(), 1);
    number(tr("Seconds without progress before a conversion shows as stalled"), preferences.stallSeconds(),
           Preferences::kDefaultStallSeconds);
    const ClusterSettings cluster = preferences.cluster();
    // A freshly made ClusterSettings serves as the measure of the defaults.
    const ClusterSettings standard;
    // The wording names Slurm as the present choice and this computer as the default, so it
    // depends on Slurm being off by default.
    if (cluster.slurm != standard.slurm)
        changes << tr("Run conversions on: %1 (default %2)").arg(m_runOn->itemText(1), m_runOn->itemText(0));
    // The text settings count as default when empty. Both parts go into one arg call, so a percent
    // sign followed by a digit in the user's text is not taken for a placeholder.
    const auto text = [&](const QString& name, const std::string& now) {
        if (!now.empty()) changes << tr("%1: %2 (default empty)").arg(name, QString::fromStdString(now));
    };
    text(tr("Partition"), cluster.partition);
    number(tr("CPUs per file"), cluster.cpusPerFile, standard.cpusPerFile);
    text(tr("Extra sbatch options"), cluster.sbatchOptions);
    text(tr("Shared folder"), cluster.sharedFolder);
    return changes;
}

void PreferencesWindow::restoreDefaults()
{
    const QStringList changes = differencesFromDefaults();
    // With nothing to restore, the user is told so and no question is asked.
    if (changes.isEmpty()) {
        m_alerts.present({"Restore Defaults", "Every preference already has its default value.", {"OK"}}, this);
        return;
    }
    QString message = tr("These preferences go back to their defaults:");
    for (const QString& change : changes)
        message += QStringLiteral("\n\u2022 ") + change;
    m_alerts.present({"Restore the default preferences?", message.toStdString(), {"Restore Defaults", "Cancel"}}, this,
                     [window = QPointer{this}](int answer) {
                         // The answer is the position of the button: 0 is Restore Defaults, and
                         // anything else leaves the preferences alone. The window may have been
                         // destroyed while the question was up.
                         if (!window || answer != 0) return;
                         Preferences{window->m_defaults}.restoreDefaults();
                         // Shows the restored values, and through the spin boxes' signals tells
                         // listeners about changed numbers.
                         window->syncBoxes();
                     });
}

void PreferencesWindow::checkEngine()
{
    // Created on first use and then kept as a child of this window, so later calls bring back the
    // same dialog.
    if (!m_engineCheck) m_engineCheck = new EngineCheckDialog(this);
    m_engineCheck->show();
    m_engineCheck->raise();
    m_engineCheck->activateWindow();
    // A check already under way is only brought to the front, not started a second time.
    if (m_engineCheck->isRunning()) return;
    const TempFolderResult temp = AppPaths::privateTempFolder();
    // The check needs a private folder to work in. Without one it is not started, and the dialog
    // shows the reason instead.
    if (!temp.path)
        m_engineCheck->showProblem(QString::fromStdString(temp.reason));
    else
        m_engineCheck->start(EngineCheck{AppPaths::enginePath(), AppPaths::resourcesFolder(), *temp.path});
}

void PreferencesWindow::showLogs()
{
    // DebugLog works out what to reveal from the support folder, so this window keeps no log path
    // of its own.
    m_notifier.reveal(QString::fromStdString(DebugLog::logToShow(AppPaths::supportFolder())));
}

} // namespace ondrel::ui
