#include "process/output_naming.h"

#include "settings/field_formatters.h"

#include <algorithm>
#include <cctype>
#include <fmt/format.h>
#include <sys/stat.h>

namespace ondrel {
namespace {

struct SplitPath {
    std::string folder; // with its trailing slash, or empty
    std::string stem;
    std::string extension; // with its dot, or empty
};

SplitPath split(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    SplitPath parts;
    parts.folder = slash == std::string::npos ? std::string{} : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const auto dot = name.find_last_of('.');
    if (dot == std::string::npos || dot == 0) {
        parts.stem = name;
    } else {
        parts.stem = name.substr(0, dot);
        parts.extension = name.substr(dot);
    }
    return parts;
}

// The longest name a folder holds on the usual Linux file systems, in bytes.
constexpr std::size_t kLongestName = 255;

bool isContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The stem shortened, if need be, so that `after` still fits behind it in one
// name; it is cut before a whole character, never inside one.
std::string fitted(const std::string& stem, std::size_t after)
{
    if (stem.size() + after <= kLongestName) return stem;
    std::size_t keep = after >= kLongestName ? 0 : kLongestName - after;
    while (keep > 0 && isContinuationByte(stem[keep]))
        --keep;
    return stem.substr(0, keep);
}

// The last two characters of the stem are a counter; characters that are no
// number count as 0.
std::string bumpCounter(const std::string& stem)
{
    const std::string tail = stem.substr(stem.size() - 2);
    const int value = (std::isdigit(static_cast<unsigned char>(tail[0])) ? leadingInteger(tail) : 0) + 1;
    return stem.substr(0, stem.size() - 2) + fmt::format("{:02d}", value);
}

} // namespace

bool pathExists(const std::string& path)
{
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

std::string filenameNew(const std::string& path, const ExistsFn& exists)
{
    SplitPath parts = split(path);
    if (parts.stem.size() >= 5 && parts.stem.compare(parts.stem.size() - 5, 3, "-OD") == 0)
        parts.stem = bumpCounter(parts.stem);
    else
        parts.stem += "-OD01";
    // A long stem gives up its end, not its number, when the numbered name
    // would not fit.
    auto candidate = [&] {
        const auto marker = parts.stem.rfind("-OD");
        const std::string number = parts.stem.substr(marker);
        return parts.folder + fitted(parts.stem.substr(0, marker), number.size() + parts.extension.size()) + number +
               parts.extension;
    };
    while (exists(candidate()))
        parts.stem = bumpCounter(parts.stem);
    return candidate();
}

std::string fittedName(const std::string& stem, const std::string& extension)
{
    return fitted(stem, extension.size()) + extension;
}

std::string lastComponent(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string folderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? std::string{"/"} : path.substr(0, slash);
}

std::string withoutExtension(const std::string& name)
{
    const auto dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

std::string lowerExtension(std::string_view path)
{
    const std::string name = lastComponent(std::string{path});
    const auto dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return {};
    std::string extension = name.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

} // namespace ondrel
