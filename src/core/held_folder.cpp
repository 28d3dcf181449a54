/*
 * Marks a folder as in use by an exclusive flock on a hidden file inside it, kept for as long as
 * the descriptor stays open. The kernel drops the lock when the owning process ends, however it
 * ends, so a later sweep can take the same lock to tell a leftover folder from one still in use.
 */
#include "core/held_folder.h"

#include "core/part_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace ondrel {
namespace {

constexpr const char* kHoldName = "/.held";

std::string parentOf(const std::string& path)
{
    // "/tmp/job-1" gives "/tmp", a bare "job-1" gives ".", and "/job-1" gives "", to which the
    // caller's leading slash still adds up to a path in the root.
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string{"."} : path.substr(0, slash);
}

} // namespace

std::unique_ptr<HeldFolder> HeldFolder::make(const std::string& path)
{
    // Made under a name nobody sweeps, held, and only then given its name.
    std::string making = parentOf(path) + "/.making-XXXXXX";
    if (!mkdtemp(making.data())) return nullptr;
    const int fd = open((making + kHoldName).c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    // The lock belongs to the open file, not its path, so it survives the rename; an existing path
    // makes the rename fail instead of being replaced.
    if (fd < 0 || flock(fd, LOCK_EX | LOCK_NB) != 0 ||
        renameat2(AT_FDCWD, making.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) != 0) {
        if (fd >= 0) close(fd);
        std::error_code ignored;
        fs::remove_all(making, ignored);
        return nullptr;
    }
    return std::unique_ptr<HeldFolder>{new HeldFolder{path, fd}};
}

std::unique_ptr<HeldFolder> HeldFolder::hold(const std::string& path)
{
    // Without O_CREAT, a folder lacking its hold file yields null.
    const int fd = open((path + kHoldName).c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 || flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (fd >= 0) close(fd);
        return nullptr;
    }
    return std::unique_ptr<HeldFolder>{new HeldFolder{path, fd}};
}

HeldFolder::~HeldFolder()
{
    // Only the hold ends here; the folder stays on disk unless remove() ran.
    if (m_fd >= 0) close(m_fd);
}

void HeldFolder::remove()
{
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
    if (m_fd >= 0) close(m_fd);
    // Keeps the destructor from closing a descriptor number that may have been reused.
    m_fd = -1;
}

void removeAbandonedFolders(const std::string& tempFolder)
{
    std::error_code error;
    for (fs::directory_iterator it{tempFolder, error}, end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with("job-") && !name.starts_with("preview-")) continue;
        std::error_code typeError;
        // is_directory follows symlinks, so links need their own test.
        if (!it->is_directory(typeError) || it->is_symlink(typeError)) continue;
        const int fd = open((it->path().string() + kHoldName).c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        // A folder without its hold file was not made by a HeldFolder; it is left alone.
        if (fd < 0) continue;
        const bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (free) {
            // What its engines were writing beside their outputs goes with it.
            sweepPartFiles(it->path().string());
            std::error_code ignored;
            fs::remove_all(it->path(), ignored);
        }
        close(fd);
    }
}

} // namespace ondrel
