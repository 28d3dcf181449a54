#include "core/output_reservation.h"

#include "process/output_naming.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ondrel {

namespace {

FileIdentity identityOf(int fd, const struct stat& info)
{
    FileIdentity identity{info.st_dev, info.st_ino, 0};
    unsigned generation = 0;
    if (ioctl(fd, FS_IOC_GETVERSION, &generation) == 0) identity.generation = generation;
    return identity;
}

} // namespace

Reservation reserveOutput(const std::string& wanted)
{
    Reservation result;
    result.path = wanted;
    for (;;) {
        const int fd = open(result.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) {
            struct stat info {};
            fstat(fd, &info);
            result.identity = identityOf(fd, info);
            close(fd);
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
    if (lstat(path.c_str(), &info) != 0) return std::nullopt;
    // Only a plain file is opened to read its generation: a pipe or a device
    // someone put there is never opened.
    if (!S_ISREG(info.st_mode)) return FileIdentity{info.st_dev, info.st_ino, 0};
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return FileIdentity{info.st_dev, info.st_ino, 0};
    fstat(fd, &info);
    const FileIdentity identity = identityOf(fd, info);
    close(fd);
    return identity;
}

bool removeIfOurs(const std::string& path, const FileIdentity& identity)
{
    if (!identity.known()) return false;
    const auto now = identityAt(path);
    if (!now || *now != identity) return false;
    return unlink(path.c_str()) == 0;
}

} // namespace ondrel
