/*
 * Paints the icons as vector shapes at whatever size is asked for. make wraps a GlyphEngine in a
 * QIcon, and Qt then calls the engine to paint directly or to supply a pixmap; both ways end in
 * paint, which maps the grid onto the target and calls drawShape. The colour is taken from the
 * application's palette at each painting rather than stored in the engine, so a new painting
 * follows a changed palette.
 */
#include "ui/glyph_icon.h"

#include "ui/palette_colours.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

namespace ondrel::ui {
namespace {

// Shapes are drawn on a 24 by 24 grid and scaled to the size asked for.
constexpr qreal kGrid = 24.0;
// In grid units, so lines thicken with the icon: at 48 pixels the stroke is 4.4 wide.
constexpr qreal kStroke = 2.2;

void drawShape(QPainter& painter, GlyphIcon::Shape shape, const QColor& colour)
{
    using Shape = GlyphIcon::Shape;
    // Every shape starts with this outline pen and no fill; a case changes either where it needs
    // to.
    QPen pen{colour, kStroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin};
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    switch (shape) {
    case Shape::Add:
        painter.drawLine(QPointF{12, 5}, QPointF{12, 19});
        painter.drawLine(QPointF{5, 12}, QPointF{19, 12});
        break;
    case Shape::Remove:
        painter.drawLine(QPointF{5, 12}, QPointF{19, 12});
        break;
    case Shape::Convert: {
        QPainterPath triangle;
        triangle.moveTo(8, 5);
        triangle.lineTo(19, 12);
        triangle.lineTo(8, 19);
        triangle.closeSubpath();
        // Filled as well as stroked, so the round joins soften the corners.
        painter.setBrush(colour);
        painter.drawPath(triangle);
        break;
    }
    case Shape::Stop:
        painter.setBrush(colour);
        painter.drawRoundedRect(QRectF{6.5, 6.5, 11, 11}, 1.5, 1.5);
        break;
    case Shape::Pause:
        // Without the outline the bars keep their exact width; a stroke would widen each by 2.2
        // and narrow the gap.
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawRoundedRect(QRectF{7, 5.5, 3.5, 13}, 1, 1);
        painter.drawRoundedRect(QRectF{13.5, 5.5, 3.5, 13}, 1, 1);
        break;
    case Shape::Resume: {
        // Convert's triangle, open: going on with what was started.
        QPainterPath triangle;
        triangle.moveTo(8, 5.5);
        triangle.lineTo(18.5, 12);
        triangle.lineTo(8, 18.5);
        triangle.closeSubpath();
        painter.drawPath(triangle);
        break;
    }
    case Shape::Preview: {
        QPainterPath eye;
        eye.moveTo(3, 12);
        // A quadratic curve goes only halfway to its control point: with the ends at y 12 and the
        // control at 3 the lid peaks at 7.5, and the lower one reaches 16.5.
        eye.quadTo(12, 3, 21, 12);
        eye.quadTo(12, 21, 3, 12);
        painter.drawPath(eye);
        painter.setBrush(colour);
        painter.drawEllipse(QPointF{12, 12}, 2.6, 2.6);
        break;
    }
    case Shape::Info:
        painter.drawEllipse(QPointF{12, 12}, 8.5, 8.5);
        painter.drawLine(QPointF{12, 11}, QPointF{12, 16.5});
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(QPointF{12, 7.6}, 1.4, 1.4);
        break;
    case Shape::Advanced:
        for (const auto& [y, knob] : {std::pair{6.5, 15.0}, std::pair{12.0, 8.5}, std::pair{17.5, 13.5}}) {
            // Set again on each turn, because drawing the knob switches the pen off.
            painter.setPen(pen);
            painter.drawLine(QPointF{4, y}, QPointF{20, y});
            painter.setPen(Qt::NoPen);
            painter.setBrush(colour);
            painter.drawEllipse(QPointF{knob, y}, 2.6, 2.6);
        }
        break;
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock. From
    // 125 degrees over 290 the arc ends at 55, which leaves a gap of 70 degrees centred on the
    // top.
    case Shape::Quit:
        // A power symbol: a ring open at the top, and the bar through the gap.
        painter.drawArc(QRectF{4.5, 5, 15, 15}, 125 * 16, 290 * 16);
        painter.drawLine(QPointF{12, 3.5}, QPointF{12, 11});
        break;
    }
}

class GlyphEngine final : public QIconEngine {
  public:
    explicit GlyphEngine(GlyphIcon::Shape shape) : m_shape(shape) {}

    // The on/off state is ignored, so a checked button shows the same shape.
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        // The painter belongs to the caller, so the changed transform, pen and brush must be
        // undone.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // The shape stays square and centred: in a rectangle of 32 by 24 the side is 24 and the
        // shape moves 4 to the right.
        const qreal side = std::min(rect.width(), rect.height());
        painter->translate(rect.x() + (rect.width() - side) / 2.0, rect.y() + (rect.height() - side) / 2.0);
        painter->scale(side / kGrid, side / kGrid);
        drawShape(*painter, m_shape, GlyphIcon::colour(mode));
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        QPixmap pixmap{size * scale};
        // With the ratio set, painting uses the coordinates of size: 16 by 16 at scale 2 fills 32
        // by 32 pixels.
        pixmap.setDevicePixelRatio(scale);
        // A new pixmap's contents are undefined until filled.
        pixmap.fill(Qt::transparent);
        QPainter painter{&pixmap};
        paint(&painter, QRect{QPoint{}, size}, mode, state);
        return pixmap;
    }

    QIconEngine* clone() const override { return new GlyphEngine{m_shape}; }
    QString key() const override { return QStringLiteral("ondrel-glyph"); }

  private:
    GlyphIcon::Shape m_shape;
};

} // namespace

QIcon GlyphIcon::make(Shape shape)
{
    // The QIcon takes ownership of the engine.
    return QIcon{new GlyphEngine{shape}};
}

QColor GlyphIcon::colour(QIcon::Mode mode)
{
    const QPalette palette = QGuiApplication::palette();
    const QColor window = palette.color(QPalette::Window);
    switch (mode) {
    case QIcon::Selected:
        return palette.color(QPalette::HighlightedText);
    case QIcon::Disabled:
        // Fainter than the enabled icon, still a visible shape.
        return PaletteColours::readable(PaletteColours::mix(palette.color(QPalette::WindowText), window, 0.55), window,
                                        2.0);
    // Both modes share the colour below, so hovering does not change an icon.
    case QIcon::Normal:
    case QIcon::Active:
        break;
    }
    return PaletteColours::readable(palette.color(QPalette::WindowText), window, PaletteColours::kShapeContrast);
}

} // namespace ondrel::ui
