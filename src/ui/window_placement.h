// Where Ondrel's panels and dialogs open: beside the main window and wholly
// on its screen, clear of the status line under the list where they must
// overlap the window.
#pragma once

#include <QRect>

class QWidget;

namespace ondrel::ui {

class WindowPlacement {
  public:
    enum class Side { Right, Left };
    static constexpr int kGap = 8;

    // The frame of a window of size: beside anchor on the preferred side,
    // else on the other, else below or above it; where none of these fits on
    // the screen, over the anchor's preferred side but clear of avoid where
    // it can be. Always within available.
    static QRect beside(const QSize& size, const QRect& anchor, const QRect& avoid, const QRect& available,
                        Side preferred);
    // frame moved, and shrunk where it must be, to lie within available.
    static QRect within(const QRect& frame, const QRect& available);

    // Moves window beside anchor; avoid is in global coordinates.
    static void placeBeside(QWidget& window, const QWidget& anchor, Side preferred, const QRect& avoid = {});
    // Brings a window that lies partly off its screen back onto it.
    static void keepOnScreen(QWidget& window);
};

} // namespace ondrel::ui
