/*
 * Answers the view's role queries straight from the shared SourceList, keeping no copy of the
 * rows. What it adds sits in hashes keyed by source path, so icons and run results survive
 * reordering and reload. An icon missing from the hash is requested through m_iconWanted, and
 * addIcons stores it for a later paint to find. Run reports are merged by setRunResults and feed
 * both the failure tool tip and outputOf.
 */
#include "ui/source_table_model.h"

#include "ui/icon_maker.h"

#include <QApplication>
#include <QIcon>
#include <QStyle>
#include <QTextDocument>

namespace ondrel::ui {
namespace {

constexpr int kIconSize = 32;

QString qs(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

// Holds the list by reference, so the list must outlive the model.
SourceTableModel::SourceTableModel(SourceList& sources, QObject* parent)
    : QAbstractListModel(parent), m_sources(sources)
{
}

int SourceTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_sources.size());
}

QVariant SourceTableModel::data(const QModelIndex& index, int role) const
{
    // A row beyond the list's end gets an empty value, so a stale index never reaches at().
    if (!index.isValid() || index.row() < 0 || static_cast<std::size_t>(index.row()) >= m_sources.size()) return {};
    const SourceItem& item = m_sources.at(static_cast<std::size_t>(index.row()));
    switch (role) {
    case Qt::DisplayRole:
    case PathRole:
        return QString::fromStdString(item.path);
    case IconRole: {
        const QString path = QString::fromStdString(item.path);
        const auto it = m_iconDictionary.find(path);
        if (it != m_iconDictionary.end()) return it.value();
        // Only the rows the list shows are asked for their icons.
        if (m_iconWanted) m_iconWanted(path);
        // The row delegate leaves the icon slot blank for this. Each further query repeats the
        // request until addIcons has stored a pixmap, so the callback must expect the same path
        // many times.
        return {};
    }
    case ProgressValueRole:
        return item.progress.checkDoubleValue();
    case ProgressMaximumRole:
        return item.progress.maximum();
    case FailedRole:
        return item.progress.failed();
    case StalledRole:
        return item.stalled;
    case QueuedAsRole:
        // The row delegate takes an empty string as "not queued" and shows the bare path.
        if (item.queuedFormat.empty()) return QString{};
        return qs(item.queuedFormat) + QStringLiteral(" \u00b7 ") + qs(item.queuedQuality);
    case Qt::ToolTipRole: {
        if (item.stalled)
            return QStringLiteral("The engine has reported no progress for a while. Stop ends the conversion.");
        // The engine's words may hold anything; shown as their characters.
        const QString tip = failureTip(item);
        return tip.isEmpty() ? QVariant{} : QVariant{Qt::convertFromPlainText(tip, Qt::WhiteSpaceNormal)};
    }
    default:
        return {};
    }
}

Qt::ItemFlags SourceTableModel::flags(const QModelIndex& index) const
{
    // The space outside the rows takes drops but a row does not: things land between rows, never
    // on one.
    if (!index.isValid()) return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

void SourceTableModel::reload()
{
    // A reset makes attached views drop their selection and current row, so a caller that wants
    // them kept has to restore them.
    beginResetModel();
    endResetModel();
}

void SourceTableModel::addIcons(const std::vector<IconResult>& icons)
{
    for (const auto& icon : icons) {
        if (!icon.thumbnail.isNull()) {
            // The thumbnail arrives as an image and becomes a pixmap only here, because pixmaps
            // belong to the GUI thread.
            m_iconDictionary.insert(icon.path, QPixmap::fromImage(icon.thumbnail));
            continue;
        }
        // Theme icons are looked up on the main thread, once per file type.
        const QString key = icon.iconName + '|' + icon.genericIconName;
        auto it = m_themeIcons.find(key);
        if (it == m_themeIcons.end()) {
            // Tries the exact theme name, then the generic one, then the style's plain file icon.
            // The result stays in m_themeIcons even after clearIcons.
            QIcon themed = QIcon::fromTheme(icon.iconName, QIcon::fromTheme(icon.genericIconName));
            if (themed.isNull()) themed = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
            it = m_themeIcons.insert(key, themed.pixmap(kIconSize, kIconSize));
        }
        m_iconDictionary.insert(icon.path, it.value());
    }
}

QString SourceTableModel::failureTip(const SourceItem& item) const
{
    // Only the red ring needs explaining: why the file is not converted, in
    // the engine's own words where it had any, as the end-of-run alert's
    // details give them.
    if (!item.progress.failed()) return {};
    // Looked up before the engine's lines, so a stopped file tells of the stop even when the
    // engine had also printed something.
    const auto result = m_results.constFind(qs(item.path));
    if (result != m_results.cend() && result->outcome == FileOutcome::Stopped)
        return tr("Not converted: the conversion was stopped while this file was converting, and its unfinished "
                  "output was removed. Convert again to make it.");
    if (item.engineErrors.empty()) return tr("Not converted: the engine stopped without making a file.");
    QStringList lines{tr("Not converted. The engine said:")};
    for (const auto& line : item.engineErrors)
        lines << qs(line);
    return lines.join('\n');
}

// Merges into the earlier results rather than replacing them. If a.avi was converted in one run
// and the next is stopped before reaching it, it arrives as Stopped with no output, is skipped,
// and keeps its earlier output.
void SourceTableModel::setRunResults(const RunReport& report)
{
    for (const FileResult& file : report.files) {
        if (file.outcome == FileOutcome::PassedOver) continue;
        // A file after a Stop was never started and keeps what it had.
        if (file.outcome == FileOutcome::Stopped && file.output.empty()) continue;
        // Only a converted file keeps its output path, so outputOf is empty for a failed or
        // stopped one.
        m_results.insert(qs(file.source),
                         {file.outcome, file.outcome == FileOutcome::Converted ? qs(file.output) : QString{}});
    }
}

QString SourceTableModel::outputOf(int row) const
{
    if (row < 0 || static_cast<std::size_t>(row) >= m_sources.size()) return {};
    return m_results.value(qs(m_sources.at(static_cast<std::size_t>(row)).path)).output;
}

// The next query for this path's icon misses and asks for it anew.
void SourceTableModel::forgetIcon(const QString& path)
{
    m_iconDictionary.remove(path);
}

} // namespace ondrel::ui
