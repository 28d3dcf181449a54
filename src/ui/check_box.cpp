#include "ui/check_box.h"

#include <QPainter>
#include <QPainterPath>

namespace ondrel::ui {
namespace {

constexpr int kBoxSize = 21;

QColor white(double level, double alpha = 1.0)
{
    return QColor::fromRgbF(static_cast<float>(level), static_cast<float>(level), static_cast<float>(level),
                            static_cast<float>(alpha));
}

} // namespace

bool CheckBox::hitButton(const QPoint& pos) const
{
    return rect().contains(pos);
}

void CheckBox::paintEvent(QPaintEvent*)
{
    QPainter painter{this};
    painter.setRenderHint(QPainter::Antialiasing);
    const bool enabled = isEnabled();
    const QRectF frame{0, (height() - kBoxSize) / 2.0, kBoxSize, kBoxSize};

    QPainterPath outer;
    outer.addRoundedRect(frame.adjusted(3, 3, -3, -3), 3, 3);
    painter.fillPath(outer, white(0.5, enabled ? 0.95 : 0.55));

    QPainterPath inner;
    const QRectF innerRect = frame.adjusted(4, 4, -4, -4);
    inner.addRoundedRect(innerRect, 2, 2);
    if (isDown()) {
        painter.fillPath(inner, white(0.82));
    } else {
        QLinearGradient face{innerRect.topLeft(), innerRect.bottomLeft()};
        face.setColorAt(0, white(0.99));
        face.setColorAt(1, white(0.9));
        painter.fillPath(inner, face);
    }
    if (isChecked()) {
        const double alpha = enabled ? 1.0 : 0.55;
        QLinearGradient on{innerRect.topLeft(), innerRect.bottomLeft()};
        on.setColorAt(0, white(0.89, alpha));
        on.setColorAt(1, white(0.8, alpha));
        painter.fillPath(inner, on);
        // The tick, drawn in the box's own coordinates with y growing upwards.
        const auto at = [&](double x, double y) { return QPointF{frame.left() + x, frame.bottom() - y}; };
        painter.setPen(QPen{white(0.18, alpha), 1.0});
        painter.drawPolyline(QList<QPointF>{at(6, 10), at(9, 6), at(15, 16)});
    }
    painter.setPen(palette().color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(QRectF{frame.right() + 2, 0, width() - frame.right() - 2, static_cast<double>(height())},
                     Qt::AlignVCenter | Qt::AlignLeft, text());
}

} // namespace ondrel::ui
