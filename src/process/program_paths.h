// Where Ondrel's own programs stand, read from the running program, so that a
// build tree and an installed system each find their own.
#pragma once

#include <string>

namespace ondrel {

// The running program's path; empty when it cannot be read.
std::string executablePath();
// The folder above the running program's own: /usr for /usr/bin/ondrel.
std::string installPrefix();
// Where the small programs Ondrel starts are installed (libexec/ondrel).
std::string helpersFolder();

} // namespace ondrel
