/*
 * Reads the source's access and modification times and sets them on the output, returning false if
 * either call fails.
 */
#include "output/file_dates.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace ondrel {

bool makeOriginalDate(const std::string& outputPath, const std::string& sourcePath)
{
    struct stat source {};
    if (stat(sourcePath.c_str(), &source) != 0) return false;
    const timespec times[2] = {source.st_atim, source.st_mtim};
    return utimensat(AT_FDCWD, outputPath.c_str(), times, 0) == 0;
}

} // namespace ondrel
