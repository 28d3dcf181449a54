/*
 * Paints a small round progress mark from a value and its maximum. paint turns the two into
 * degrees with angle, then draws a filled disc from 360 degrees up, or else an outline with a
 * wedge inside. It keeps no state between calls and gives the painter back as it was.
 */
#include "ui/progress_circle.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace ondrel::ui {

QColor ProgressCircle::circleColour()
{
    return QColor::fromRgbF(0.35546875f, 0.5859375f, 0.7813765182186235f, 1.0f);
}
QColor ProgressCircle::doneColour()
{
    return QColor::fromRgbF(0.42578125f, 0.87890625f, 0.4711111111111111f, 1.0f);
}

QColor ProgressCircle::failedColour()
{
    return QColor{192, 57, 43};
}

double ProgressCircle::angle(int value, int maximum)
{
    // A maximum of zero or less counts as no progress and is never divided by. Otherwise 30 of 120
    // gives 90 degrees.
    if (maximum <= 0) return 0;
    return static_cast<double>(value) / maximum * 360.0;
}

void ProgressCircle::paint(QPainter& painter, const QRectF& bounds, int value, int maximum, bool failed,
                           const QColor& selectionColour, const QColor& failedRing)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = selectionColour.isValid() ? selectionColour : circleColour();
    // The inset leaves room for the pen, which reaches 0.75 beyond the oval's edge.
    const QRectF oval = bounds.adjusted(1, 1, -1, -1);
    const double degrees = angle(value, maximum);
    // A failed file keeps an empty circle, drawn in the error colour so that
    // it is not taken for one still waiting.
    QPen outline{failed ? (failedRing.isValid() ? failedRing : failedColour()) : colour, 1.5};
    if (degrees >= 360.0) {
        painter.setPen(outline);
        painter.setBrush(doneColour());
        painter.drawEllipse(oval);
    } else {
        painter.setPen(outline);
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(oval);
        if (degrees > 0) {
            QPainterPath clip;
            clip.addEllipse(oval);
            // The wedge is built one unit wider than the oval on each side, and the clip trims it
            // to the oval's edge.
            painter.setClipPath(clip);
            const QPointF centre = bounds.center();
            const double radius = bounds.width() / 2.0;
            QPainterPath wedge;
            wedge.moveTo(centre.x(), centre.y() - radius);
            wedge.lineTo(centre);
            // The sweep is cut to whole degrees and negated to run clockwise: 1 of 7 is 51.4
            // degrees, drawn as -51.
            const QRectF arcBox{centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius};
            // Qt's angles run counter-clockwise from three o'clock.
            wedge.arcTo(arcBox, 90.0, -std::trunc(degrees));
            wedge.closeSubpath();
            painter.setPen(Qt::NoPen);
            painter.setBrush(colour);
            painter.drawPath(wedge);
        }
    }
    painter.restore();
}

} // namespace ondrel::ui
