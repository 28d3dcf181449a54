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
    // Icons and thumbnails are at most this wide and high.
    static constexpr int kIconSlot = 32;
    // The icon, a few letters and the circle. The list makes every row as wide
    // as itself, so rows narrow with the window instead of scrolling sideways.
    static constexpr int kMinimumRowWidth = 160;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Where the row's circle is drawn.
    static QRect circleRect(const QRect& rowRect);
};

} // namespace ondrel::ui
