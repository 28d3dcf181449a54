// Kept apart from the keeper's own code, which the keeper program links
// alone: it then needs nothing but the C library, and starts in a fraction of
// the time a program loading the C++ library takes, once every command.
#include "process/keeper.h"

#include "process/program_paths.h"

#include <unistd.h>

namespace ondrel {

const std::string& keeperProgram()
{
    static const std::string program = [] {
        const std::string path = helpersFolder() + "/ondrel-keeper";
        return access(path.c_str(), X_OK) == 0 ? path : std::string{};
    }();
    return program;
}

} // namespace ondrel
