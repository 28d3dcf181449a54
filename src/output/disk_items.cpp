/*
 * Finds the large title files below a mounted disc and tells whether a path is a mount point. File
 * system errors are not reported to the caller: they shorten the list or make the answer false.
 */
#include "output/disk_items.h"

#include "process/output_naming.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sys/stat.h>

namespace ondrel {
namespace {

bool isVobName(const std::filesystem::path& path)
{
    return lowerExtension(path.string()) == "vob";
}

} // namespace

std::vector<std::string> getDiskItems(const std::string& volumePath)
{
    namespace fs = std::filesystem;
    std::vector<std::string> items;
    std::error_code error;
    fs::recursive_directory_iterator it{volumePath, fs::directory_options::skip_permission_denied, error};
    // An error while advancing ends the walk, and the titles found so far are still returned.
    for (; !error && it != fs::recursive_directory_iterator{}; it.increment(error)) {
        std::error_code statError;
        // Links could lead off the disc; only its own files are titles.
        if (!it->is_regular_file(statError) || it->is_symlink(statError)) continue;
        if (!isVobName(it->path())) continue;
        const auto size = it->file_size(statError);
        // The size is meaningful only when reading it succeeded, so the error is checked first.
        if (!statError && size > kDiskVideoMinimumBytes) items.push_back(it->path().string());
    }
    std::sort(items.begin(), items.end());
    return items;
}

bool isVolume(const std::string& path)
{
    struct stat self {
    }, parent{};
    if (stat(path.c_str(), &self) != 0 || !S_ISDIR(self.st_mode)) return false;
    if (stat((path + "/..").c_str(), &parent) != 0) return false;
    // The root directory is its own parent, so its device never differs; the equal inode
    // identifies it.
    return self.st_dev != parent.st_dev || self.st_ino == parent.st_ino;
}

} // namespace ondrel
