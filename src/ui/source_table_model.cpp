#include "ui/source_table_model.h"

#include "ui/icon_maker.h"

#include <QApplication>
#include <QIcon>
#include <QStyle>
#include <QTextDocument>

namespace ondrel::ui {
namespace {

constexpr int kIconSize = 32;

// A failed row says in the engine's own words why, as the end-of-run alert's details do.
QString engineWords(const SourceItem& item)
{
    QStringList lines;
    for (const auto& line : item.engineErrors)
        lines << QString::fromStdString(line);
    return lines.join('\n');
}

} // namespace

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
    if (!index.isValid() || index.row() < 0 || static_cast<std::size_t>(index.row()) >= m_sources.size()) return {};
    const SourceItem& item = m_sources.at(static_cast<std::size_t>(index.row()));
    switch (role) {
    case Qt::DisplayRole:
    case PathRole:
        return QString::fromStdString(item.path);
    case IconRole: {
        const auto it = m_iconDictionary.find(QString::fromStdString(item.path));
        return it == m_iconDictionary.end() ? QVariant{} : QVariant{it.value()};
    }
    case ProgressValueRole:
        return item.progress.checkDoubleValue();
    case ProgressMaximumRole:
        return item.progress.maximum();
    case FailedRole:
        return item.progress.failed();
    case StalledRole:
        return item.stalled;
    case Qt::ToolTipRole:
        if (item.stalled)
            return QStringLiteral("The engine has reported no progress for a while. Stop ends the conversion.");
        // A stopped row is marked failed too, but has no engine words to show.
        if (!item.progress.failed() || item.engineErrors.empty()) return {};
        return Qt::convertFromPlainText(engineWords(item), Qt::WhiteSpaceNormal);
    default:
        return {};
    }
}

Qt::ItemFlags SourceTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid()) return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

void SourceTableModel::reload()
{
    beginResetModel();
    endResetModel();
}

void SourceTableModel::progressChanged()
{
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1),
                         {ProgressValueRole, ProgressMaximumRole, FailedRole, StalledRole});
}

void SourceTableModel::addIcons(const std::vector<IconResult>& icons)
{
    for (const auto& icon : icons) {
        if (!icon.thumbnail.isNull()) {
            m_iconDictionary.insert(icon.path, QPixmap::fromImage(icon.thumbnail));
            continue;
        }
        // Theme icons are looked up on the main thread, once per file type.
        const QString key = icon.iconName + '|' + icon.genericIconName;
        auto it = m_themeIcons.find(key);
        if (it == m_themeIcons.end()) {
            QIcon themed = QIcon::fromTheme(icon.iconName, QIcon::fromTheme(icon.genericIconName));
            if (themed.isNull()) themed = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
            it = m_themeIcons.insert(key, themed.pixmap(kIconSize, kIconSize));
        }
        m_iconDictionary.insert(icon.path, it.value());
    }
    progressChanged();
}

void SourceTableModel::forgetIcon(const QString& path)
{
    m_iconDictionary.remove(path);
}

} // namespace ondrel::ui
