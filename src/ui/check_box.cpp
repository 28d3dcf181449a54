/*
 * Paints a check box by hand in colours taken from the palette and makes its whole area clickable.
 * Painting goes from back to front, each part laid over the one before: frame, face, tick, focus
 * ring, label.
 */
#include "ui/check_box.h"

#include "ui/palette_colours.h"

#include <QPainter>
#include <QPainterPath>

namespace ondrel::ui {
namespace {

constexpr int kBoxSize = 21;

QColor withAlpha(QColor colour, double alpha)
{
    colour.setAlphaF(static_cast<float>(alpha));
    return colour;
}

} // namespace

// The whole widget counts, so a press in the empty space after the label toggles the box as well.
bool CheckBox::hitButton(const QPoint& pos) const
{
    return rect().contains(pos);
}

void CheckBox::paintEvent(QPaintEvent*)
{
    QPainter painter{this};
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& colours = palette();
    const bool enabled = isEnabled();
    const double alpha = enabled ? 1.0 : 0.55;
    // Centred vertically with a floating-point division: a widget 30 high puts the frame's top at
    // 4.5.
    const QRectF frame{0, (height() - kBoxSize) / 2.0, kBoxSize, kBoxSize};

    QPainterPath outer;
    outer.addRoundedRect(frame.adjusted(3, 3, -3, -3), 3, 3);
    painter.fillPath(outer, withAlpha(PaletteColours::checkBoxFrame(colours), enabled ? 0.95 : 0.55));

    QPainterPath inner;
    // The frame shape is inset by 3 and the face by 4, so squares of 15 and 13 leave a rim one
    // pixel wide.
    const QRectF innerRect = frame.adjusted(4, 4, -4, -4);
    inner.addRoundedRect(innerRect, 2, 2);
    const bool on = isChecked();
    // While pressed, the face is one flat colour, the same whether the box is on or off.
    if (isDown()) {
        painter.fillPath(inner, PaletteColours::checkBoxFace(colours, true, false));
    } else {
        QLinearGradient face{innerRect.topLeft(), innerRect.bottomLeft()};
        // Only a checked face fades when disabled; an unchecked one stays opaque, so the frame
        // colour filled beneath does not show through.
        face.setColorAt(0, withAlpha(PaletteColours::checkBoxFace(colours, on, true), on ? alpha : 1.0));
        face.setColorAt(1, withAlpha(PaletteColours::checkBoxFace(colours, on, false), on ? alpha : 1.0));
        painter.fillPath(inner, face);
    }
    if (on) {
        // The tick, drawn in the box's own coordinates with y growing upwards,
        // thick enough to be seen at a glance.
        const auto at = [&](double x, double y) { return QPointF{frame.left() + x, frame.bottom() - y}; };
        painter.setPen(QPen{withAlpha(PaletteColours::checkBoxTick(colours), alpha), 2.0, Qt::SolidLine, Qt::RoundCap,
                            Qt::RoundJoin});
        // With a box 21 high, the points lie 11, 15 and 5 below its top: a short stroke down, then
        // a long one up.
        painter.drawPolyline(QList<QPointF>{at(6, 10), at(9, 6), at(15, 16)});
    }
    // Qt sets this attribute on the window when focus moves by keyboard, so focus gained by a
    // click alone draws no ring.
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        painter.setPen(QPen{PaletteColours::focusRing(colours, PaletteColours::panelBackground(colours)), 1.5});
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(frame.adjusted(1.5, 1.5, -1.5, -1.5), 4, 4);
    }
    painter.setPen(colours.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    // The label starts at 23, two pixels past the box, and in a widget 120 wide has 97 left.
    painter.drawText(QRectF{frame.right() + 2, 0, width() - frame.right() - 2, static_cast<double>(height())},
                     Qt::AlignVCenter | Qt::AlignLeft, text());
}

} // namespace ondrel::ui
