#include "media/source_check.h"

#include "process/output_naming.h"

#include <array>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ondrel {
namespace {

// The engine's probes for these formats look at the first few kilobytes.
constexpr std::size_t kHeadSize = 4096;

std::string_view withoutLeadingBlanks(std::string_view text)
{
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    while (!text.empty() &&
           (text.front() == ' ' || text.front() == '\t' || text.front() == '\r' || text.front() == '\n'))
        text.remove_prefix(1);
    return text;
}

std::string readHead(const std::string& path)
{
    std::string head(kHeadSize, '\0');
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return {};
    const ssize_t n = read(fd, head.data(), head.size());
    close(fd);
    head.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return head;
}

} // namespace

std::optional<std::string_view> referenceFormatOf(std::string_view head)
{
    const std::string_view text = withoutLeadingBlanks(head);
    if (text.starts_with("#EXTM3U")) return "playlist";
    if (text.starts_with("ffconcat version")) return "concat list";
    if (text.starts_with("<?xml") || text.starts_with("<MPD"))
        if (text.find("<MPD") != std::string_view::npos) return "streaming manifest";
    if (text.starts_with("v=0") && text.find("\nc=IN ") != std::string_view::npos) return "session description";
    return std::nullopt;
}

std::optional<std::string> sourceRefusal(const std::string& path)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return std::nullopt;
    if (!S_ISREG(info.st_mode)) {
        // The engine would wait for ever on a pipe and read a device without end.
        const char* kind = S_ISFIFO(info.st_mode)                           ? "a named pipe"
                           : S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode) ? "a device"
                           : S_ISSOCK(info.st_mode)                         ? "a socket"
                           : S_ISDIR(info.st_mode)                          ? "a folder"
                                                                            : "not a regular file";
        return fmt::format("{} is {}, not a file that Ondrel can convert.", lastComponent(path), kind);
    }
    if (const auto format = referenceFormatOf(readHead(path)))
        return fmt::format("{} is a {} that points to other files, not a video or sound file; Ondrel does not "
                           "open it.",
                           lastComponent(path), *format);
    return std::nullopt;
}

} // namespace ondrel
