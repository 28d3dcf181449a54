/*
 * Builds one line of text from a percent, a status and a bar of whole cells: 35 at width 30 fills
 * 10 and leaves 20 dots.
 */
#include "cli/progress_bar.h"

#include <algorithm>
#include <fmt/format.h>

namespace ondrel::cli {

std::string progressLine(int percent, const std::string& status, int width)
{
    percent = std::clamp(percent, 0, 100);
    const int filled = percent * width / 100;
    return fmt::format("[{}{}] {:3d}%  {}", std::string(static_cast<std::size_t>(filled), '#'),
                       std::string(static_cast<std::size_t>(width - filled), '.'), percent, status);
}

} // namespace ondrel::cli
