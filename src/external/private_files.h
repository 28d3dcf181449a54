// Files and folders Ondrel makes by name in its private temporary folder (the
// engine's log, the pass folder, the joined file). They are always made anew:
// whatever stands at the name, a link someone planted included, is removed
// first and never followed.
#pragma once

#include <string>

namespace ondrel {

// An empty file of ours at path, mode 0600. False when the name cannot be
// cleared (a folder stands there) or the file cannot be made.
bool makeFreshFile(const std::string& path);

// An empty folder of ours at path, mode 0700.
bool makeFreshFolder(const std::string& path);

// The whole content of a file; empty when it cannot be read.
std::string readWholeFile(const std::string& path);

// What is left to read of an open file, up to its end or a read error.
std::string readToEnd(int fd);

} // namespace ondrel
