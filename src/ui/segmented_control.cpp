#include "ui/segmented_control.h"

#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>
#include <QTextDocument>
#include <QToolTip>

namespace ondrel::ui {
namespace {

constexpr int kHeight = 24;
constexpr std::array<int, 3> kArrowOffsets{88, 87, 86};

} // namespace

SegmentedControl::SegmentedControl(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
}

QSize SegmentedControl::sizeHint() const
{
    return {kSegmentCount * kSegmentWidth + 1, kHeight};
}

QRect SegmentedControl::segmentRect(int segment) const
{
    return {segment * kSegmentWidth, 0, kSegmentWidth, kHeight};
}

int SegmentedControl::segmentAt(const QPoint& pos) const
{
    if (pos.y() < 0 || pos.y() >= kHeight || pos.x() < 0) return -1;
    const int segment = pos.x() / kSegmentWidth;
    return segment < kSegmentCount ? segment : -1;
}

void SegmentedControl::setLabel(int segment, const QString& label)
{
    if (segment < 0 || segment >= kSegmentCount) return;
    m_segments[static_cast<std::size_t>(segment)].label = label;
    update();
}

QString SegmentedControl::label(int segment) const
{
    return segment >= 0 && segment < kSegmentCount ? m_segments[static_cast<std::size_t>(segment)].label : QString{};
}

void SegmentedControl::setMenu(int segment, QMenu* menu)
{
    if (segment >= 0 && segment < kSegmentCount) m_segments[static_cast<std::size_t>(segment)].menu = menu;
}

QMenu* SegmentedControl::menu(int segment) const
{
    return segment >= 0 && segment < kSegmentCount ? m_segments[static_cast<std::size_t>(segment)].menu.data()
                                                   : nullptr;
}

void SegmentedControl::setSegmentToolTip(int segment, const QString& tip)
{
    if (segment >= 0 && segment < kSegmentCount) m_segments[static_cast<std::size_t>(segment)].toolTip = tip;
}

QString SegmentedControl::segmentToolTip(int segment) const
{
    return segment >= 0 && segment < kSegmentCount ? m_segments[static_cast<std::size_t>(segment)].toolTip : QString{};
}

void SegmentedControl::paintEvent(QPaintEvent*)
{
    QPainter painter{this};
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF whole = QRectF{0.5, 0.5, kSegmentCount * kSegmentWidth - 0.0, kHeight - 1.0};
    QLinearGradient fill{0, 0, 0, kHeight};
    fill.setColorAt(0, QColor{252, 252, 252});
    fill.setColorAt(1, QColor{236, 236, 236});
    painter.setPen(QPen{palette().color(QPalette::Mid), 1});
    painter.setBrush(fill);
    painter.drawRoundedRect(whole, 4, 4);
    if (m_pressed >= 0) {
        QPainterPath clip;
        clip.addRoundedRect(whole, 4, 4);
        painter.setClipPath(clip);
        painter.fillRect(segmentRect(m_pressed), QColor{0, 0, 0, 30});
        painter.setClipping(false);
    }
    for (int i = 1; i < kSegmentCount; ++i)
        painter.drawLine(QPointF{i * kSegmentWidth + 0.5, 1}, QPointF{i * kSegmentWidth + 0.5, kHeight - 1.0});

    QFont font = this->font();
    font.setPixelSize(11);
    painter.setFont(font);
    const QFontMetrics metrics{font};
    for (int i = 0; i < kSegmentCount; ++i) {
        const QRect box = segmentRect(i);
        const auto& segment = m_segments[static_cast<std::size_t>(i)];
        const int labelWidth = metrics.horizontalAdvance(segment.label);
        painter.setPen(isEnabled() ? Qt::black : Qt::gray);
        painter.drawText(QRect{box.x() + 50 - labelWidth / 2, box.y() + 1, labelWidth + 2, kHeight - 2},
                         Qt::AlignLeft | Qt::AlignVCenter, segment.label);
        // The drop arrow of a segment that opens a menu.
        if (segment.menu) {
            const qreal x = box.x() + kArrowOffsets[static_cast<std::size_t>(i)];
            const qreal y = box.y() + 5 + 5;
            QPainterPath arrow;
            arrow.moveTo(x, y);
            arrow.lineTo(x + 7, y);
            arrow.lineTo(x + 3.5, y + 4);
            arrow.closeSubpath();
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor{60, 60, 60});
            painter.drawPath(arrow);
        }
    }
}

void SegmentedControl::mousePressEvent(QMouseEvent* event)
{
    const int segment = segmentAt(event->position().toPoint());
    QMenu* menu = this->menu(segment);
    if (!menu) return;
    m_pressed = segment;
    update();
    menu->exec(mapToGlobal(segmentRect(segment).bottomLeft() + QPoint{0, 2}));
    m_pressed = -1;
    update();
}

bool SegmentedControl::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = segmentToolTip(segmentAt(help->pos()));
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            // The destination's tip names a folder: its characters, never markup.
            QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(tip, Qt::WhiteSpaceNormal), this,
                               segmentRect(segmentAt(help->pos())));
        return true;
    }
    return QWidget::event(event);
}

} // namespace ondrel::ui
