/*
 * Names, makes and removes the folder for a join's intermediates, and concatenates them through a
 * shell "cat". Paths pass through shellWord before they enter the command.
 */
#include "output/join.h"

#include "process/command_template.h"

#include <cstdlib>
#include <filesystem>

namespace ondrel {

std::string joinFolderIn(const std::string& tempDirectory)
{
    return tempDirectory + "/forJoining";
}

std::string joinedOutputIn(const std::string& joinFolder)
{
    return joinFolder + "/JoinedVideo.vob";
}

std::string makeJoinFolder(const std::string& tempDirectory)
{
    std::string pattern = joinFolderIn(tempDirectory) + "-XXXXXX";
    // mkdtemp replaces the X's in place, so pattern then holds the real folder name.
    return mkdtemp(pattern.data()) ? pattern : std::string{};
}

void removeJoinFolder(const std::string& joinFolder)
{
    std::error_code ignored;
    std::filesystem::remove_all(joinFolder, ignored);
}

bool isJoinFolder(const std::string& folder)
{
    // The trailing dash excludes the plain "forJoining" name that joinFolderIn returns.
    return std::filesystem::path{folder}.filename().string().starts_with("forJoining-");
}

std::string concatenationCommand(const std::vector<std::string>& parts, const std::string& joinedPath)
{
    std::string list;
    // Each part brings its own leading blank, which is why the template has none after "cat".
    for (const auto& part : parts)
        list += " " + shellWord(part);
    return fillTemplate("cat%@ > %@", {list, shellWord(joinedPath)});
}

ShellResult catFiles(const std::vector<std::string>& parts, const std::string& joinedPath)
{
    return ShellRunner::run(concatenationCommand(parts, joinedPath));
}

} // namespace ondrel
