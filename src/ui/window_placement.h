// Where Ondrel's panels and dialogs open: beside the main window, wholly on
// its screen and clear of the other panels already open; where nothing fits
// beside it, covering as little of the window as can be and clear of the
// status line under the list.
#pragma once

#include <QList>
#include <QRect>
#include <optional>

class QWidget;

namespace ondrel::ui {

class WindowPlacement {
  public:
    enum class Side { Right, Left };
    static constexpr int kGap = 8;

    // The frame of a window of size, always within available. First choice:
    // beside anchor, on the preferred side, then the other, then below or
    // above it, clear of every frame in occupied (stacked beside or further
    // out from them where they take the place). Else the first of those that
    // at least leaves the anchor uncovered, overlapping the occupied frames
    // least. Else at the screen's edge on the side with more room, clear of
    // avoid where it can be.
    static QRect beside(const QSize& size, const QRect& anchor, const QRect& avoid, const QRect& available,
                        Side preferred, const QList<QRect>& occupied = {});
    // Where anchor may move, the least distance sideways, so that a window of
    // size fits beside it on screen; none when the screen is too narrow for both.
    static std::optional<QPoint> makingRoom(const QSize& size, const QRect& anchor, const QRect& available,
                                            Side preferred);
    // frame moved, and shrunk where it must be, to lie within available.
    static QRect within(const QRect& frame, const QRect& available);

    // Moves window beside anchor; avoid and occupied are in global coordinates.
    static void placeBeside(QWidget& window, const QWidget& anchor, Side preferred, const QRect& avoid = {},
                            const QList<QRect>& occupied = {});
    // As placeBeside, but where window would cover anchor and the screen is
    // wide enough for both, anchor first moves sideways to make room.
    static void placeBesideMakingRoom(QWidget& window, QWidget& anchor, Side preferred, const QRect& avoid);
    // Brings a window that lies partly off its screen back onto it.
    static void keepOnScreen(QWidget& window);
};

} // namespace ondrel::ui
