#include "core/part_file.h"

#include "process/output_naming.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace ondrel {

namespace {

constexpr const char* kPartRecord = "part";
constexpr const char* kDvdRecord = "dvd";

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
    part.identity = identityOfOpen(fd);
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (part.path = wanted;; part.path = filenameNew(part.path)) {
        if (!writeMadeRecord(record, part.path, part.identity)) {
            part.failure = cannotRecord(record, errno);
            break;
        }
        if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, part.path.c_str(), AT_SYMLINK_FOLLOW) == 0) break;
        if (errno == EEXIST) continue;
        if (errno == ENOENT || errno == EPERM || errno == EOPNOTSUPP) {
            close(fd);
            writeMadeRecord(record, wanted, {});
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
        if (!writeMadeRecord(record, part.path, {})) {
            part.failure = cannotRecord(record, errno);
            return part;
        }
        const int fd = open(part.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            part.failure = cannotWrite(wanted, errno);
            return part;
        }
        part.identity = identityOfOpen(fd);
        close(fd);
        if (writeMadeRecord(record, part.path, part.identity)) return part;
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

MadeRecords recordsOf(const RunRequest& request, const PlannedFile& file)
{
    const std::string jobFolder = lastComponent(folderOf(file.workFolder));
    if (request.recordFolder.empty() || !jobFolder.starts_with("job-"))
        return {file.workFolder + "/" + kPartRecord, file.workFolder + "/" + kDvdRecord};
    const std::string stem = request.recordFolder + "/" + jobFolder + "." + lastComponent(file.workFolder) + ".";
    return {stem + kPartRecord, stem + kDvdRecord};
}

std::optional<std::string> recordedJobOf(const std::string& recordName)
{
    if (!recordName.starts_with("job-")) return std::nullopt;
    const auto dot = recordName.find('.');
    if (dot == std::string::npos) return std::nullopt;
    const std::string rest = recordName.substr(dot);
    const bool record = rest.ends_with(std::string{"."} + kPartRecord) ||
                        rest.ends_with(std::string{"."} + kDvdRecord) || rest.ends_with(kWritingSuffix);
    if (!record) return std::nullopt;
    return recordName.substr(4, dot - 4);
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

void sweepRecord(const std::string& record)
{
    // Only a plain file of ours is read: a link at a record's name is no record.
    const int fd = open(record.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        struct stat info {};
        if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid() && info.st_size < 8192) {
            std::string text(static_cast<std::size_t>(info.st_size), '\0');
            if (read(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size())) removeRecorded(text);
        }
        close(fd);
    }
    unlink(record.c_str());
    unlink((record + kWritingSuffix).c_str());
}

void sweepWorkFolder(const std::string& workFolder)
{
    for (const char* name : {kPartRecord, kDvdRecord}) {
        const std::string record = workFolder + "/" + name;
        if (pathExists(record)) sweepRecord(record);
    }
}

void sweepPartFiles(const std::string& jobFolder)
{
    namespace fs = std::filesystem;
    std::error_code error;
    for (fs::directory_iterator it{jobFolder, error}, end; !error && it != end; it.increment(error)) {
        std::error_code typeError;
        if (!it->is_directory(typeError) || it->is_symlink(typeError)) continue;
        sweepWorkFolder(it->path().string());
    }
}

} // namespace ondrel
