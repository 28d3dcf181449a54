/*
 * Draws the drop hint with QPainter and fades it through an opacity effect that one reused
 * animation drives. fadeIn and fadeOut both go through fadeTo, which may interrupt a fade already
 * under way. Highlighting only swaps the colours and repaints. The drawing is placed from the
 * widget's middle with fixed sizes, so resizing moves it but does not scale it.
 */
#include "ui/drop_zone_view.h"

#include "ui/palette_colours.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>

namespace ondrel::ui {
namespace {

constexpr int kFadeMilliseconds = 400;
constexpr qreal kFrameLineWidth = 2.0;

QVector<qreal> dashPattern()
{
    // Dash and gap lengths alternate, in pixels: 4 here, 18 from the loop and 3 at the end make
    // 25, which doubling turns into 50.
    QVector<qreal> lengths{22, 15, 15, 15};
    for (int i = 0; i < 3; ++i)
        lengths << 15 << 15 << 22 << 15 << 15 << 15;
    lengths << 15 << 15 << 15;
    // Qt wants an even pattern; an odd one repeated twice draws the same line.
    lengths += QVector<qreal>(lengths);
    // Qt measures dashes in pen widths, so 22 pixels at a width of 2 become 11.
    for (auto& length : lengths)
        length /= kFrameLineWidth;
    return lengths;
}

} // namespace

DropZoneView::DropZoneView(QWidget* parent) : QWidget(parent)
{
    // Clicks pass through to whatever lies beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* effect = new QGraphicsOpacityEffect(this);
    effect->setOpacity(1.0);
    setGraphicsEffect(effect);
    m_fade = new QPropertyAnimation(effect, "opacity", this);
    m_fade->setDuration(kFadeMilliseconds);
    m_fade->setEasingCurve(QEasingCurve::InOutQuad);
}

void DropZoneView::setHighlighted(bool highlighted)
{
    if (m_highlighted == highlighted) return;
    m_highlighted = highlighted;
    update();
}

void DropZoneView::fadeIn()
{
    show();
    fadeTo(1.0, false);
}

void DropZoneView::fadeOut()
{
    fadeTo(0.0, true);
}

void DropZoneView::fadeTo(qreal opacity, bool hideAfter)
{
    m_fade->stop();
    // Drops the hide left over from an earlier fade-out; otherwise a fade-in that interrupted it
    // would end with the view hidden.
    m_fade->disconnect(this);
    auto* effect = static_cast<QGraphicsOpacityEffect*>(graphicsEffect());
    // Starting from the present opacity keeps a reversed fade from jumping.
    m_fade->setStartValue(effect->opacity());
    m_fade->setEndValue(opacity);
    if (hideAfter) connect(m_fade, &QPropertyAnimation::finished, this, &QWidget::hide);
    m_fade->start();
}

void DropZoneView::paintEvent(QPaintEvent*)
{
    QPainter painter{this};
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal w = width();
    const qreal h = height();
    painter.fillRect(rect(), PaletteColours::dropZoneBackground(palette()));

    const QColor lines = PaletteColours::dropZoneLines(palette(), m_highlighted);
    QPen framePen{lines, kFrameLineWidth};
    framePen.setDashPattern(dashPattern());
    framePen.setDashOffset(6.25 / kFrameLineWidth);
    painter.setPen(framePen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF{w / 2 - 50, h / 2 - 65, 100, 100}, 9, 9);

    // Flat caps end the 20 pixel wide shaft exactly at the base of the head, 8 above the middle.
    painter.setPen(QPen{lines, 20, Qt::SolidLine, Qt::FlatCap});
    painter.drawLine(QPointF{w / 2, h / 2 - 8}, QPointF{w / 2, h / 2 - 38});
    QPainterPath head;
    head.moveTo(w / 2 - 20, h / 2 - 8);
    head.lineTo(w / 2 + 20, h / 2 - 8);
    head.lineTo(w / 2, h / 2 + 12);
    head.closeSubpath();
    painter.setPen(QPen{lines, 1});
    painter.setBrush(lines);
    painter.drawPath(head);

    QFont font = this->font();
    font.setPixelSize(18);
    font.setWeight(QFont::Light);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 2.0);
    painter.setFont(font);
    const QString text = tr("Drag Videos Here");
    const QFontMetricsF metrics{font};
    const qreal textWidth = metrics.horizontalAdvance(text);
    const qreal textHeight = metrics.height();
    painter.setPen(PaletteColours::dropZoneText(palette(), m_highlighted));
    // The height terms put the text's centre 75 below the middle whatever the font's height: with
    // a height of 20 the box runs from 65 to 85 below it.
    painter.drawText(QRectF{w / 2 - textWidth / 2, h / 2 + textHeight / 2 + 75 - textHeight, textWidth + 4, textHeight},
                     Qt::AlignLeft | Qt::AlignVCenter, text);
}

} // namespace ondrel::ui
