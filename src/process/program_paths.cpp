/*
 * Derives folders by cutting components off the target of /proc/self/exe, which is not cached.
 */
#include "process/program_paths.h"

#include <climits>
#include <unistd.h>

namespace ondrel {
namespace {

std::string parentOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    // A root slash is kept: "/ondrel" gives "/", not an empty string.
    return slash == std::string::npos ? std::string{"."} : path.substr(0, slash == 0 ? 1 : slash);
}

} // namespace

std::string executablePath()
{
    char buffer[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string{};
}

std::string installPrefix()
{
    // An unreadable link ends up as ".", the current folder.
    return parentOf(parentOf(executablePath()));
}

std::string helpersFolder()
{
    const std::string folder{ONDREL_HELPERS_FOLDER};
    // An absolute build-time folder bypasses the prefix.
    return folder.starts_with('/') ? folder : installPrefix() + "/" + folder;
}

} // namespace ondrel
