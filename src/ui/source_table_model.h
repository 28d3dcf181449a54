// Serves the source list to the table: one row per path, with its icon and
// its progress record.
#pragma once

#include "app/source_list.h"

#include <QAbstractListModel>
#include <QHash>
#include <QPixmap>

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
        StalledRole
    };

    explicit SourceTableModel(SourceList& sources, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The list changed underneath (rows added, moved, removed).
    void reload();
    // Progress values changed; only repaint.
    void progressChanged();
    void addIcons(const std::vector<IconResult>& icons);
    void forgetIcon(const QString& path);
    void clearIcons() { m_iconDictionary.clear(); }
    bool hasIcon(const QString& path) const { return m_iconDictionary.contains(path); }

  private:
    SourceList& m_sources;
    QHash<QString, QPixmap> m_iconDictionary;
    QHash<QString, QPixmap> m_themeIcons; // by type, made once
};

} // namespace ondrel::ui
