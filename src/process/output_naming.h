// Output names: the source's name with the Format's extension, and a free
// "-OD01" style name when that is taken.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace ondrel {

using ExistsFn = std::function<bool(const std::string&)>;

bool pathExists(const std::string& path);

// A path at which nothing exists, derived from the given one.
std::string filenameNew(const std::string& path, const ExistsFn& exists = pathExists);

// The stem with the extension, the stem shortened on a character boundary when
// the name would pass the 255 bytes a file name may have.
std::string fittedName(const std::string& stem, const std::string& extension);

std::string lastComponent(const std::string& path);
std::string folderOf(const std::string& path);
std::string withoutExtension(const std::string& name);
// The extension of the path's last component, without its dot and in lower
// case; empty when the name has none (a leading dot starts no extension).
std::string lowerExtension(std::string_view path);

} // namespace ondrel
