// The terminal's progress line: which file, how far, and the time remaining.
#pragma once

#include <string>

namespace ondrel::cli {

// "[#######.............]  35%  File 2 starting..."
std::string progressLine(int percent, const std::string& status, int width = 30);

} // namespace ondrel::cli
