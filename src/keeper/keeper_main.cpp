// ondrel-keeper ONDREL-PID WORKDIR COMMAND: the keeper of one command, started
// by posix_spawn so that starting a command never copies Ondrel's memory map.
// WORKDIR is empty to stay where it was started.
#include "process/keeper.h"

#include <cstdlib>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 4) _exit(127);
    const char* workdir = argv[2][0] ? argv[2] : nullptr;
    ondrel::runKeeper(argv[3], workdir, static_cast<pid_t>(std::strtol(argv[1], nullptr, 10)));
}
