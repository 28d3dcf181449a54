// Gives an output its source's dates. Linux has no settable birth time, so the
// modification and access times are what carry over.
#pragma once

#include <string>

namespace ondrel {

bool makeOriginalDate(const std::string& outputPath, const std::string& sourcePath);

} // namespace ondrel
