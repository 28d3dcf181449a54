#include "external/app_paths.h"

#include "process/program_paths.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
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

// Ours alone: a real folder (not a link), owned by us, closed to group and
// others. Any other folder at the name may hold links other users planted,
// so it is never tightened and reused.
bool isPrivateFolder(const std::string& path)
{
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
           (info.st_mode & 0077) == 0;
}

bool claimPrivateFolder(const std::string& path)
{
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    return isPrivateFolder(path);
}

std::string withoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// $XDG_RUNTIME_DIR is only ours when the session made it for us: our own
// folder with mode 0700.
std::optional<std::string> runtimeFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || runtime[0] != '/') return std::nullopt;
    struct stat info {};
    if (lstat(runtime, &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid() ||
        (info.st_mode & 07777) != 0700)
        return std::nullopt;
    return withoutTrailingSlashes(runtime);
}

std::string temporaryBase()
{
    const char* tmpdir = std::getenv("TMPDIR");
    return withoutTrailingSlashes(tmpdir && tmpdir[0] == '/' ? tmpdir : "/tmp");
}

// Fresh folders made because the usual name was taken, by the name they
// stand in for: the process keeps using one, and removes it at exit when empty.
std::mutex g_freshFoldersLock;
std::map<std::string, std::string> g_freshFolders;

void removeFreshFolders()
{
    const std::lock_guard lock{g_freshFoldersLock};
    for (const auto& [usual, fresh] : g_freshFolders)
        rmdir(fresh.c_str());
}

std::optional<std::string> freshPrivateFolder(const std::string& usual)
{
    const std::lock_guard lock{g_freshFoldersLock};
    if (const auto known = g_freshFolders.find(usual); known != g_freshFolders.end() && isPrivateFolder(known->second))
        return known->second;
    std::string pattern = usual + "-XXXXXX";
    if (!mkdtemp(pattern.data())) return std::nullopt;
    if (g_freshFolders.empty()) std::atexit(removeFreshFolders);
    g_freshFolders[usual] = pattern;
    return pattern;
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

std::string AppPaths::stateFolder()
{
    return envOr("XDG_STATE_HOME", homeFolder() + "/.local/state") + "/Ondrel";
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
    return ondrel::executablePath();
}

std::string AppPaths::resourcesFolder()
{
    if (const char* overridden = std::getenv("ONDREL_RESOURCES"); overridden && *overridden) return overridden;
    return installPrefix() + "/share/ondrel";
}

std::string AppPaths::helpersFolder()
{
    return ondrel::helpersFolder();
}

TempFolderResult AppPaths::privateTempFolder()
{
    TempFolderResult result;
    if (const auto runtime = runtimeFolder(); runtime && claimPrivateFolder(*runtime + "/ondrel")) {
        result.path = *runtime + "/ondrel";
        return result;
    }
    // Anyone can make this name first in a shared folder; then Ondrel works
    // in a fresh folder of its own instead.
    const std::string usual = temporaryBase() + "/ondrel-" + std::to_string(getuid());
    result.path = claimPrivateFolder(usual) ? std::optional{usual} : freshPrivateFolder(usual);
    if (!result.path)
        result.reason =
            "Ondrel cannot create its temporary folder in " + temporaryBase() + ": " + std::strerror(errno) + ".";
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
        // Only a full path names a folder wherever Ondrel was started.
        return value.starts_with('/') ? value : std::string{};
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
