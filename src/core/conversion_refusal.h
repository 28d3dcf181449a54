// What cannot work, said before anything runs: a source the chosen Format
// cannot take, where the engine would fail with words of its own that name no
// remedy.
#pragma once

#include "external/media_probe.h"
#include "process/command_fragments.h"

#include <optional>
#include <string>

namespace ondrel {

// Why this source cannot become the Format's output with these fragments and
// the file's own picture filters, in the product's words; nothing when it can.
std::optional<std::string> conversionRefusal(const std::string& format, const CommandFragments& f,
                                             const PictureFilters& filters, bool audioOnly,
                                             const MediaSummary& source);

} // namespace ondrel
