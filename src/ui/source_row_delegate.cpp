#include "ui/source_row_delegate.h"

#include "ui/progress_circle.h"
#include "ui/source_table_model.h"

#include <QFileInfo>
#include <QPainter>

namespace ondrel::ui {
namespace {

constexpr int kSideInset = 8;

QColor nameColour()
{
    return QColor::fromRgbF(0.1953125f, 0.1953125f, 0.1953125f);
}

} // namespace

QSize SourceRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return {option.rect.width(), kRowHeight};
}

QRect SourceRowDelegate::circleRect(const QRect& rowRect)
{
    return {rowRect.right() - kSideInset - 12 - kCircleSize, rowRect.center().y() - kCircleSize / 2, kCircleSize,
            kCircleSize};
}

void SourceRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter->save();
    const bool selected = option.state & QStyle::State_Selected;
    if (selected) painter->fillRect(option.rect, QColor::fromRgbF(0.7109375f, 0.703125f, 0.71484375f));

    const QRect cell = option.rect.adjusted(kSideInset, 0, -kSideInset, 0);
    const auto pixmap = index.data(SourceTableModel::IconRole).value<QPixmap>();
    const QSize iconSize = pixmap.isNull() ? QSize{32, 32} : pixmap.deviceIndependentSize().toSize();
    if (!pixmap.isNull())
        painter->drawPixmap(QPointF{cell.x() + 5.0, cell.y() + 0.5 + cell.height() / 2.0 - iconSize.height() / 2.0},
                            pixmap);

    const QString path = index.data(SourceTableModel::PathRole).toString();
    QString name = QFileInfo{path}.fileName();
    if (name.isEmpty()) name = path; // a volume's root
    QFont nameFont = option.font;
    nameFont.setPixelSize(12);
    QFont pathFont = option.font;
    pathFont.setPixelSize(11);
    const QFontMetrics nameMetrics{nameFont};
    const QFontMetrics pathMetrics{pathFont};

    const QRect circle = circleRect(option.rect);
    const int textLeft = cell.x() + iconSize.width() + 17;
    const int textWidth = std::max(0, circle.left() - 8 - textLeft);
    const int middle = cell.y() + cell.height() / 2 + 1;
    painter->setFont(nameFont);
    painter->setPen(selected ? QColor{Qt::white} : nameColour());
    painter->drawText(QRect{textLeft, middle - nameMetrics.height(), textWidth, nameMetrics.height()},
                      Qt::AlignLeft | Qt::AlignVCenter, nameMetrics.elidedText(name, Qt::ElideRight, textWidth));
    painter->setFont(pathFont);
    // A stalled row says so where its path is.
    const bool stalled = index.data(SourceTableModel::StalledRole).toBool();
    const QString second = stalled ? tr("Stalled: the engine reports no progress") : path;
    painter->setPen(stalled    ? QColor{176, 0, 32}
                    : selected ? option.palette.color(QPalette::Highlight).lighter(180)
                               : option.palette.color(QPalette::Disabled, QPalette::Text));
    painter->drawText(QRect{textLeft, middle, textWidth, pathMetrics.height()}, Qt::AlignLeft | Qt::AlignVCenter,
                      pathMetrics.elidedText(second, Qt::ElideRight, textWidth));

    ProgressCircle::paint(*painter, circle, index.data(SourceTableModel::ProgressValueRole).toInt(),
                          index.data(SourceTableModel::ProgressMaximumRole).toInt(),
                          index.data(SourceTableModel::FailedRole).toBool(),
                          selected ? option.palette.color(QPalette::Highlight) : QColor{});
    painter->restore();
}

} // namespace ondrel::ui
