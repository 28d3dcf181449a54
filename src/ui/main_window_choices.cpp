// The main window's choices of Format, Quality and options: the menus, what
// the status line says of a choice, and the waiting rows that take it during
// a run, whether chosen in the list or in the Queue window.
#include "ui/main_window.h"

#include "app/formats.h"
#include "ui/advanced_panel.h"
#include "ui/main_window_internal.h"
#include "ui/source_table_view.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTimer>

#include <algorithm>
#include <array>
#include <map>

namespace ondrel::ui {

using namespace main_window_detail;

namespace {

// Long enough to read a line; the run's progress comes back after it.
constexpr int kNoticeDuringRunMs = 6000;

} // namespace

void MainWindow::addFormatItems(QMenu& menu, const std::function<void(const QString&)>& chosen,
                                QMap<QString, QAction*>* made)
{
    // Thirty-five Formats in one list would not fit one column at twice the
    // scale: one submenu per family, and today's codecs in one of their own.
    const std::array<std::pair<FamilyKind, QString>, 5> groups{{{FamilyKind::Device, tr("Devices and Containers")},
                                                                {FamilyKind::Mpeg, tr("MPEG and DVD")},
                                                                {FamilyKind::Audio, tr("Audio")},
                                                                {FamilyKind::Avi, tr("AVI and Web")},
                                                                {FamilyKind::Modern, tr("Modern")}}};
    std::map<FamilyKind, QMenu*> groupMenus;
    for (const auto& [family, title] : groups) {
        QMenu* group = menu.addMenu(title);
        // Formats the engine cannot convert say why in their tool tips.
        group->setToolTipsVisible(true);
        groupMenus[family] = group;
    }
    for (const auto& entry : allFormats()) {
        const QString name = QString::fromLatin1(entry.name.data(), static_cast<int>(entry.name.size()));
        QAction* action = groupMenus.at(entry.modern ? FamilyKind::Modern : entry.family)->addAction(name);
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, [chosen, name] { chosen(name); });
        if (made) made->insert(name, action);
    }
}

void MainWindow::fillChoiceMenu(QMenu& menu, const std::vector<int>& rows)
{
    // An engine replaced behind the window's back is noticed here too.
    refreshEngineAvailability();
    QMap<QString, QAction*> formats;
    addFormatItems(
        menu, [this, rows](const QString& name) { chooseFormatFor(name, rows); }, &formats);
    for (auto it = formats.begin(); it != formats.end(); ++it) {
        const std::string format = ss(it.key());
        it.value()->setChecked(settingsModel().isFormatChecked(format));
        it.value()->setEnabled(settingsModel().isEnabled(Field::Format) && m_availability.formatOffered(format));
        it.value()->setToolTip(qs(m_availability.formatReason(format)));
    }
    menu.addSeparator();
    for (const QString& name : {QStringLiteral("Normal"), QStringLiteral("High")}) {
        QAction* action = menu.addAction(name);
        const std::string refusal = m_availability.qualityRefusal(settingsModel().values(), ss(name));
        action->setCheckable(true);
        action->setChecked(settingsModel().isQualityChecked(ss(name)));
        action->setEnabled(settingsModel().isEnabled(Field::Quality) && refusal.empty());
        action->setToolTip(qs(refusal));
        connect(action, &QAction::triggered, this, [this, rows, name] { chooseQualityFor(name, rows); });
    }
}

void MainWindow::chooseFormatFor(const QString& format, const std::vector<int>& rows)
{
    const ConversionSettings before = settingsModel().values();
    settingsModel().chooseFormat(ss(format));
    tellOptionsReset(before, format);
    convertWaitingRows(rows);
}

void MainWindow::chooseQualityFor(const QString& quality, const std::vector<int>& rows)
{
    const ConversionSettings before = settingsModel().values();
    m_delegate.chooseQuality(ss(quality));
    refreshSettingsControls();
    tellOptionsReset(before, quality);
    convertWaitingRows(rows);
}

std::vector<int> MainWindow::selectedRows() const
{
    std::vector<int> rows;
    for (const QModelIndex& index : m_table->selectionModel()->selectedRows())
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

void MainWindow::optionChanged(std::optional<Field> field)
{
    if (!m_delegate.canAddDuringRun()) return;
    // A join takes the whole list at Convert: nothing in the queue, nor a
    // file added now, is joined.
    if (field == Field::JoinVideos && settingsModel().values().joinVideos) {
        tellNotice(tr("Join Videos applies at the next Convert: the files in the queue convert one by one."));
        return;
    }
    // A text the field cannot take is marked there, with its reason.
    if (!m_advancedPanel->refusal().isEmpty()) return;
    convertWaitingRows(selectedRows(), true);
}

void MainWindow::convertWaitingRows(const std::vector<int>& rows, bool optionChanged)
{
    if (rows.empty() || !m_delegate.canAddDuringRun()) return;
    m_advancedPanel->commitEditing();
    if (!advancedFieldsTaken()) return;
    const OndrelAppDelegate::Rechoice rechoice = m_delegate.convertWaitingRowsWithChoice(rows);
    if (rechoice.onCluster > 0)
        tellNotice(rechoice.onCluster == 1
                       ? tr("1 file on the cluster keeps its choices: the cluster stops a job's files only all "
                            "together.")
                       : tr("%1 files on the cluster keep their choices: the cluster stops a job's files only all "
                            "together.")
                             .arg(rechoice.onCluster));
    else if (optionChanged && rechoice.moved > 0)
        tellNotice(rechoice.moved == 1 ? tr("1 waiting file converts with the new options.")
                                       : tr("%1 waiting files convert with the new options.").arg(rechoice.moved));
    else if (rechoice.moved > 0)
        refresh();
}

void MainWindow::tellOptionsReset(const ConversionSettings& before, const QString& choice)
{
    const std::vector<Field> reset = changedOptions(before, settingsModel().values());
    if (reset.empty()) return;
    QStringList names;
    for (Field field : reset)
        names << qs(std::string{fieldInfo(field).label});
    // One line under the list: the first few by name, every one in the tip.
    constexpr qsizetype kNamed = 3;
    const QString shown =
        names.size() <= kNamed
            ? names.join(QStringLiteral(", "))
            : tr("%1 and %2 more").arg(names.first(kNamed).join(QStringLiteral(", "))).arg(names.size() - kNamed);
    tellNotice(tr("%1 reset the Advanced options: %2.").arg(choice, shown),
               tr("Reset to Auto: %1.").arg(names.join(QStringLiteral(", "))));
}

void MainWindow::tellNotice(const QString& text, const QString& tip)
{
    clearEndOfRun();
    m_notice = text;
    m_timeRemaining->setToolTip(tip);
    if (m_delegate.pleaseWait()) {
        if (!m_noticeDuringRun) {
            m_noticeDuringRun = new QTimer(this);
            m_noticeDuringRun->setSingleShot(true);
            m_noticeDuringRun->setInterval(kNoticeDuringRunMs);
            connect(m_noticeDuringRun, &QTimer::timeout, this, [this] {
                m_notice.clear();
                m_timeRemaining->setToolTip({});
                refresh();
            });
        }
        m_noticeDuringRun->start();
    }
    refresh();
}

} // namespace ondrel::ui
