#include "media/thumbnail.h"

#include "media/source_check.h"
#include "process/command_template.h"
#include "process/shell_runner.h"

#include <sys/stat.h>

namespace ondrel {
namespace {

// The time limit is the shell's own, so a source the engine hangs on costs a
// row its thumbnail, never the list its icons.
constexpr std::string_view kThumbnailTemplate =
    "timeout 10 '%@' -nostdin -v error -i '%@' -frames:v 1 -vf 'scale=32:32:force_original_aspect_ratio=decrease' "
    "-f image2pipe -c:v png - 2>/dev/null";

bool worthAThumbnail(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
}

bool isMatroska(const std::string& path)
{
    return path.size() > 4 && path.ends_with(".mkv");
}

} // namespace

std::string thumbnailCommand(const std::string& enginePath, const std::string& sourcePath)
{
    return fillTemplate(kThumbnailTemplate, {singleQuotedBody(enginePath), singleQuotedBody(sourcePath)});
}

std::string thumbnailPng(const std::string& enginePath, const std::string& sourcePath)
{
    // Matroska files keep their type icon, as the file manager shows them.
    if (enginePath.empty() || isMatroska(sourcePath) || !worthAThumbnail(sourcePath) || sourceRefusal(sourcePath))
        return {};
    ShellResult shell = ShellRunner::run(thumbnailCommand(enginePath, sourcePath));
    return shell.succeeded() ? std::move(shell.output) : std::string{};
}

} // namespace ondrel
