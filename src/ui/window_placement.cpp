#include "ui/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <array>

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
                              Side preferred)
{
    const int top = slid(anchor.top(), size.height(), available.top(), available.bottom() + 1);
    const int left = slid(anchor.left(), size.width(), available.left(), available.right() + 1);
    const QRect right{anchor.right() + 1 + kGap, top, size.width(), size.height()};
    const QRect leftSide{anchor.left() - kGap - size.width(), top, size.width(), size.height()};
    const QRect below{left, anchor.bottom() + 1 + kGap, size.width(), size.height()};
    const QRect above{left, anchor.top() - kGap - size.height(), size.width(), size.height()};
    const std::array<QRect, 4> candidates = preferred == Side::Right ? std::array{right, leftSide, below, above}
                                                                     : std::array{leftSide, right, below, above};
    for (const QRect& candidate : candidates)
        if (available.contains(candidate)) return candidate;

    // Over the anchor's preferred side, ending above the line to keep clear.
    const int x = preferred == Side::Right ? anchor.right() + 1 - size.width() : anchor.left();
    int y = anchor.top();
    if (avoid.isValid() && y + size.height() > avoid.top() - kGap) y = avoid.top() - kGap - size.height();
    return within({x, y, size.width(), size.height()}, available);
}

void WindowPlacement::placeBeside(QWidget& window, const QWidget& anchor, Side preferred, const QRect& avoid)
{
    const QMargins margins = decorations(anchor);
    const QSize frameSize = window.size().grownBy(margins);
    const QRect target = beside(frameSize, anchor.frameGeometry(), avoid, availableFor(anchor), preferred);
    if (target.size() != frameSize) window.resize(target.size().shrunkBy(margins));
    window.move(target.topLeft());
}

void WindowPlacement::keepOnScreen(QWidget& window)
{
    const QRect frame = window.frameGeometry();
    const QRect target = within(frame, availableFor(window));
    if (target.size() != frame.size()) window.resize(window.size() - (frame.size() - target.size()));
    if (target.topLeft() != frame.topLeft()) window.move(target.topLeft());
}

} // namespace ondrel::ui
