// Whether a listed source may be handed to the engine or the probe at all:
// only a regular file, and not a text file that points at other media. The
// engine follows a playlist's or a concat list's references, so a "video"
// that is one would copy another local file into the output.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ondrel {

// Why the file at path is not converted, probed or previewed; nothing when it
// may be. A missing file is left to the engine to report.
std::optional<std::string> sourceRefusal(const std::string& path);

// The name of the reference format the start of a file is written in (an HLS
// or M3U playlist, a concat list, a DASH manifest, a session description),
// or nothing when it is none of them.
std::optional<std::string_view> referenceFormatOf(std::string_view head);

} // namespace ondrel
