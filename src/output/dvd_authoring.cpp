#include "output/dvd_authoring.h"

#include "process/command_template.h"
#include "process/made_files.h"
#include "process/shell_runner.h"
#include "settings/format_table.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace ondrel {
namespace {

constexpr std::string_view kAuthorTemplate =
    "mkdir '%@' 2> /dev/null && export VIDEO_FORMAT=%@ 2> /dev/null && '%@' -o '%@' --title%@ -f '%@' 2> /dev/null "
    "&& '%@' -o '%@' -T 2> /dev/null";

constexpr std::string_view kChapters =
    " -c 0,5:00,10:00,15:00,20:00,25:00,30:00,35:00,40:00,45:00,50:00,55:00,60:00,65:00,70:00,75:00,80:00,85:00,"
    "90:00,95:00,100:00,105:00,110:00,115:00,120:00,125:00,130:00,135:00,140:00,145:00,150:00,155:00,160:00,165:00,"
    "170:00,175:00,180:00";

std::string nextDvdName(const std::string& name)
{
    std::string digits;
    for (char c : name)
        if (c >= '0' && c <= '9') digits += c;
    const std::string next = std::to_string(std::stoll(digits.empty() ? "0" : digits) + 1);
    return "DVD-OD" + (next.size() == 2 ? next : "0" + next);
}

// Gives the authored folder the first free DVD folder name, by a rename that
// never replaces what stands there: no empty folder ever holds the name.
// A file system that cannot refuse to replace in a rename gets an empty
// folder made with mkdir first, which the rename then replaces.
std::optional<std::string> placeDvdFolder(const std::string& authored, const std::string& folder)
{
    for (std::string candidate = dvdFolderFor(folder);; candidate = folder + "/" + nextDvdName(lastComponent(candidate))) {
        if (renameat2(AT_FDCWD, authored.c_str(), AT_FDCWD, candidate.c_str(), RENAME_NOREPLACE) == 0) return candidate;
        if (errno == EEXIST) continue;
        if (errno != EINVAL && errno != ENOSYS) return std::nullopt;
        if (mkdir(candidate.c_str(), 0755) != 0) {
            if (errno == EEXIST) continue;
            return std::nullopt;
        }
        if (rename(authored.c_str(), candidate.c_str()) == 0) return candidate;
        rmdir(candidate.c_str());
        return std::nullopt;
    }
}

} // namespace

std::string dvdFolderFor(const std::string& folder, const ExistsFn& exists)
{
    std::string candidate = folder + "/DVD";
    if (!exists(candidate)) return candidate;
    candidate = folder + "/DVD-OD01";
    while (exists(candidate))
        candidate = folder + "/" + nextDvdName(lastComponent(candidate));
    return candidate;
}

std::string videoStandardFor(const std::string& formatName)
{
    return videoStandardOf(formatName) == VideoStandard::Ntsc ? "NTSC" : "PAL";
}

std::string dvdAuthorCommand(const std::string& dvdauthorPath, const std::string& dvdFolder,
                             const std::string& standard, const std::string& convertedFile)
{
    const std::string tool = singleQuotedBody(dvdauthorPath);
    const std::string folder = singleQuotedBody(dvdFolder);
    return fillTemplate(kAuthorTemplate, {folder, standard, tool, folder, std::string{kChapters},
                                          singleQuotedBody(convertedFile), tool, folder});
}

DvdAuthoringResult createDVD(const std::string& convertedFile, const std::string& formatName,
                             const std::string& resourcesFolder, const std::string& record)
{
    DvdAuthoringResult result;
    result.failure =
        "The DVD folder could not be made from " + lastComponent(convertedFile) + "; the converted file was kept.";
    const std::string folder = folderOf(convertedFile);
    // The tool writes into a folder of this run's own beside the output;
    // whatever happens, nothing anyone else made is written to or removed.
    std::string staging = folder + "/.DVD-XXXXXX";
    if (!mkdtemp(staging.data())) return result;
    const auto identity = identityAt(staging);
    // Written down before anything is written into it, so that the next
    // start takes away what a kill leaves of it.
    if (!identity || !writeMadeRecord(record, staging, *identity)) {
        if (identity) removeFolderIfOurs(staging, *identity);
        if (!record.empty()) unlink(record.c_str());
        return result;
    }
    const std::string authored = staging + "/DVD";
    const ShellResult shell = ShellRunner::run(
        dvdAuthorCommand(resourcesFolder + "/dvdauthor", authored, videoStandardFor(formatName), convertedFile));
    // The tool's messages are thrown away, so the folder it wrote is the
    // evidence besides its status.
    if (shell.succeeded() && pathExists(authored + "/VIDEO_TS/VIDEO_TS.IFO")) {
        result.dvdFolder = placeDvdFolder(authored, folder);
        if (result.dvdFolder) {
            std::error_code ignored;
            std::filesystem::remove(convertedFile, ignored);
            result.failure.clear();
        }
    }
    removeFolderIfOurs(staging, *identity);
    if (!record.empty()) unlink(record.c_str());
    return result;
}

} // namespace ondrel
