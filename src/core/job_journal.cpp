#include "core/job_journal.h"

#include "core/output_check.h"
#include "core/part_file.h"
#include "core/state_change.h"
#include "external/app_paths.h"
#include "external/media_probe.h"
#include "external/private_files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

namespace ondrel {
namespace {

constexpr const char* kRecord = ".journal";
constexpr const char* kDocument = ".json";
constexpr const char* kLock = ".lock";

// The names in the open folder, read through a descriptor of their own.
std::vector<std::string> namesIn(int folder)
{
    std::vector<std::string> names;
    const int listing = dup(folder);
    if (DIR* dir = listing >= 0 ? fdopendir(listing) : nullptr) {
        rewinddir(dir);
        while (const dirent* entry = readdir(dir))
            names.emplace_back(entry->d_name);
        closedir(dir);
    } else if (listing >= 0) {
        close(listing);
    }
    return names;
}

// Its files run on the cluster whether an Ondrel follows them or not, and
// the next Ondrel takes it up there.
bool isHandedToCluster(const Job& job)
{
    return !job.batchJob.empty() && job.goesOnWithoutOndrel();
}

bool writeAll(int fd, const std::string& content)
{
    std::size_t written = 0;
    while (written < content.size()) {
        const ssize_t n = write(fd, content.data() + written, content.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

// Written beside name in the folder, then renamed over it; the open file
// when keepOpen (for appending to it), else -1 with success in ok.
int replaceIn(int dir, const std::string& name, const std::string& content, bool keepOpen, bool& ok)
{
    ok = false;
    const std::string temporary = name + "." + std::to_string(getpid()) + ".new";
    unlinkat(dir, temporary.c_str(), 0);
    const int fd = openat(dir, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    if (!writeAll(fd, content) || fdatasync(fd) != 0 || renameat(dir, temporary.c_str(), dir, name.c_str()) != 0) {
        const int error = errno;
        close(fd);
        unlinkat(dir, temporary.c_str(), 0);
        errno = error;
        return -1;
    }
    fsync(dir);
    ok = true;
    if (keepOpen) return fd;
    close(fd);
    return -1;
}

// Whether a file a job left behind is a whole conversion. An engine killed
// mid-file leaves a file whose length its container never got to say, which
// a length promised rules out.
bool keepsItsPromise(const PlannedFile& file, const MediaSummary& found)
{
    struct stat info {};
    if (file.promise.container.empty() || lstat(file.output.c_str(), &info) != 0) return false;
    const bool lengthPromised = file.promise.seconds > 0 || file.promise.audioSeconds > 0;
    const bool lengthKnown = found.durationMs > 0 || found.videoDurationMs > 0 || found.audioDurationMs > 0;
    if (lengthPromised && !lengthKnown) return false;
    return !outputFault(file.promise, found, static_cast<long long>(info.st_size));
}

std::string because(int error)
{
    return std::strerror(error);
}

} // namespace

bool writeAtomically(const std::string& path, const std::string& content)
{
    const std::string temporary = path + "." + std::to_string(getpid()) + ".new";
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    std::size_t written = 0;
    while (written < content.size()) {
        const ssize_t n = write(fd, content.data() + written, content.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    const bool ok = written == content.size() && fsync(fd) == 0;
    close(fd);
    if (!ok || rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

JobJournal::JobJournal(std::string folder) : m_folder(std::move(folder))
{
    // The folders above are made as they are; the journal's own folder must be ours alone.
    std::error_code aboveFailed;
    fs::create_directories(fs::path{m_folder}.parent_path(), aboveFailed);
    if (aboveFailed) {
        // Said with the cause of the folder above, not the missing folder it leaves.
        m_fault = "Ondrel cannot make its journal folder " + m_folder + ": " + because(aboveFailed.value()) + ".";
    } else if (mkdir(m_folder.c_str(), 0700) != 0 && errno != EEXIST) {
        m_fault = "Ondrel cannot make its journal folder " + m_folder + ": " + because(errno) + ".";
    } else if (const int dir = open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC); dir < 0) {
        m_fault = errno == ELOOP || errno == ENOTDIR
                      ? "Ondrel does not keep its journal in " + m_folder + ": it is a link or no folder."
                      : "Ondrel cannot open its journal folder " + m_folder + ": " + because(errno) + ".";
    } else {
        struct stat info {};
        fstat(dir, &info);
        if (info.st_uid != geteuid()) {
            close(dir);
            m_fault = "Ondrel does not keep its journal in " + m_folder + ": the folder belongs to someone else.";
        } else {
            // Only through the folder opened without following a link.
            if ((info.st_mode & 077) != 0) fchmod(dir, 0700);
            m_dir = dir;
        }
    }
    if (!m_fault.empty()) m_warnings.push_back(m_fault);
    m_writer = std::thread([this] { writeLoop(); });
}

JobJournal::~JobJournal()
{
    {
        const std::lock_guard lock{m_mutex};
        m_closing = true;
    }
    m_wake.notify_all();
    m_writer.join();
    for (const auto& [id, fd] : m_records)
        close(fd);
    for (const auto& [id, held] : m_locks)
        close(held.fd);
    if (m_dir >= 0) close(m_dir);
}

std::string JobJournal::defaultFolder()
{
    return AppPaths::stateFolder() + "/jobs";
}

std::vector<std::string> JobJournal::takeWarnings()
{
    const std::lock_guard lock{m_mutex};
    m_warned.insert(m_warnings.begin(), m_warnings.end());
    return std::exchange(m_warnings, {});
}

void JobJournal::warn(std::string warning)
{
    const std::lock_guard lock{m_mutex};
    if (std::find(m_warnings.begin(), m_warnings.end(), warning) == m_warnings.end() && !m_warned.contains(warning))
        m_warnings.push_back(std::move(warning));
}

void JobJournal::setFailureHandler(FailureHandler handler)
{
    const std::lock_guard lock{m_mutex};
    m_onFailure = std::move(handler);
}

void JobJournal::setCaughtUpHandler(std::function<void()> handler)
{
    const std::lock_guard lock{m_mutex};
    m_onCaughtUp = std::move(handler);
}

bool JobJournal::claim(const std::string& id)
{
    if (m_dir < 0 || !isJobId(id)) return false;
    {
        const std::lock_guard lock{m_mutex};
        // Still held while its last writes go down: it stays held.
        if (const auto held = m_locks.find(id); held != m_locks.end() && held->second.releasing) {
            held->second.releasing = false;
            held->second.claim = ++m_claims;
            return true;
        }
    }
    const int fd = openat(m_dir, (id + kLock).c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return false;
    }
    const std::lock_guard lock{m_mutex};
    if (auto old = m_locks.find(id); old != m_locks.end()) close(old->second.fd);
    m_locks[id] = {fd, ++m_claims, false};
    return true;
}

void JobJournal::release(const std::string& id)
{
    {
        const std::lock_guard lock{m_mutex};
        const auto held = m_locks.find(id);
        if (held == m_locks.end() || held->second.releasing) return;
        // The lock goes after the job's last writes: another Ondrel that
        // finds it gone finds the job as it ended.
        held->second.releasing = true;
        Write release{Write::Kind::Release, id};
        release.claim = held->second.claim;
        m_pending.push_back(std::move(release));
    }
    m_wake.notify_all();
}

void JobJournal::releaseNow(const std::string& id, std::uint64_t claim)
{
    const std::lock_guard lock{m_mutex};
    const auto held = m_locks.find(id);
    // Claimed again meanwhile: held on.
    if (held == m_locks.end() || !held->second.releasing || held->second.claim != claim) return;
    unlinkat(m_dir, (id + kLock).c_str(), 0);
    close(held->second.fd);
    m_locks.erase(held);
}

void JobJournal::begin(const Job& job)
{
    if (!isJobId(job.id)) return;
    Write start{Write::Kind::Begin, job.id};
    start.job = std::make_shared<const Job>(job);
    {
        const std::lock_guard lock{m_mutex};
        m_pending.push_back(std::move(start));
    }
    m_wake.notify_all();
}

void JobJournal::append(const std::string& id, JobChange change)
{
    {
        const std::lock_guard lock{m_mutex};
        // Changes handed over together go down in one write.
        if (!m_pending.empty() && m_pending.back().kind == Write::Kind::Append && m_pending.back().id == id) {
            m_pending.back().changes.push_back(std::move(change));
            return;
        }
        Write append{Write::Kind::Append, id};
        append.changes.push_back(std::move(change));
        m_pending.push_back(std::move(append));
    }
    m_wake.notify_all();
}

void JobJournal::save(const Job& job)
{
    if (isJobId(job.id)) save(std::make_shared<const Job>(job));
}

void JobJournal::save(std::shared_ptr<const Job> job)
{
    if (!job || !isJobId(job->id)) return;
    Write whole{Write::Kind::Whole, job->id};
    whole.job = std::move(job);
    {
        const std::lock_guard lock{m_mutex};
        m_pending.push_back(std::move(whole));
    }
    m_wake.notify_all();
}

void JobJournal::flush()
{
    std::unique_lock lock{m_mutex};
    m_written.wait(lock, [this] { return m_pending.empty() && !m_writing; });
}

bool JobJournal::isCaughtUp() const
{
    const std::lock_guard lock{m_mutex};
    return m_pending.empty() && !m_writing;
}

bool JobJournal::writeOne(const Write& w, std::set<int>& touched, std::string& failure)
{
    const auto says = [&](const std::string& what) {
        failure = "Ondrel cannot write its journal in " + m_folder + " (" + what + ").";
        return false;
    };
    if (m_dir < 0) return says(m_fault);
    bool ok = false;
    switch (w.kind) {
    case Write::Kind::Begin: {
        if (auto open = m_records.find(w.id); open != m_records.end()) {
            touched.erase(open->second);
            close(open->second);
            m_records.erase(open);
        }
        const int fd = replaceIn(m_dir, w.id + kRecord, jobRecordStart(*w.job), true, ok);
        if (!ok) return says(because(errno));
        m_records[w.id] = fd;
        return true;
    }
    case Write::Kind::Append: {
        const auto open = m_records.find(w.id);
        if (open == m_records.end()) return says("the job's record was not started");
        std::string lines;
        for (const JobChange& change : w.changes)
            lines += recordLine(change);
        if (!writeAll(open->second, lines)) return says(because(errno));
        touched.insert(open->second);
        return true;
    }
    case Write::Kind::Whole:
        replaceIn(m_dir, w.id + kDocument, jobDocument(*w.job), false, ok);
        if (!ok) return says(because(errno));
        // The document holds everything the record of changes held.
        if (auto open = m_records.find(w.id); open != m_records.end()) {
            touched.erase(open->second);
            close(open->second);
            m_records.erase(open);
        }
        unlinkat(m_dir, (w.id + kRecord).c_str(), 0);
        return true;
    case Write::Kind::Release:
        break;
    }
    return false;
}

void JobJournal::failed(const std::string& id, const std::string& failure)
{
    m_failed.insert(id);
    FailureHandler handler;
    {
        const std::lock_guard lock{m_mutex};
        handler = m_onFailure;
    }
    if (handler) handler(id, failure);
}

void JobJournal::writeLoop()
{
    std::unique_lock lock{m_mutex};
    for (;;) {
        m_wake.wait(lock, [this] { return m_closing || !m_pending.empty(); });
        if (m_pending.empty() && m_closing) return;
        // Everything handed over meanwhile goes down together, and is made
        // durable with one sync a job: the cost of a change stays the same
        // however often changes come.
        std::vector<Write> batch = std::exchange(m_pending, {});
        m_writing = true;
        lock.unlock();
        std::set<int> touched;
        std::map<int, std::string> idOf;
        for (const Write& w : batch) {
            if (w.kind == Write::Kind::Release) continue;
            // A job begun anew (resumed) is written again.
            if (w.kind == Write::Kind::Begin) m_failed.erase(w.id);
            if (m_failed.contains(w.id)) continue;
            std::string failure;
            if (!writeOne(w, touched, failure)) {
                failed(w.id, failure);
                continue;
            }
            if (const auto open = m_records.find(w.id); open != m_records.end()) idOf[open->second] = w.id;
        }
        for (const int fd : touched)
            if (fdatasync(fd) != 0 && !m_failed.contains(idOf[fd]))
                failed(idOf[fd], "Ondrel cannot write its journal in " + m_folder + " (" + because(errno) + ").");
        // Once what came before them is durable.
        for (const Write& w : batch)
            if (w.kind == Write::Kind::Release) releaseNow(w.id, w.claim);
        // Freed before the lock is taken again: an ended job of thousands of
        // files takes a while to free, and the main thread hands over changes
        // under that lock.
        batch = {};
        lock.lock();
        m_writing = false;
        m_written.notify_all();
        if (m_pending.empty() && m_onCaughtUp) {
            const std::function<void()> caughtUp = m_onCaughtUp;
            lock.unlock();
            caughtUp();
            lock.lock();
        }
    }
}

bool JobJournal::isHeldElsewhere(const std::string& id) const
{
    if (m_dir < 0) return false;
    {
        // Released here, the lock going once its writes are down.
        const std::lock_guard lock{m_mutex};
        if (const auto held = m_locks.find(id); held != m_locks.end() && held->second.releasing) return false;
    }
    const int fd = openat(m_dir, (id + kLock).c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(fd);
    return held;
}

std::optional<std::string> JobJournal::readTrusted(const std::string& name)
{
    const int fd = openat(m_dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) {
            warn("Ondrel ignored " + m_folder + "/" + name +
                 (errno == ELOOP ? ": it is a link." : ": " + because(errno) + "."));
        }
        return std::nullopt;
    }
    struct stat info {};
    std::string refusal;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        refusal = "it is no plain file";
    else if (info.st_uid != geteuid())
        refusal = "it belongs to someone else";
    else if ((info.st_mode & 022) != 0)
        refusal = "others may change it";
    std::string text;
    if (refusal.empty()) text = readToEnd(fd);
    close(fd);
    if (!refusal.empty()) {
        warn("Ondrel ignored " + m_folder + "/" + name + ": " + refusal + ".");
        return std::nullopt;
    }
    return text;
}

std::optional<Job> JobJournal::readJob(const std::string& id, bool withEnded)
{
    if (m_dir < 0 || !isJobId(id)) return std::nullopt;
    // A record of changes is newer than the document beside it: a job that
    // ended replaces its record by its document.
    struct stat info {};
    if (fstatat(m_dir, (id + kRecord).c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
        const auto text = readTrusted(id + kRecord);
        if (!text) return std::nullopt;
        auto job = jobFromRecord(*text);
        if (job && job->id == id) return job;
        return std::nullopt;
    }
    const auto text = readTrusted(id + kDocument);
    if (!text) return std::nullopt;
    if (!withEnded) {
        const auto status = jobStatusFromDocument(*text);
        if (status && isFinished(*status) && *status != JobStatus::Interrupted) return std::nullopt;
    }
    auto job = jobFromDocument(*text);
    if (job && job->id == id) return job;
    return std::nullopt;
}

std::vector<Job> JobJournal::load()
{
    return loadJobs(true);
}

std::vector<Job> JobJournal::loadJobs(bool withEnded)
{
    std::vector<Job> jobs;
    if (m_dir < 0) return jobs;
    std::set<std::string> ids;
    for (const std::string& name : namesIn(m_dir))
        for (const std::string extension : {kRecord, kDocument})
            if (name.ends_with(extension) && isJobId(name.substr(0, name.size() - extension.size())))
                ids.insert(name.substr(0, name.size() - extension.size()));
    for (const std::string& id : ids)
        if (auto job = readJob(id, withEnded)) jobs.push_back(std::move(*job));
    return jobs;
}

std::optional<Job> JobJournal::find(const std::string& id)
{
    return readJob(id);
}

void JobJournal::recoverFiles(Job& job, const SummaryProbe& probe)
{
    std::vector<std::size_t> left;
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < job.files.size(); ++i) {
        PlannedFile& file = job.files[i];
        if (file.state == FileState::Running) changeFile(job, i, FileState::Interrupted);
        if (file.state != FileState::Interrupted && file.state != FileState::Pending) continue;
        // What the engine was writing never counts; once checked it would
        // have been moved onto the output's name.
        if (!file.partFile.empty()) removeIfOurs(file.partFile, file.reserved);
        // Only the very file the job made there is looked at; a file the job
        // never wrote down as its own is not its own.
        if (file.output.empty() || !file.reserved.known() || identityAt(file.output) != file.reserved) continue;
        struct stat info {};
        if (lstat(file.output.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        if (info.st_size == 0) {
            removeIfOurs(file.output, file.reserved);
            continue;
        }
        left.push_back(i);
        paths.push_back(file.output);
    }
    if (left.empty()) return;
    const std::vector<MediaSummary> found = probe.summaries(paths);
    for (std::size_t k = 0; k < left.size(); ++k) {
        PlannedFile& file = job.files[left[k]];
        if (k < found.size() && keepsItsPromise(file, found[k])) {
            changeFile(job, left[k], FileState::Converted);
            file.engineErrors.clear();
        } else {
            removeIfOurs(file.output, file.reserved);
        }
    }
}

void JobJournal::removeJobFolder(const Job& job)
{
    // Only the job's own working folder, whatever the document says: a
    // folder of that name that is ours, no link, in the job's temporary folder.
    const fs::path folder{job.folder};
    if (folder.filename() != "job-" + job.id) return;
    if (!job.request.tempDirectory.empty() && folder.parent_path() != fs::path{job.request.tempDirectory} &&
        !job.request.cluster.slurm)
        return;
    struct stat info {};
    if (lstat(job.folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid()) return;
    // The part-files its files recorded there go first, one made a moment
    // before a kill among them.
    sweepPartFiles(job.folder);
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

void JobJournal::sweepMadeRecords()
{
    for (const std::string& name : namesIn(m_dir)) {
        const auto id = recordedJobOf(name);
        if (!id || !isJobId(*id)) continue;
        {
            const std::lock_guard lock{m_mutex};
            if (m_locks.contains(*id)) continue;
        }
        if (isHeldElsewhere(*id)) continue;
        // A record still being written was written before what it names was made.
        if (!name.ends_with(kWritingSuffix)) {
            const auto text = readTrusted(name);
            if (!text) continue;
            removeRecorded(*text);
        }
        unlinkat(m_dir, name.c_str(), 0);
    }
}

std::vector<Job> JobJournal::recover(std::vector<std::string>* interruptedNow, const SummaryProbe* probe)
{
    std::vector<Job> jobs = loadJobs(false);
    for (Job& job : jobs) {
        if (isFinished(job.status)) continue;
        {
            const std::lock_guard lock{m_mutex};
            if (m_locks.contains(job.id)) continue;
        }
        if (isHeldElsewhere(job.id) || isHandedToCluster(job)) continue;
        // Its Ondrel may have finished it a moment ago.
        if (auto now = find(job.id); !now || isFinished(now->status)) {
            if (now) job = std::move(*now);
            continue;
        }
        // Changed here and written down whole below, in place of its record.
        changeJob(job, JobStatus::Interrupted);
        if (probe) {
            recoverFiles(job, *probe);
        } else {
            const MediaProbe mediainfo{job.request.resourcesFolder};
            recoverFiles(job, mediainfo);
        }
        removeJobFolder(job);
        bool ok = false;
        replaceIn(m_dir, job.id + kDocument, jobDocument(job), false, ok);
        if (ok) unlinkat(m_dir, (job.id + kRecord).c_str(), 0);
        unlinkat(m_dir, (job.id + kLock).c_str(), 0);
        if (interruptedNow) interruptedNow->push_back(job.id);
    }
    // After a reboot, or a kill before the journal heard of a part-file,
    // only these records name what the jobs were making.
    sweepMadeRecords();
    return jobs;
}

std::vector<Job> JobJournal::followable()
{
    std::vector<Job> jobs = loadJobs(false);
    std::erase_if(jobs, [this](const Job& job) {
        if (!isHandedToCluster(job) || isFinished(job.status) || isHeldElsewhere(job.id)) return true;
        const std::lock_guard lock{m_mutex};
        return m_locks.contains(job.id);
    });
    return jobs;
}

void JobJournal::remove(const std::string& id)
{
    if (m_dir < 0 || !isJobId(id)) return;
    flush();
    for (const char* extension : {kDocument, kRecord, kLock})
        unlinkat(m_dir, (id + extension).c_str(), 0);
}

int JobJournal::clearFinished()
{
    int cleared = 0;
    for (const Job& job : load()) {
        if (!isFinished(job.status) || job.status == JobStatus::Interrupted) continue;
        remove(job.id);
        ++cleared;
    }
    return cleared;
}

} // namespace ondrel
