// Serves the source list to the table: one row per path, with its icon and
// its progress record.
#pragma once

#include "app/ondrel_app_delegate.h"
#include "app/source_list.h"

#include <QAbstractListModel>
#include <QHash>
#include <QPixmap>
#include <functional>

namespace ondrel::ui {

struct IconResult;

class SourceTableModel final : public QAbstractListModel {
    Q_OBJECT
  public:
    enum Role {
        PathRole = Qt::UserRole + 1,
        IconRole,
        ProgressValueRole,
        ProgressMaximumRole,
        FailedRole,
        StalledRole,
        // "Matroska · High": what the row's conversion in the queue makes of
        // it; empty while it is in none.
        QueuedAsRole
    };

    explicit SourceTableModel(SourceList& sources, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The list changed underneath (rows added, moved, removed).
    void reload();
    // Progress values and icons change without a dataChanged signal: a list
    // of uniform rows lays every row out again whenever a change covers its
    // first row, which with thousands of rows stalls the window at every
    // event. Their view repaints instead.
    void addIcons(const std::vector<IconResult>& icons);
    // Hears of each row shown without its icon yet, so that its icon is made first.
    void setIconWanted(std::function<void(const QString&)> wanted) { m_iconWanted = std::move(wanted); }
    void forgetIcon(const QString& path);
    void clearIcons() { m_iconDictionary.clear(); }
    bool hasIcon(const QString& path) const { return m_iconDictionary.contains(path); }
    // What the last run did with each of its files, for the rows' tool tips
    // and Show in Folder.
    void setRunResults(const RunReport& report);
    void forgetRunResults() { m_results.clear(); }
    // The output the last run made from the row's file; empty when none.
    QString outputOf(int row) const;

  private:
    struct RunResult {
        FileOutcome outcome = FileOutcome::Failed;
        QString output;
    };
    QString failureTip(const SourceItem& item) const;

    SourceList& m_sources;
    QHash<QString, RunResult> m_results; // by source path
    QHash<QString, QPixmap> m_iconDictionary;
    QHash<QString, QPixmap> m_themeIcons; // by type, made once
    std::function<void(const QString&)> m_iconWanted;
};

} // namespace ondrel::ui
