/*
 * Claims an output name by creating an empty file there, and keeps the file's device and inode, so
 * that a later removal goes by which file it is and not by its name alone.
 */
#include "core/output_reservation.h"

#include "core/output_naming.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ondrel {

Reservation reserveOutput(const std::string& wanted)
{
    Reservation result;
    result.path = wanted;
    for (;;) {
        // With O_EXCL, finding the name free and taking it are one step, so two runs cannot both
        // get it; a link at the name counts as taken too.
        const int fd = open(result.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) {
            struct stat info {};
            fstat(fd, &info);
            close(fd);
            result.identity = {info.st_dev, info.st_ino};
            return result;
        }
        if (errno != EEXIST) {
            result.failure = "Ondrel cannot write the output " + result.path + ".";
            return result;
        }
        result.path = filenameNew(result.path);
    }
}

std::optional<FileIdentity> identityAt(const std::string& path)
{
    struct stat info {};
    // lstat looks at a link itself, so one standing at the name never passes for the file it
    // points to.
    if (lstat(path.c_str(), &info) != 0) return std::nullopt;
    return FileIdentity{info.st_dev, info.st_ino};
}

bool removeIfOurs(const std::string& path, const FileIdentity& identity)
{
    if (!identity.known()) return false;
    const auto now = identityAt(path);
    if (!now || *now != identity) return false;
    return unlink(path.c_str()) == 0;
}

} // namespace ondrel
