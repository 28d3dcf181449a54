#include "ui/source_row_delegate.h"

#include "ui/palette_colours.h"
#include "ui/progress_circle.h"
#include "ui/source_table_model.h"

#include <QFileInfo>
#include <QPainter>

namespace ondrel::ui {
namespace {

constexpr int kSideInset = 8;

} // namespace

QSize SourceRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return {kMinimumRowWidth, kRowHeight};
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
    const int row = index.row();
    const QPalette& palette = option.palette;
    const QColor background =
        selected ? PaletteColours::selectedRowBackground(palette) : PaletteColours::rowBackground(palette, row);
    painter->fillRect(option.rect, background);

    const QRect cell = option.rect.adjusted(kSideInset, 0, -kSideInset, 0);
    const auto pixmap = index.data(SourceTableModel::IconRole).value<QPixmap>();
    const QSize iconSize = pixmap.isNull() ? QSize{kIconSlot, kIconSlot} : pixmap.deviceIndependentSize().toSize();
    // A thumbnail keeps its picture's shape, so an upright clip's is narrower
    // than the slot: it is centred there and the names stay in one column.
    const int slotWidth = std::max(kIconSlot, iconSize.width());
    if (!pixmap.isNull())
        painter->drawPixmap(QPointF{cell.x() + 5.0 + (slotWidth - iconSize.width()) / 2,
                                    cell.y() + 0.5 + cell.height() / 2.0 - iconSize.height() / 2.0},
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
    const int textLeft = cell.x() + slotWidth + 17;
    const int textWidth = std::max(0, circle.left() - 8 - textLeft);
    const int middle = cell.y() + cell.height() / 2 + 1;
    painter->setFont(nameFont);
    painter->setPen(PaletteColours::nameText(palette, selected, row));
    // A name may hold a line break; each text keeps to its own line.
    constexpr int kOneLine = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    painter->drawText(QRect{textLeft, middle - nameMetrics.height(), textWidth, nameMetrics.height()}, kOneLine,
                      nameMetrics.elidedText(name, Qt::ElideRight, textWidth, Qt::TextSingleLine));
    painter->setFont(pathFont);
    // A stalled row says so where its path is; a row in the queue leads its
    // path with what it converts to, which files added during a run choose
    // for themselves.
    const bool stalled = index.data(SourceTableModel::StalledRole).toBool();
    const QString queuedAs = index.data(SourceTableModel::QueuedAsRole).toString();
    const QString second = stalled              ? tr("Stalled: the engine reports no progress")
                           : queuedAs.isEmpty() ? path
                                                : tr("%1 \u2014 %2").arg(queuedAs, path);
    painter->setPen(
        stalled ? PaletteColours::readable(ProgressCircle::failedColour(), background, PaletteColours::kShapeContrast)
                : PaletteColours::pathText(palette, selected, row));
    painter->drawText(QRect{textLeft, middle, textWidth, pathMetrics.height()}, kOneLine,
                      pathMetrics.elidedText(second, Qt::ElideRight, textWidth, Qt::TextSingleLine));

    const QColor selectedCircle = selected ? PaletteColours::readable(palette.color(QPalette::HighlightedText),
                                                                      background, PaletteColours::kShapeContrast)
                                           : QColor{};
    ProgressCircle::paint(
        *painter, circle, index.data(SourceTableModel::ProgressValueRole).toInt(),
        index.data(SourceTableModel::ProgressMaximumRole).toInt(), index.data(SourceTableModel::FailedRole).toBool(),
        selectedCircle,
        PaletteColours::readable(ProgressCircle::failedColour(), background, PaletteColours::kShapeContrast));
    if ((option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_KeyboardFocusChange)) {
        // Where the arrow keys, Delete and Info act, once the keyboard is in use.
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen{PaletteColours::focusFrame(palette, selected, row), 2});
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF{option.rect}.adjusted(2, 2, -2, -2), 4, 4);
    }
    painter->restore();
}

} // namespace ondrel::ui
