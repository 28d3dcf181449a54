#include "process/made_files.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <linux/fs.h>
#include <sstream>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace ondrel {
namespace {

std::string folderOfRecord(const std::string& record)
{
    const auto slash = record.find_last_of('/');
    return slash == std::string::npos ? std::string{"."} : slash == 0 ? std::string{"/"} : record.substr(0, slash);
}

// Everything below the open folder, each entry by its name in the folder
// that holds it: a link is removed as a link, never followed.
void removeContents(int folder)
{
    std::vector<std::string> names;
    const int listing = dup(folder);
    if (DIR* dir = listing >= 0 ? fdopendir(listing) : nullptr) {
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        closedir(dir);
    } else if (listing >= 0) {
        close(listing);
    }
    for (const std::string& name : names) {
        struct stat info {};
        if (fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISDIR(info.st_mode)) {
            const int inner = openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (inner < 0) continue;
            removeContents(inner);
            close(inner);
            unlinkat(folder, name.c_str(), AT_REMOVEDIR);
        } else {
            unlinkat(folder, name.c_str(), 0);
        }
    }
}

} // namespace

FileIdentity identityOfOpen(int fd)
{
    struct stat info {};
    fstat(fd, &info);
    FileIdentity identity{info.st_dev, info.st_ino, 0};
    unsigned generation = 0;
    if (ioctl(fd, FS_IOC_GETVERSION, &generation) == 0) identity.generation = generation;
    return identity;
}

std::optional<FileIdentity> identityAt(const std::string& path)
{
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) return std::nullopt;
    // Only a plain file or a folder is opened to read its generation: a pipe
    // or a device someone put there is never opened.
    const bool folder = S_ISDIR(info.st_mode);
    if (!S_ISREG(info.st_mode) && !folder) return FileIdentity{info.st_dev, info.st_ino, 0};
    const int fd =
        open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (folder ? O_DIRECTORY : 0));
    if (fd < 0) return FileIdentity{info.st_dev, info.st_ino, 0};
    const FileIdentity identity = identityOfOpen(fd);
    close(fd);
    return identity;
}

bool removeIfOurs(const std::string& path, const FileIdentity& identity)
{
    if (!identity.known() || path.empty()) return false;
    const auto now = identityAt(path);
    if (!now || *now != identity) return false;
    return unlink(path.c_str()) == 0;
}

bool removeFolderIfOurs(const std::string& path, const FileIdentity& identity)
{
    if (!identity.known() || path.empty()) return false;
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    // What is emptied is the folder opened, whatever happens to its name meanwhile.
    if (identityOfOpen(fd) != identity) {
        close(fd);
        return false;
    }
    removeContents(fd);
    close(fd);
    // rmdir takes only an empty folder, so a folder put at the name since is at most one left empty.
    const auto now = identityAt(path);
    return now && *now == identity && rmdir(path.c_str()) == 0;
}

bool writeMadeRecord(const std::string& record, const std::string& path, const FileIdentity& identity)
{
    if (record.empty()) return true;
    const std::string text = fmt::format("{} {} {}\n{}", static_cast<unsigned long long>(identity.device),
                                         static_cast<unsigned long long>(identity.inode), identity.generation, path);
    // Written beside and renamed over, so that a kill leaves the old record
    // or the new one, never half of one. Records lie in folders of Ondrel's
    // own; a link there is never followed.
    const std::string writing = record + kWritingSuffix;
    unlink(writing.c_str());
    const int fd = open(writing.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && fdatasync(fd) == 0;
    written = close(fd) == 0 && written && rename(writing.c_str(), record.c_str()) == 0;
    if (!written) {
        const int error = errno;
        unlink(writing.c_str());
        errno = error;
        return false;
    }
    // The rename is on disk only once the folder is.
    const int folder = open(folderOfRecord(record).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    written = folder >= 0 && fsync(folder) == 0;
    if (folder >= 0) close(folder);
    return written;
}

void removeRecorded(const std::string& recordText)
{
    std::istringstream in{recordText};
    unsigned long long device = 0, inode = 0;
    unsigned generation = 0;
    if (!(in >> device >> inode >> generation)) return;
    in.ignore(1);
    std::string path;
    std::getline(in, path, '\0');
    const FileIdentity identity{static_cast<dev_t>(device), static_cast<ino_t>(inode), generation};
    struct stat info {};
    if (path.empty() || lstat(path.c_str(), &info) != 0) return;
    if (S_ISDIR(info.st_mode))
        removeFolderIfOurs(path, identity);
    else
        removeIfOurs(path, identity);
}

} // namespace ondrel
