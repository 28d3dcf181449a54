// Escape and Ctrl+W close Ondrel's panels and secondary windows, whatever key
// scheme the desktop's platform theme reports.
#pragma once

#include <functional>

class QWidget;

namespace ondrel::ui {

class CloseKeys {
  public:
    // close runs when either key is pressed in window.
    static void install(QWidget& window, std::function<void()> close);
};

} // namespace ondrel::ui
