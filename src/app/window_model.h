// The labels and states that a run changes and the window shows.
#pragma once

#include <string>

namespace ondrel {

struct WindowModel {
    std::string timeRemaining; // the status label under the list
    bool timeRemainingVisible = false;
    std::string badge;       // files left, shown on the dock and in the title
    bool converting = false; // the Convert item reads "Stop"
    std::string convertLabel() const { return converting ? "Stop" : "Convert"; }
};

} // namespace ondrel
