// The title files of a mounted DVD: the large ".vob" files below the volume,
// which a disc join converts and joins into one output.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ondrel {

// Menus and short clips are smaller than this.
inline constexpr std::uintmax_t kDiskVideoMinimumBytes = 100'000'000;

// Every ".vob" file (any case) at any depth below the volume that is larger
// than kDiskVideoMinimumBytes, sorted by path so that titles join in disc order
// (VTS_01_1, VTS_01_2, ...) whatever order the file system lists them in.
std::vector<std::string> getDiskItems(const std::string& volumePath);

// A mount point: its device differs from its parent's.
bool isVolume(const std::string& path);

} // namespace ondrel
