// The toolbar's icons: plain shapes drawn in the palette's text colour at the
// moment they are painted, so that they stay visible on a light and on a
// dark toolbar whatever icon theme the desktop has.
#pragma once

#include <QColor>
#include <QIcon>

namespace ondrel::ui {

class GlyphIcon {
  public:
    enum class Shape { Add, Remove, Convert, Stop, Pause, Resume, Preview, Info, Advanced, Quit };

    static QIcon make(Shape shape);
    // The colour a shape is drawn in, for an icon mode, from the application's palette.
    static QColor colour(QIcon::Mode mode);
};

} // namespace ondrel::ui
