#include "app/engine_installer.h"

#include "external/app_paths.h"
#include "external/engine_identity.h"
#include "process/command_template.h"
#include "process/output_naming.h"
#include "process/shell_runner.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fmt/format.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace ondrel {
namespace {

namespace fs = std::filesystem;

// Files in these folders belong to the system's packages: moving one would
// take the engine away from every other program that uses it.
bool isSystemFile(const std::string& path)
{
    static constexpr std::array<std::string_view, 8> kSystemFolders{"/usr/",   "/bin/", "/sbin/", "/lib/",
                                                                    "/lib64/", "/opt/", "/snap/", "/nix/"};
    for (auto folder : kSystemFolders)
        if (path.starts_with(folder)) return true;
    return false;
}

bool userCanMove(const std::string& path)
{
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) return false;
    if (info.st_uid != getuid()) return false;
    // Moved, the file keeps its mode: one its group or others could rewrite
    // would stay theirs to change, so it is copied as 0755 instead.
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) return false;
    const std::string folder = folderOf(path);
    if (access(folder.c_str(), W_OK | X_OK) != 0) return false;
    // access() says yes to root for any folder; a folder whose owner made it
    // read-only is somebody's kept copy, and its engine must stay there.
    struct stat folderInfo {};
    if (stat(folder.c_str(), &folderInfo) != 0) return false;
    if (folderInfo.st_uid == getuid()) return (folderInfo.st_mode & S_IWUSR) != 0;
    if (folderInfo.st_gid == getgid()) return (folderInfo.st_mode & S_IWGRP) != 0;
    return (folderInfo.st_mode & S_IWOTH) != 0;
}

// A linked engine runs whatever its file holds at the next conversion, so it
// is linked only when no other user can change the file or put another in its
// place: the file and every folder above it belong to root (or to us) and are
// closed to group and others. A sticky folder such as /tmp lets others add
// entries but not replace ours. The path has no links left in it.
bool onlyWeOrRootCanChange(const fs::path& resolved)
{
    for (fs::path at = resolved;; at = at.parent_path()) {
        struct stat info {};
        if (lstat(at.c_str(), &info) != 0) return false;
        if (info.st_uid != 0 && info.st_uid != getuid()) return false;
        const bool sticky = S_ISDIR(info.st_mode) && (info.st_mode & S_ISVTX) != 0;
        if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0 && !sticky) return false;
        if (at == at.root_path()) return true;
    }
}

bool sameFile(const std::string& a, const std::string& b)
{
    struct stat first {
    }, second{};
    return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

// The new engine is made complete beside the old one and renamed over it, so
// that an install that fails half-way leaves the old engine working.
std::string stagingPath()
{
    return AppPaths::supportFolder() + "/.ffmpeg-installing";
}

void placeByRename(const std::string& staged, std::error_code& error)
{
    if (!error) fs::rename(staged, AppPaths::enginePath(), error);
    std::error_code ignored;
    if (error) fs::remove(staged, ignored);
}

void linkEngine(const std::string& target, std::error_code& error)
{
    const std::string staged = stagingPath();
    fs::remove(staged, error);
    if (!error) fs::create_symlink(target, staged, error);
    placeByRename(staged, error);
}

void copyEngine(const std::string& source, std::error_code& error)
{
    const std::string staged = stagingPath();
    fs::remove(staged, error);
    if (!error) fs::copy_file(source, staged, error);
    if (!error) fs::permissions(staged, fs::perms(0755), error);
    placeByRename(staged, error);
}

void moveEngine(const std::string& source, std::error_code& error)
{
    fs::rename(source, AppPaths::enginePath(), error);
    if (error == std::errc::cross_device_link) {
        error.clear();
        copyEngine(source, error);
        if (!error) fs::remove(source, error);
    }
}

Alert failure(const std::string& reason)
{
    return {"Installation failed...",
            "The Conversion Engine could not be installed: " + reason + ". Please try again.",
            {"OK"}};
}

// The program is asked what it is before anything is placed: one that does
// not answer in time, or whose answer was interrupted, is not installed.
std::optional<std::string> unanswered(const std::string& given, const std::string& program)
{
    ShellOptions options;
    options.timeLimit = kQueryTimeLimit;
    const ShellResult answer = ShellRunner::run(shellWord(program) + " -version 2>/dev/null", options);
    if (answer.timedOut)
        return fmt::format("{} did not answer within {} seconds, so nothing was installed", given,
                           std::chrono::duration_cast<std::chrono::seconds>(kQueryTimeLimit).count());
    // An interrupt ends every query at once, with SIGKILL to its group.
    if (answer.signal == SIGKILL) return given + " was stopped before it answered, so nothing was installed";
    return std::nullopt;
}

} // namespace

bool EngineInstaller::isPresent()
{
    struct stat info {};
    return stat(AppPaths::enginePath().c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

InstallResult EngineInstaller::install(const std::string& given)
{
    InstallResult result;
    std::error_code error;
    const fs::path source = fs::absolute(given, error).lexically_normal();
    // What a link leads to is the engine: a link itself, moved or linked to,
    // would dangle or lead back to the engine it replaces.
    const fs::path resolved = error ? fs::path{} : fs::canonical(source, error);
    struct stat info {};
    if (error || stat(resolved.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        result.alert = failure(given + " is not a file");
        return result;
    }
    if (access(resolved.c_str(), X_OK) != 0) {
        result.alert = failure(given + " is not a program");
        return result;
    }
    if (const auto reason = unanswered(given, resolved)) {
        result.alert = failure(*reason);
        return result;
    }
    const std::string engine = AppPaths::enginePath();
    if (!sameFile(resolved, engine)) {
        fs::create_directories(AppPaths::supportFolder(), error);
        if (error) {
            result.alert =
                failure("the folder " + AppPaths::supportFolder() + " cannot be made (" + error.message() + ")");
            return result;
        }
        if (!fs::is_symlink(source) && !isSystemFile(resolved) && userCanMove(resolved)) {
            moveEngine(resolved, error);
        } else if (onlyWeOrRootCanChange(resolved)) {
            linkEngine(resolved, error);
            result.linked = true;
        } else {
            copyEngine(resolved, error);
        }
        if (error) {
            result.alert = failure(error.message());
            return result;
        }
    }
    result.installed = isPresent();
    fs::remove(AppPaths::earlierEnginePath(), error);
    if (!result.installed) {
        result.alert = failure("the engine is not at " + engine);
        return result;
    }
    // Read now, so that the first Convert finds what the engine can do.
    if (const auto identity = EngineIdentityCache::of(engine)) result.engine = identity->summary();
    result.alert = {"Installation Complete!", "Installation is now complete and Ondrel is ready to use.", {"OK"}};
    return result;
}

EngineOffer EngineInstaller::offerToInstall(const std::string& path)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || access(path.c_str(), X_OK) != 0)
        return {failure(path + " is not a program"), false};
    return {{"Install Conversion Engine?",
             "Do you want Ondrel to use " + path +
                 " as its Conversion Engine? Ondrel runs it for every conversion, so install it only if you know "
                 "where it comes from.",
             {"Install", "Cancel"}},
            true};
}

bool EngineInstaller::isOutdated(std::chrono::system_clock::time_point modified,
                                 std::chrono::system_clock::time_point now)
{
    const std::chrono::duration<double, std::ratio<86400>> age = now - modified;
    return age.count() > 150.0;
}

EnginePrompt EngineInstaller::launchCheck(std::chrono::system_clock::time_point now)
{
    std::error_code ignored;
    fs::remove(AppPaths::earlierEnginePath(), ignored);
    if (!isPresent()) return EnginePrompt::FirstInstallation;
    // A linked system engine is as old as its link: the distribution keeps
    // the program itself up to date.
    struct stat info {};
    if (lstat(AppPaths::enginePath().c_str(), &info) != 0) return EnginePrompt::None;
    const auto modified =
        std::chrono::system_clock::time_point{std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds{info.st_mtim.tv_sec} + std::chrono::nanoseconds{info.st_mtim.tv_nsec})};
    return isOutdated(modified, now) ? EnginePrompt::Update : EnginePrompt::None;
}

Alert EngineInstaller::conversionPanel()
{
    return {"Installation almost complete...",
            "Before using Ondrel the first time you will need to install a Conversion Engine. This is a simple and "
            "quick process but must be done by the user. This is a one-time setup and does not have to be "
            "repeated. Click below to continue.",
            {"Continue"}};
}

Alert EngineInstaller::updatePanel()
{
    return {"Conversion Engine outdated...",
            "It's been a while since your Conversion Engine has been updated and it's recommended to update it now. "
            "Click below to continue.",
            {"Continue", "Later"}};
}

std::string EngineInstaller::installationPage()
{
    return std::string{ONDREL_WEBSITE} + "/ondrelinstall";
}

} // namespace ondrel
