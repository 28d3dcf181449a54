// Joining: the folder that holds a join's intermediates and the byte-wise
// concatenation of those intermediates into the one file the second step converts.
#pragma once

#include "process/shell_runner.h"

#include <string>
#include <vector>

namespace ondrel {

// "<temp>/forJoining": the name a dry run shows.
std::string joinFolderIn(const std::string& tempDirectory);
// "<join folder>/JoinedVideo.vob".
std::string joinedOutputIn(const std::string& joinFolder);

// A join folder of this join's own, "<temp>/forJoining-XXXXXX", made fresh so
// that neither a join an earlier Ondrel left behind nor one another Ondrel
// runs beside this one shares it. Empty when it could not be made.
std::string makeJoinFolder(const std::string& tempDirectory);
void removeJoinFolder(const std::string& joinFolder);
// The folder is one makeJoinFolder made, by its name.
bool isJoinFolder(const std::string& folder);

// The "cat" command line joining the parts, in the order given, into joinedPath.
std::string concatenationCommand(const std::vector<std::string>& parts, const std::string& joinedPath);

// Runs the concatenation and waits for it.
ShellResult catFiles(const std::vector<std::string>& parts, const std::string& joinedPath);

} // namespace ondrel
