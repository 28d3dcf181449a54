// Ondrel's part in running one command, as a program of its own that stands
// where no helper programs are installed, so its keeper is a fork of itself.
// Usage: ondrel-command-runner WORKDIR COMMAND. Prints "exit=N signal=S"
// and then what the command wrote to its standard output.
#include "process/keeper.h"
#include "process/shell_runner.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s WORKDIR COMMAND\n", argv[0]);
        return 2;
    }
    // Anything else would not show the fork.
    if (!ondrel::keeperProgram().empty()) {
        std::fprintf(stderr, "the keeper's program is installed beside this one: %s\n",
                     ondrel::keeperProgram().c_str());
        return 2;
    }
    ondrel::ShellOptions options;
    options.workingDirectory = argv[1];
    options.engineInput = true;
    const ondrel::ShellResult result = ondrel::ShellRunner::run(argv[2], options);
    std::printf("exit=%d signal=%d\n%s", result.exitStatus, result.signal, result.output.c_str());
    return 0;
}
