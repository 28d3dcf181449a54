// Joining: the folder that holds a join's intermediates and the byte-wise
// concatenation of those intermediates into the one file the second step converts.
#pragma once

#include "core/shell_runner.h"

#include <string>
#include <vector>

namespace ondrel {

// "<temp>/forJoining".
std::string joinFolderIn(const std::string& tempDirectory);
// "<join folder>/JoinedVideo.vob".
std::string joinedOutputIn(const std::string& joinFolder);

// Starts the join folder empty, so that nothing a stopped or crashed join left
// behind ends up in this join. False when it could not be made.
bool prepareJoinFolder(const std::string& joinFolder);
void removeJoinFolder(const std::string& joinFolder);

// The "cat" command line joining the parts, in the order given, into joinedPath.
std::string concatenationCommand(const std::vector<std::string>& parts, const std::string& joinedPath);

// Runs the concatenation and waits for it; the group slot lets Stop end it.
ShellResult catFiles(const std::vector<std::string>& parts, const std::string& joinedPath,
                     ProcessGroupSlot* groupSlot = nullptr);

} // namespace ondrel
