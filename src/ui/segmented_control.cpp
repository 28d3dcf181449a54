/*
 * Draws a fixed-size bar of three segments, each with a label, a tool tip and a menu, and opens
 * those menus from the mouse or the keyboard. Mouse presses are turned into a segment number by
 * the same geometry that painting uses, and a press and a key both end in one routine that marks
 * the segment pressed and pops up its menu. The pressed mark lasts until that menu is about to
 * hide, while the keyboard's segment stays where it was last put. Setters ignore a segment out of
 * range and getters answer it with an empty value, so the -1 for "no segment" can be passed on
 * unchecked.
 */
#include "ui/segmented_control.h"

#include "ui/palette_colours.h"

#include <QHelpEvent>
#include <QKeyEvent>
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
// Indexed by segment in paintEvent, so it needs one entry for each of the kSegmentCount segments.
constexpr std::array<int, 3> kArrowOffsets{88, 87, 86};

} // namespace

SegmentedControl::SegmentedControl(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(tr("Format, Quality and Destination"));
}

QSize SegmentedControl::sizeHint() const
{
    // The frame starts at 0.5 and is 300 wide, so its one-pixel right edge covers the pixel from
    // 300 to 301; hence 301 rather than 300.
    return {kSegmentCount * kSegmentWidth + 1, kHeight};
}

QRect SegmentedControl::segmentRect(int segment) const
{
    return {segment * kSegmentWidth, 0, kSegmentWidth, kHeight};
}

int SegmentedControl::segmentAt(const QPoint& pos) const
{
    // A negative x has to be refused before the division, which rounds towards zero: -50 / 100
    // would give segment 0.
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

QFont SegmentedControl::labelFont() const
{
    QFont font = this->font();
    // Sized in pixels because the segments and kLabelWidth are fixed in pixels too.
    font.setPixelSize(11);
    return font;
}

QString SegmentedControl::shownLabel(int segment) const
{
    // Measured with the font paintEvent draws with, so the cut text fits where it is drawn.
    return QFontMetrics{labelFont()}.elidedText(label(segment), Qt::ElideRight, kLabelWidth);
}

QString SegmentedControl::label(int segment) const
{
    return segment >= 0 && segment < kSegmentCount ? m_segments[static_cast<std::size_t>(segment)].label : QString{};
}

void SegmentedControl::setMenu(int segment, QMenu* menu)
{
    // Only a QPointer is kept: the control does not own the menu, and one deleted elsewhere reads
    // as null, which also takes its arrow away at the next paint.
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
    const QPalette& colours = palette();
    const QRectF whole = QRectF{0.5, 0.5, kSegmentCount * kSegmentWidth - 0.0, kHeight - 1.0};
    QLinearGradient fill{0, 0, 0, kHeight};
    fill.setColorAt(0, PaletteColours::segmentTop(colours));
    fill.setColorAt(1, PaletteColours::segmentBottom(colours));
    painter.setPen(QPen{PaletteColours::segmentFrame(colours), 1});
    painter.setBrush(fill);
    painter.drawRoundedRect(whole, 4, 4);
    if (m_pressed >= 0) {
        QPainterPath clip;
        clip.addRoundedRect(whole, 4, 4);
        // Clipped to the frame's shape, or the shade of an end segment would spill past the
        // rounded corners.
        painter.setClipPath(clip);
        QColor shade = colours.color(QPalette::ButtonText);
        shade.setAlpha(30);
        painter.fillRect(segmentRect(m_pressed), shade);
        painter.setClipping(false);
    }
    // Drawn with the frame's pen, still set from above. The half pixel centres each line on one
    // column, as at 100.5 and 200.5.
    for (int i = 1; i < kSegmentCount; ++i)
        painter.drawLine(QPointF{i * kSegmentWidth + 0.5, 1}, QPointF{i * kSegmentWidth + 0.5, kHeight - 1.0});

    const QFont font = labelFont();
    painter.setFont(font);
    const QFontMetrics metrics{font};
    const QColor text = PaletteColours::segmentText(colours, isEnabled());
    for (int i = 0; i < kSegmentCount; ++i) {
        const QRect box = segmentRect(i);
        const auto& segment = m_segments[static_cast<std::size_t>(i)];
        const QString shown = shownLabel(i);
        const int labelWidth = metrics.horizontalAdvance(shown);
        // Centred on the segment's middle; a long label keeps clear of the arrow.
        const int left = std::max(box.x() + 4, std::min(box.x() + 50 - labelWidth / 2, box.x() + 84 - labelWidth));
        // Set for each segment, since drawing an arrow leaves the painter without a pen.
        painter.setPen(text);
        painter.drawText(QRect{left, box.y() + 1, labelWidth + 2, kHeight - 2}, Qt::AlignLeft | Qt::AlignVCenter,
                         shown);
        // The drop arrow of a segment that opens a menu.
        if (segment.menu) {
            const qreal x = box.x() + kArrowOffsets[static_cast<std::size_t>(i)];
            // The arrow is 4 high, so it spans 10 to 14, centred in the height of 24.
            const qreal y = box.y() + 5 + 5;
            QPainterPath arrow;
            arrow.moveTo(x, y);
            arrow.lineTo(x + 7, y);
            arrow.lineTo(x + 3.5, y + 4);
            arrow.closeSubpath();
            painter.setPen(Qt::NoPen);
            painter.setBrush(text);
            painter.drawPath(arrow);
        }
    }
    // The focus ring, once the keyboard has moved the focus, as Qt's own controls do.
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        painter.setPen(QPen{PaletteColours::focusRing(colours, PaletteColours::segmentBottom(colours)), 2});
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF{segmentRect(m_focused)}.adjusted(2, 2, -2, -2), 3, 3);
    }
}

void SegmentedControl::openMenu(int segment)
{
    QMenu* menu = this->menu(segment);
    // Also ends a press outside the segments, where segment is -1. Past this point the segment is
    // in range, which keeps m_focused valid for painting and keys.
    if (!menu) return;
    m_pressed = segment;
    m_focused = segment;
    update();
    // Opened on the main loop rather than a loop of its own, so that nothing
    // the menu stays open for runs underneath this press.
    connect(
        menu, &QMenu::aboutToHide, this,
        [this] {
            m_pressed = -1;
            update();
        },
        Qt::SingleShotConnection);
    // Returns at once with the menu still open, so the hide handler has to be connected before it.
    menu->popup(mapToGlobal(segmentRect(segment).bottomLeft() + QPoint{0, 2}));
}

void SegmentedControl::mousePressEvent(QMouseEvent* event)
{
    openMenu(segmentAt(event->position().toPoint()));
}

void SegmentedControl::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        // Stops at the ends rather than wrapping round.
        m_focused = std::max(0, m_focused - 1);
        update();
        break;
    case Qt::Key_Right:
        m_focused = std::min(kSegmentCount - 1, m_focused + 1);
        update();
        break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
    case Qt::Key_F4:
        openMenu(m_focused);
        break;
    default:
        // Keys not used here go to the base class, which ignores them so that a parent can handle
        // them.
        QWidget::keyPressEvent(event);
    }
}

bool SegmentedControl::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // Between them these calls turn a point outside the segments into an empty tip, which
        // hides any tip on show.
        const QString tip = segmentToolTip(segmentAt(help->pos()));
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            // The destination's tip names a folder: its characters, never markup.
            QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(tip, Qt::WhiteSpaceNormal), this,
                               segmentRect(segmentAt(help->pos())));
        // Handled here even when there was no tip, so QWidget does not go on to show the tip of
        // the whole widget.
        return true;
    }
    return QWidget::event(event);
}

} // namespace ondrel::ui
