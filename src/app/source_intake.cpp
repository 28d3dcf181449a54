/*
 * Turns a batch of paths into rows of the source list, or recognises a single path as an engine or
 * a settings document and leaves the list alone. takeIn sorts paths into mount points, files and
 * folders, filters by extension where that applies, and hands the rest to SourceList::add, which
 * decides about duplicates and relative names. The result names only the rows that were really
 * added.
 */
#include "app/source_intake.h"

#include "output/disk_items.h"
#include "process/output_naming.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <dirent.h>
#include <fmt/format.h>
#include <sys/stat.h>

namespace ondrel {
namespace {

constexpr std::array<std::string_view, 102> kAcceptedExtensions{
    "mp4",  "m4v",  "wmv", "wma",  "wm",     "asf",  "ass", "wvx", "wmx",  "wax", "asx", "avi",  "vfw",
    "mpe",  "mpeg", "mpg", "m1s",  "m1v",    "m1a",  "m75", "m15", "mp2",  "mpm", "mpv", "mpa",  "flv",
    "mov",  "dv",   "vob", "3gp",  "mkv",    "mod",  "3g2", "mtv", "roq",  "gsm", "mj2", "mm",   "m2t",
    "m2ts", "tod",  "mts", "swf",  "nuv",    "pva",  "nsv", "mvi", "flic", "fli", "dxa", "avs",  "flc",
    "mxf",  "ts",   "dvd", "divx", "xvid",   "h264", "smk", "qcp", "rm",   "ram", "rv",  "rmvb", "vdr",
    "evo",  "vro",  "dat", "webm", "dvr-ms", "wtv",  "f4v", "rmj", "m2v",  "trp", "m4a", "aiff", "aif",
    "aifc", "cdda", "aac", "adts", "mp3",    "swa",  "wav", "bwf", "flac", "ogg", "ac3", "mp1",  "ape",
    "wv",   "mpc",  "dca", "eac3", "mlp",    "oma",  "sox", "ogm", "ogv",  "dav", "gif"};

// stat follows symbolic links, so a link to a folder counts as a folder. A path that cannot be
// examined counts as none, and takeIn then treats it as a file.
bool isFolder(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Entries in the order the file system returns them, hidden ones included.
std::vector<std::string> folderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    // A folder that cannot be opened looks the same to the caller as an empty one.
    if (!dir) return names;
    while (const dirent* entry = readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        names.emplace_back(name);
    }
    closedir(dir);
    return names;
}

std::string joined(const std::string& folder, const std::string& name)
{
    // The root folder already ends in a slash: "/" and "a.mp4" give "/a.mp4", not "//a.mp4", which
    // the list would take for a different path.
    return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

} // namespace

std::span<const std::string_view> SourceIntake::acceptedExtensions()
{
    return kAcceptedExtensions;
}

bool SourceIntake::hasAcceptedExtension(std::string_view path)
{
    const std::string extension = lowerExtension(path);
    if (extension.empty()) return false;
    return std::find(kAcceptedExtensions.begin(), kAcceptedExtensions.end(), extension) != kAcceptedExtensions.end();
}

IntakeResult SourceIntake::takeIn(SourceList& list, const std::vector<std::string>& paths, IntakeSource source)
{
    IntakeResult result;
    // The special meanings hold only for a path that comes alone; among several, it is judged like
    // the others. The panel is left out because its choices are always meant as rows.
    if (paths.size() == 1 && source != IntakeSource::AddFilesPanel && paths.front().starts_with('/')) {
        const std::string& only = paths.front();
        if (lastComponent(only) == "ffmpeg") {
            result.engineFile = only;
            return result;
        }
        if (lowerExtension(only) == "ondr" && !isFolder(only)) {
            result.settingsDocument = only;
            return result;
        }
    }
    // Files opened through the desktop are taken whatever their extension, but the entries of an
    // opened folder are still filtered below.
    const bool checkExtension = source != IntakeSource::OpenedThroughApplication;
    auto append = [&](const std::string& path, bool volume) {
        if (list.add(path, volume)) result.added.push_back(path);
    };
    for (const auto& path : paths) {
        // Mount points are tested before folders, since a mount point is a folder too and would
        // otherwise be replaced by its entries.
        if (isVolume(path)) {
            append(path, true);
            // With several choices the last volume or file decides, even if the list refused it as
            // a duplicate.
            if (source == IntakeSource::AddFilesPanel) result.panelDirectory = folderOf(path);
        } else if (!isFolder(path)) {
            if (checkExtension && !hasAcceptedExtension(path)) continue;
            append(path, false);
            if (source == IntakeSource::AddFilesPanel) result.panelDirectory = folderOf(path);
        } else {
            // Only the folder's direct entries are considered; subfolders are not searched.
            for (const auto& name : folderEntries(path)) {
                const std::string entry = joined(path, name);
                if (hasAcceptedExtension(entry)) append(entry, false);
            }
        }
    }
    return result;
}

std::string SourceIntake::itemCountText(std::size_t count)
{
    if (count == 0) return {};
    if (count == 1) return fmt::format("1 {}", "item");
    return fmt::format("{} {}", count, "items");
}

} // namespace ondrel
