#include "ui/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cstdlib>

namespace ondrel::ui {
namespace {

// start slid along [low, high - length] so that it fits, if it can.
int slid(int start, int length, int low, int high)
{
    return std::max(low, std::min(start, high - length));
}

QRect availableFor(const QWidget& widget)
{
    const QScreen* screen = widget.screen() ? widget.screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect{};
}

// The frame a window's decorations add, as the anchor's show it (a window
// not yet shown has none of its own to measure).
QMargins decorations(const QWidget& anchor)
{
    const QRect frame = anchor.frameGeometry();
    const QRect inner = anchor.geometry();
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

} // namespace

QRect WindowPlacement::within(const QRect& frame, const QRect& available)
{
    if (!available.isValid()) return frame;
    const QSize size = frame.size().boundedTo(available.size());
    return {slid(frame.left(), size.width(), available.left(), available.right() + 1),
            slid(frame.top(), size.height(), available.top(), available.bottom() + 1), size.width(), size.height()};
}

QRect WindowPlacement::beside(const QSize& size, const QRect& anchor, const QRect& avoid, const QRect& available,
                              Side preferred, const QList<QRect>& occupied)
{
    const int width = size.width(), height = size.height();
    const int level = slid(anchor.top(), height, available.top(), available.bottom() + 1);
    // The tops tried in a column: level with the anchor, then under or over
    // each frame already open, nearest first.
    QList<int> stacked;
    for (const QRect& frame : occupied)
        stacked << frame.bottom() + 1 + kGap << frame.top() - kGap - height;
    std::stable_sort(stacked.begin(), stacked.end(),
                     [level](int a, int b) { return std::abs(a - level) < std::abs(b - level); });
    const QList<int> tops = QList<int>{level} + stacked;
    // The columns of a side: next to the anchor, then past each frame open on that side, nearest first.
    const auto columns = [&](Side side) {
        QList<int> farther;
        for (const QRect& frame : occupied) {
            if (side == Side::Right && frame.left() > anchor.right()) farther << frame.right() + 1 + kGap;
            if (side == Side::Left && frame.right() < anchor.left()) farther << frame.left() - kGap - width;
        }
        std::sort(farther.begin(), farther.end());
        if (side == Side::Left) std::reverse(farther.begin(), farther.end());
        return QList<int>{side == Side::Right ? anchor.right() + 1 + kGap : anchor.left() - kGap - width} + farther;
    };
    const Side other = preferred == Side::Right ? Side::Left : Side::Right;
    const QList<int> preferredColumns = columns(preferred), otherColumns = columns(other);
    QList<QRect> candidates;
    const auto addColumn = [&](int left) {
        for (int top : tops)
            candidates << QRect{left, top, width, height};
    };
    addColumn(preferredColumns.front());
    addColumn(otherColumns.front());
    for (int left : preferredColumns.mid(1))
        addColumn(left);
    for (int left : otherColumns.mid(1))
        addColumn(left);
    const int left = slid(anchor.left(), width, available.left(), available.right() + 1);
    candidates << QRect{left, anchor.bottom() + 1 + kGap, width, height}
               << QRect{left, anchor.top() - kGap - height, width, height};

    const auto overlap = [&](const QRect& candidate) {
        long long area = 0;
        for (const QRect& frame : occupied) {
            const QRect shared = candidate.intersected(frame);
            if (!shared.isEmpty()) area += static_cast<long long>(shared.width()) * shared.height();
        }
        return area;
    };
    const QRect* best = nullptr;
    long long bestOverlap = 0;
    for (const QRect& candidate : candidates) {
        if (!available.contains(candidate) || candidate.intersects(anchor)) continue;
        const long long area = overlap(candidate);
        if (area == 0) return candidate;
        if (!best || area < bestOverlap) {
            best = &candidate;
            bestOverlap = area;
        }
    }
    // Another panel is easier to move out of the way than the window itself.
    if (best) return *best;

    // Nothing fits beside the anchor: at the screen's edge on its roomier
    // side, so that it covers as little of the anchor as it can, and above
    // the line to keep clear.
    const int roomRight = available.right() - anchor.right(), roomLeft = anchor.left() - available.left();
    const bool right = preferred == Side::Right ? roomRight >= roomLeft : roomRight > roomLeft;
    const QRect edge = within({right ? available.right() + 1 - width : available.left(), anchor.top(), width, height},
                              available);
    if (!avoid.isValid() || !edge.intersects(avoid.adjusted(0, -kGap, 0, 0))) return edge;
    return within(edge.translated(0, avoid.top() - kGap - edge.bottom() - 1), available);
}

std::optional<QPoint> WindowPlacement::makingRoom(const QSize& size, const QRect& anchor, const QRect& available,
                                                  Side preferred)
{
    if (anchor.width() + kGap + size.width() > available.width() || size.height() > available.height())
        return std::nullopt;
    // The anchor's left edge with the window on its right, and on its left.
    const int forRight = std::min(anchor.left(), available.right() + 1 - size.width() - kGap - anchor.width());
    const int forLeft = std::max(anchor.left(), available.left() + size.width() + kGap);
    const int shiftRight = std::abs(forRight - anchor.left()), shiftLeft = std::abs(forLeft - anchor.left());
    const bool right = preferred == Side::Right ? shiftRight <= shiftLeft : shiftRight < shiftLeft;
    return QPoint{right ? forRight : forLeft, anchor.top()};
}

void WindowPlacement::placeBeside(QWidget& window, const QWidget& anchor, Side preferred, const QRect& avoid,
                                  const QList<QRect>& occupied)
{
    const QMargins margins = decorations(anchor);
    const QSize frameSize = window.size().grownBy(margins);
    const QRect target = beside(frameSize, anchor.frameGeometry(), avoid, availableFor(anchor), preferred, occupied);
    if (target.size() != frameSize) window.resize(target.size().shrunkBy(margins));
    window.move(target.topLeft());
}

void WindowPlacement::placeBesideMakingRoom(QWidget& window, QWidget& anchor, Side preferred, const QRect& avoid)
{
    const QSize frameSize = window.size().grownBy(decorations(anchor));
    const QRect available = availableFor(anchor);
    const QRect anchorFrame = anchor.frameGeometry();
    if (beside(frameSize, anchorFrame, avoid, available, preferred).intersects(anchorFrame)) {
        if (const auto room = makingRoom(frameSize, anchorFrame, available, preferred)) {
            anchor.move(*room);
            placeBeside(window, anchor, preferred, avoid.translated(*room - anchorFrame.topLeft()));
            return;
        }
    }
    placeBeside(window, anchor, preferred, avoid);
}

void WindowPlacement::keepOnScreen(QWidget& window)
{
    const QRect frame = window.frameGeometry();
    const QRect target = within(frame, availableFor(window));
    if (target.size() != frame.size()) window.resize(window.size() - (frame.size() - target.size()));
    if (target.topLeft() != frame.topLeft()) window.move(target.topLeft());
}

} // namespace ondrel::ui
