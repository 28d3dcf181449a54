// Draws a source row: the file's icon, its name above its path, and the
// progress circle at the row's end.
#pragma once

#include <QStyledItemDelegate>

namespace ondrel::ui {

class SourceRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static constexpr int kRowHeight = 44;
    static constexpr int kCircleSize = 20;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Where the row's circle is drawn.
    static QRect circleRect(const QRect& rowRect);
};

} // namespace ondrel::ui
