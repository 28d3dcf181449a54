// The keeper: a small process that leads a command's process group, waits for
// its shell and kills the whole group when Ondrel ends, however it ends.
#pragma once

#include <string>
#include <sys/types.h>

namespace ondrel {

// Runs in a fresh child, with the command's input and output already on
// standard input and output; never returns.
[[noreturn]] void runKeeper(const char* commandLine, const char* workdir, pid_t ondrel);

// The keeper as a program of its own, beside Ondrel's other helpers; empty
// when it is not installed, and the keeper is then a fork of Ondrel itself.
const std::string& keeperProgram();

} // namespace ondrel
