// The row's circular progress: an outline, a wedge growing clockwise from
// twelve o'clock, and a green disc when the file is done.
#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace ondrel::ui {

class ProgressCircle {
  public:
    static QColor circleColour();
    static QColor doneColour();
    static QColor failedColour();
    // selectionColour replaces the circle colour in the selected row, and
    // failedRing the failure colour where that would not stand out.
    static void paint(QPainter& painter, const QRectF& bounds, int value, int maximum, bool failed,
                      const QColor& selectionColour = {}, const QColor& failedRing = {});
    // The angle in degrees the wedge covers; 360 or more is a full disc.
    static double angle(int value, int maximum);
};

} // namespace ondrel::ui
