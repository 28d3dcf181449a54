#include "core/part_file.h"

#include "process/output_naming.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <linux/fs.h>
#include <sstream>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ondrel {

namespace {

constexpr const char* kRecordName = "part";

FileIdentity identityOf(int fd, const struct stat& info)
{
    FileIdentity identity{info.st_dev, info.st_ino, 0};
    unsigned generation = 0;
    if (ioctl(fd, FS_IOC_GETVERSION, &generation) == 0) identity.generation = generation;
    return identity;
}

// "<device> <inode> <generation>" on the first line, the part-file's path on
// the second. A record without an identity names a file that was never made.
bool writeRecord(const std::string& record, const std::string& path, const FileIdentity& identity)
{
    if (record.empty()) return true;
    const std::string text = fmt::format("{} {} {}\n{}", static_cast<unsigned long long>(identity.device),
                                         static_cast<unsigned long long>(identity.inode), identity.generation, path);
    // The record lies in the file's private work folder; a link there is never followed.
    const int fd = open(record.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    return close(fd) == 0 && written;
}

// Said of the folder the person chose, not of the hidden name in it.
std::string cannotWrite(const std::string& part, int error)
{
    return "Ondrel cannot write into the folder " + folderOf(part) + ": " + std::strerror(error) + ".";
}

std::string cannotRecord(const std::string& record, int error)
{
    return "Ondrel cannot write down the output it makes, in " + folderOf(record) + ": " + std::strerror(error) + ".";
}

// The file is made without a name first, written down, and only then given
// its name, which it takes only where nothing stands: whenever Ondrel is
// killed, a part-file under a name is one its record names.
std::optional<PartFile> makeUnnamed(const std::string& wanted, const std::string& record)
{
    const int fd = open(folderOf(wanted).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
    // File systems without unnamed files take the part-file by name instead.
    if (fd < 0) return std::nullopt;
    PartFile part;
    struct stat info {};
    fstat(fd, &info);
    part.identity = identityOf(fd, info);
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (part.path = wanted;; part.path = filenameNew(part.path)) {
        if (!writeRecord(record, part.path, part.identity)) {
            part.failure = cannotRecord(record, errno);
            break;
        }
        if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, part.path.c_str(), AT_SYMLINK_FOLLOW) == 0) break;
        if (errno == EEXIST) continue;
        if (errno == ENOENT || errno == EPERM || errno == EOPNOTSUPP) {
            close(fd);
            writeRecord(record, wanted, {});
            return std::nullopt;
        }
        part.failure = cannotWrite(wanted, errno);
        break;
    }
    close(fd);
    return part;
}

PartFile makeNamed(const std::string& wanted, const std::string& record)
{
    PartFile part;
    for (part.path = wanted;; part.path = filenameNew(part.path)) {
        // Written down before it is made: a kill between the two leaves a
        // record without identity, which removes nothing.
        if (!writeRecord(record, part.path, {})) {
            part.failure = cannotRecord(record, errno);
            return part;
        }
        const int fd = open(part.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            part.failure = cannotWrite(wanted, errno);
            return part;
        }
        struct stat info {};
        fstat(fd, &info);
        part.identity = identityOf(fd, info);
        close(fd);
        if (writeRecord(record, part.path, part.identity)) return part;
        part.failure = cannotRecord(record, errno);
        unlink(part.path.c_str());
        return part;
    }
}

// Gives the part-file the name, which must be free; EEXIST when it is not.
int moveWithoutReplacing(const std::string& part, const std::string& output)
{
    if (renameat2(AT_FDCWD, part.c_str(), AT_FDCWD, output.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
    // A file system that cannot refuse to replace in a rename: a new link
    // is refused where a name is taken, and then the part-file's name goes.
    if (link(part.c_str(), output.c_str()) != 0) return errno;
    unlink(part.c_str());
    return 0;
}

} // namespace

std::string partFileFor(const std::string& output)
{
    const std::string name = lastComponent(output);
    const std::string stem = withoutExtension(name);
    return folderOf(output) + "/" + fittedName("." + stem, ".part" + name.substr(stem.size()));
}

std::string partRecordIn(const std::string& workFolder)
{
    return workFolder + "/" + kRecordName;
}

PartFile makePartFile(const std::string& wanted, const std::string& record)
{
    if (auto part = makeUnnamed(wanted, record)) return *part;
    return makeNamed(wanted, record);
}

Placement placeOutput(const std::string& part, const FileIdentity& identity, const std::string& output)
{
    Placement placed;
    if (!identity.known() || identityAt(part) != identity) {
        placed.failure = "The engine left no output.";
        return placed;
    }
    for (placed.path = output;; placed.path = filenameNew(placed.path)) {
        const int error = moveWithoutReplacing(part, placed.path);
        if (error == 0) return placed;
        if (error != EEXIST) break;
    }
    placed.failure = "Ondrel could not put the converted file at " + output + ".";
    return placed;
}

void sweepPartFile(const std::string& record)
{
    std::ifstream in{record};
    unsigned long long device = 0, inode = 0;
    unsigned generation = 0;
    std::string path;
    if (in >> device >> inode >> generation) {
        in.ignore(1);
        std::getline(in, path, '\0');
        removeIfOurs(path, {static_cast<dev_t>(device), static_cast<ino_t>(inode), generation});
    }
    unlink(record.c_str());
}

void sweepPartFiles(const std::string& jobFolder)
{
    namespace fs = std::filesystem;
    std::error_code error;
    for (fs::directory_iterator it{jobFolder, error}, end; !error && it != end; it.increment(error)) {
        std::error_code typeError;
        if (!it->is_directory(typeError) || it->is_symlink(typeError)) continue;
        const std::string record = partRecordIn(it->path().string());
        if (pathExists(record)) sweepPartFile(record);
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
    if (!identity.known() || path.empty()) return false;
    const auto now = identityAt(path);
    if (!now || *now != identity) return false;
    return unlink(path.c_str()) == 0;
}

} // namespace ondrel
