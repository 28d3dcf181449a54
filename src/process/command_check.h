// The check every planned engine command passes before it runs. The templates
// fill option slots with fragments; a fragment that lost its option (a filter
// without "-vf") becomes another output file to the engine, and an option
// that lost its value takes the output as its value. Reading the line as the
// shell and the engine will, the check finds both.
#pragma once

#include <optional>
#include <string>

namespace ondrel {

// Why the command must not run, in words for a bug report; nothing when it
// names exactly one output, expectedOutput (a plain path, or "/dev/null"
// for a first pass), and every other word belongs to an option.
std::optional<std::string> plannedCommandFault(const std::string& commandLine, const std::string& expectedOutput);

} // namespace ondrel
