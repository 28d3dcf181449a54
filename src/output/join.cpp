#include "output/join.h"

#include "core/command_template.h"

#include <filesystem>
#include <sys/stat.h>

namespace ondrel {

std::string joinFolderIn(const std::string& tempDirectory)
{
    return tempDirectory + "/forJoining";
}

std::string joinedOutputIn(const std::string& joinFolder)
{
    return joinFolder + "/JoinedVideo.vob";
}

bool prepareJoinFolder(const std::string& joinFolder)
{
    removeJoinFolder(joinFolder);
    return mkdir(joinFolder.c_str(), 0700) == 0;
}

void removeJoinFolder(const std::string& joinFolder)
{
    std::error_code ignored;
    std::filesystem::remove_all(joinFolder, ignored);
}

std::string concatenationCommand(const std::vector<std::string>& parts, const std::string& joinedPath)
{
    std::string list;
    for (const auto& part : parts)
        list += fillTemplate(" '%@'", {shellQuoted(part)});
    return fillTemplate("cat%@ > %@", {list, "'" + shellQuoted(joinedPath) + "'"});
}

ShellResult catFiles(const std::vector<std::string>& parts, const std::string& joinedPath, ProcessGroupSlot* groupSlot)
{
    return ShellRunner::run(concatenationCommand(parts, joinedPath), {{}, groupSlot});
}

} // namespace ondrel
