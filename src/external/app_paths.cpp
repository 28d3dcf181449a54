#include "external/app_paths.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ondrel {
namespace {

std::string envOr(const char* name, const std::string& fallback)
{
    const char* value = std::getenv(name);
    return value && *value ? std::string{value} : fallback;
}

std::string parentOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string{"."} : path.substr(0, slash == 0 ? 1 : slash);
}

std::optional<std::string> ensurePrivateFolder(const std::string& path, std::string& reason)
{
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        reason = "Ondrel cannot create its temporary folder " + path + ": " + std::strerror(errno) + ".";
        return std::nullopt;
    }
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid()) {
        reason = "The temporary folder " + path + " is not a folder of yours; Ondrel will not use it.";
        return std::nullopt;
    }
    if ((info.st_mode & 0077) != 0 && chmod(path.c_str(), 0700) != 0) {
        reason = "The temporary folder " + path + " is open to other users; Ondrel will not use it.";
        return std::nullopt;
    }
    return path;
}

} // namespace

std::string AppPaths::homeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = getpwuid(getuid())) return pw->pw_dir;
    return "/";
}

std::string AppPaths::supportFolder()
{
    return envOr("XDG_DATA_HOME", homeFolder() + "/.local/share") + "/Ondrel";
}

std::string AppPaths::cacheFolder()
{
    return envOr("XDG_CACHE_HOME", homeFolder() + "/.cache") + "/Ondrel";
}

std::string AppPaths::enginePath()
{
    return supportFolder() + "/ffmpeg";
}
std::string AppPaths::earlierEnginePath()
{
    return supportFolder() + "/mencoder";
}

std::string AppPaths::executablePath()
{
    char buffer[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string{};
}

std::string AppPaths::resourcesFolder()
{
    if (const char* overridden = std::getenv("ONDREL_RESOURCES"); overridden && *overridden) return overridden;
    return parentOf(parentOf(executablePath())) + "/share/ondrel";
}

TempFolderResult AppPaths::privateTempFolder()
{
    TempFolderResult result;
    const std::string uid = std::to_string(getuid());
    std::string candidate;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
        candidate = std::string{runtime} + "/ondrel";
    else
        candidate = envOr("TMPDIR", "/tmp") + "/ondrel-" + uid;
    while (candidate.size() > 1 && candidate.back() == '/')
        candidate.pop_back();
    result.path = ensurePrivateFolder(candidate, result.reason);
    return result;
}

std::string xdgUserDir(const std::string& name)
{
    const std::string config = envOr("XDG_CONFIG_HOME", AppPaths::homeFolder() + "/.config");
    std::ifstream file{config + "/user-dirs.dirs"};
    const std::string key = "XDG_" + name + "_DIR=";
    for (std::string line; std::getline(file, line);) {
        if (!line.starts_with(key)) continue;
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        if (value.starts_with("$HOME")) value = AppPaths::homeFolder() + value.substr(5);
        // A user-dirs entry that points at the home folder itself means "unset".
        if (value == AppPaths::homeFolder() || value == AppPaths::homeFolder() + "/") return {};
        return value;
    }
    return {};
}

std::string AppPaths::videosFolder()
{
    const std::string dir = xdgUserDir("VIDEOS");
    return dir.empty() ? homeFolder() + "/Videos" : dir;
}

std::string AppPaths::downloadsFolder()
{
    const std::string dir = xdgUserDir("DOWNLOAD");
    return dir.empty() ? homeFolder() + "/Downloads" : dir;
}

} // namespace ondrel
