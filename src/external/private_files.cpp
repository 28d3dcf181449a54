#include "external/private_files.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace ondrel {

bool makeFreshFile(const std::string& path)
{
    if (unlink(path.c_str()) != 0 && errno != ENOENT) return false;
    // A link that appeared at the name since the unlink makes the open fail
    // rather than be followed.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    close(fd);
    return true;
}

bool makeFreshFolder(const std::string& path)
{
    std::error_code error;
    // remove_all takes a link away as a link; it never walks into its target.
    std::filesystem::remove_all(path, error);
    if (error) return false;
    return mkdir(path.c_str(), 0700) == 0;
}

std::string readWholeFile(const std::string& path)
{
    std::ifstream in{path, std::ios::binary};
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

std::string readToEnd(int fd)
{
    std::string text;
    char buffer[65536];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

} // namespace ondrel
