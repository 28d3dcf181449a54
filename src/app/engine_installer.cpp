#include "app/engine_installer.h"

#include "core/output_naming.h"
#include "external/app_paths.h"
#include "external/engine_identity.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#ifndef ONDREL_WEBSITE
#define ONDREL_WEBSITE "https://ondrel.example.org"
#endif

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

Alert failure(const std::string& reason)
{
    return {"Installation failed...",
            "The Conversion Engine could not be installed: " + reason + ". Please try again.",
            {"OK"}};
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
    const std::string source = fs::absolute(given, error).lexically_normal().string();
    struct stat info {};
    if (stat(source.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        result.alert = failure(source + " is not a file");
        return result;
    }
    const std::string engine = AppPaths::enginePath();
    if (source == engine) {
        result.installed = true;
    } else {
        fs::create_directories(AppPaths::supportFolder(), error);
        if (error) {
            result.alert =
                failure("the folder " + AppPaths::supportFolder() + " cannot be made (" + error.message() + ")");
            return result;
        }
        fs::remove(engine, error);
        if (isSystemFile(source) || !userCanMove(source)) {
            fs::create_symlink(source, engine, error);
            result.linked = true;
        } else {
            fs::rename(source, engine, error);
            if (error == std::errc::cross_device_link) {
                error.clear();
                fs::copy_file(source, engine, fs::copy_options::overwrite_existing, error);
                if (!error) fs::remove(source, error);
            }
        }
        if (error) {
            result.alert = failure(error.message());
            return result;
        }
        result.installed = isPresent();
    }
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
