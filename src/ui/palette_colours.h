// The colours of Ondrel's own drawing (list, rows, panels, segments, check
// box, drop zone), taken from the widget's palette so that they read as well
// on a dark theme as on a light one: text keeps at least 4.5:1 against what
// it is drawn on.
#pragma once

#include <QColor>

class QPalette;

namespace ondrel::ui {

class PaletteColours {
  public:
    static constexpr double kTextContrast = 4.5;
    // What a line or a ring needs to stand out from its background.
    static constexpr double kShapeContrast = 3.0;

    // The contrast ratio of two colours, from 1 (the same) to 21 (black on white).
    static double contrast(const QColor& a, const QColor& b);
    static double luminance(const QColor& colour);
    // a moved toward b by amount, 0 giving a and 1 giving b.
    static QColor mix(const QColor& a, const QColor& b, double amount);
    // wanted, or the colour nearest to it on the way to black or white that
    // reaches ratio against background.
    static QColor readable(const QColor& wanted, const QColor& background, double ratio = kTextContrast);

    static QColor rowBackground(const QPalette& palette, int row);
    static QColor selectedRowBackground(const QPalette& palette);
    static QColor nameText(const QPalette& palette, bool selected, int row);
    static QColor pathText(const QPalette& palette, bool selected, int row);
    // The frame around the row that has the keyboard focus.
    static QColor focusFrame(const QPalette& palette, bool selected, int row);
    // The ring around a focused control drawn on background.
    static QColor focusRing(const QPalette& palette, const QColor& background);
    static QColor dropLine(const QPalette& palette);

    static QColor panelBackground(const QPalette& palette);
    static QColor panelText(const QPalette& palette);

    static QColor dropZoneBackground(const QPalette& palette);
    static QColor dropZoneText(const QPalette& palette, bool highlighted);
    static QColor dropZoneLines(const QPalette& palette, bool highlighted);

    static QColor segmentTop(const QPalette& palette);
    static QColor segmentBottom(const QPalette& palette);
    static QColor segmentText(const QPalette& palette, bool enabled);
    static QColor segmentFrame(const QPalette& palette);

    static QColor checkBoxFrame(const QPalette& palette);
    static QColor checkBoxFace(const QPalette& palette, bool checked, bool top);
    static QColor checkBoxTick(const QPalette& palette);
};

} // namespace ondrel::ui
