/*
 * Takes each job from entry to removal: it is entered, planned on a worker, its files are started
 * as places come free, and its entry is erased once planning and all its files have ended. The
 * planning worker and the journal's writer post closures to the mailbox, and these find their
 * entry again by id, since the job may be gone by then. Events mostly lead to schedule(), which
 * starts what fits, and to finishIfDone(), which closes the job. Listener calls may come back into
 * the queue and end a job, so a reference to an entry has to be looked up afresh after one.
 */
#include "core/job_queue.h"

#include "core/conversion_run.h"
#include "core/held_folder.h"
#include "core/job_journal.h"
#include "core/job_queue_internal.h"
#include "core/output_checks.h"
#include "core/part_file.h"
#include "core/state_change.h"
#include "families/format_family.h"
#include "media/source_check.h"
#include "output/join.h"
#include "process/command_check.h"
#include "process/command_template.h"
#include "process/output_naming.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <fmt/format.h>
#include <random>
#include <sys/stat.h>

namespace ondrel {
namespace {

// The job's working folder in Ondrel's private temporary folder.
std::string jobFolderIn(const std::string& temp, const std::string& id, JobKind kind)
{
    return temp + (kind == JobKind::Preview ? "/preview-" : "/job-") + id;
}

// tm_year counts from 1900 and tm_mon from 0, hence the two additions: a tm_mon of 0 prints as 01.
// localtime_r fills the buffer given here, where localtime would share one among threads.
std::string localTimeNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                       local.tm_hour, local.tm_min, local.tm_sec);
}

} // namespace

// False for a format no family takes: familyOf then gives nothing and no family is made. add keeps
// the answer on the job, and progressRead uses it to pass a frame count of 0.
bool isAudioOnly(const RunRequest& request)
{
    const auto kind = familyOf(request.routingFormat);
    const auto family = kind ? makeFamily(*kind) : nullptr;
    return family && family->isAudioOnly();
}

std::string newJobId()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Seeded once and kept between calls, so ids of the same second are told apart by the next 16
    // bits drawn. Two draws can still be equal; enter meets that by drawing another id when the
    // folder exists. The mask keeps the suffix at four digits: 0x1a prints as 001a.
    static std::mt19937 random{std::random_device{}()};
    return fmt::format("{:04}{:02}{:02}-{:02}{:02}{:02}-{:04x}", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                       local.tm_hour, local.tm_min, local.tm_sec, random() & 0xffff);
}

// A null executor is replaced by a LocalExecutor, while a null batch stays null and is tested for
// in add and folderFor.
JobQueue::JobQueue(Poster post, JobListener& listener, std::shared_ptr<Executor> executor,
                   std::shared_ptr<BatchExecutor> batch)
    : m_mailbox(std::make_shared<Mailbox>(std::move(post))), m_listener(listener),
      m_executor(executor ? std::move(executor) : std::make_shared<LocalExecutor>()), m_batch(std::move(batch))
{
}

// The order matters. The mailbox closes first, so that closures still on their way find it closed
// and leave the queue alone. Then runners and planning are told to give up, and the workers get up
// to three seconds. The journaled jobs are saved only after that.
JobQueue::~JobQueue()
{
    m_mailbox->close();
    for (auto& entry : m_entries) {
        entry->runner->abandon(entry->job);
        entry->planning->kill();
    }
    m_mailbox->waitForWorkers(std::chrono::seconds{3});
    for (auto& entry : m_entries) {
        if (!entry->journaled) continue;
        Job& job = entry->job;
        // Saved whole just below, so no change is recorded on its own.
        if (!entry->runner->goesOnAfterQueue(job)) {
            // A file that has ended keeps its end; the others become Stopped. A job that goes on
            // without the queue skips this and is saved with its states as they are.
            for (std::size_t i = 0; i < job.files.size(); ++i)
                if (!job.files[i].isFinished()) changeFile(*entry, i, FileState::Stopped, Recording::Whole);
            changeJob(*entry, JobStatus::Stopped, Recording::Whole);
        }
        // Copied out first: the next line moves the job into the document, and release still needs
        // the id.
        const std::string id = job.id;
        m_journal->save(std::make_shared<const Job>(std::move(job)));
        m_journal->release(id);
    }
    if (m_journal) {
        // The journal is not owned here and may outlive the queue, whose address the failure
        // handler holds.
        m_journal->setFailureHandler(nullptr);
        m_journal->setCaughtUpHandler(nullptr);
    }
}

// Lets go of the former journal before taking the new one; null leaves the queue without one. An
// entry's journaled flag is decided once, in enter, so the journal belongs in place before jobs
// are added.
void JobQueue::setJournal(JobJournal* journal)
{
    if (m_journal) {
        m_journal->setFailureHandler(nullptr);
        m_journal->setCaughtUpHandler(nullptr);
    }
    m_journal = journal;
    if (!m_journal) return;
    // This handler holds the mailbox and the flag by shared pointer and not the queue, so it does
    // not depend on the queue's lifetime. The posted closure is empty on purpose: its arrival is
    // the whole message.
    m_journal->setCaughtUpHandler([box = m_mailbox, noJobs = m_noJobs] {
        if (*noJobs) box->post([] {});
    });
    // Heard on the journal's writer thread; the job is stopped on the main thread.
    m_journal->setFailureHandler([box = m_mailbox, this](const std::string& id, const std::string& message) {
        if (!box->isOpen()) return;
        // Counted before it is posted, so isIdle stays false from the failure until the main
        // thread takes it up.
        ++m_journalReports;
        box->post([box, this, id, message] {
            if (!box->isOpen()) return;
            --m_journalReports;
            journalFailed(id, message);
        });
    });
}

void JobQueue::setSimultaneous(std::optional<int> files)
{
    // A count below 1 becomes 1, so 0 still lets one file run. No value lifts the limit and leaves
    // the counts the jobs already have.
    m_limit = files ? std::optional<int>{std::max(1, *files)} : std::nullopt;
    // A job added here was given the count of its time, which the user changes now.
    if (m_limit)
        for (auto& entry : m_entries)
            if (!entry->keepsItsCount) entry->job.request.simultaneous = *m_limit;
    schedule();
}

// The job's own count, capped by the limit: 8 under a limit of 3 gives 3, 2 under 3 gives 2, and 8
// without a limit stays 8. A count of 0 or less means the job has none of its own.
int JobQueue::filesAtOnce(const Job& job) const
{
    const int own = job.request.simultaneous;
    if (own <= 0) return simultaneous();
    return m_limit ? std::min(own, *m_limit) : own;
}

void JobQueue::setCommandFinishedHook(std::function<void(const std::string&, bool)> hook)
{
    m_commandFinished = std::move(hook);
}

bool JobQueue::isIdle() const
{
    // In this order: a write that failed was counted before the writer is seen caught up.
    return m_entries.empty() && (!m_journal || m_journal->isCaughtUp()) && m_journalReports == 0;
}

// Null for a job that is not in the queue. The pointer survives additions, since the list holds
// entries by unique_ptr, but not the erase in finishIfDone.
JobQueue::Entry* JobQueue::entryOf(const std::string& id) const
{
    for (const auto& entry : m_entries)
        if (entry->job.id == id) return entry.get();
    return nullptr;
}

const Job* JobQueue::find(const std::string& id) const
{
    const Entry* entry = entryOf(id);
    return entry ? &entry->job : nullptr;
}

// Counts all files on first use and keeps the result; from then on placeFile and changeFile adjust
// it by one file at a time. A state changed past those two would leave the counts wrong.
FileTally& JobQueue::tallyOf(const Entry& entry)
{
    if (!entry.tally) {
        entry.tally.emplace();
        for (const PlannedFile& file : entry.job.files)
            entry.tally->count(file, 1);
    }
    return *entry.tally;
}

void JobQueue::placeFile(Entry& entry, std::size_t index, PlannedFile value)
{
    // Fetched before the list changes: a first count made after the push_back would include the
    // new file already, and the last line would count it twice.
    FileTally& tally = tallyOf(entry);
    std::vector<PlannedFile>& files = entry.job.files;
    // Any index at or past the end appends, and index is then set to the place the file really
    // got.
    if (index < files.size()) {
        tally.count(files[index], -1);
        files[index] = std::move(value);
    } else {
        files.push_back(std::move(value));
        index = files.size() - 1;
    }
    tally.count(files[index], 1);
}

ChangeRecord JobQueue::recordOf(Entry& entry, Recording recording)
{
    // An empty record means that nothing is appended. The closure below holds the entry by
    // reference, so it must not outlive the call it is passed to.
    if (!entry.journaled || recording == Recording::Whole) return {};
    return [this, &entry](JobChange&& change) { m_journal->append(entry.job.id, std::move(change)); };
}

// The file leaves the count of its old state before the change and joins that of the new one after
// it: Pending to Running lowers one and raises the other. The call is qualified because the plain
// name would find this method and not the free function.
void JobQueue::changeFile(Entry& entry, std::size_t index, FileState state, Recording recording)
{
    FileTally& tally = tallyOf(entry);
    tally.count(entry.job.files[index], -1);
    ondrel::changeFile(entry.job, index, state, recordOf(entry, recording),
                       recording == Recording::WholeFile ? Recorded::WholeFile : Recorded::State);
    tally.count(entry.job.files[index], 1);
}

void JobQueue::changeJob(Entry& entry, JobStatus status, Recording recording)
{
    ondrel::changeJob(entry.job, status, recordOf(entry, recording));
}

void JobQueue::recordFile(Entry& entry, std::size_t index)
{
    if (entry.journaled) m_journal->append(entry.job.id, FileChange{index, entry.job.files[index]});
}

void JobQueue::recordJob(Entry& entry)
{
    if (entry.journaled) m_journal->append(entry.job.id, jobStateOf(entry.job));
}

void JobQueue::recordWhole(Entry& entry)
{
    if (entry.journaled) m_journal->save(entry.job);
}

// The listener is told of every report, but only a job's first one stops it: journalFault is then
// set and ends later calls early. The entry is looked up after the listener call, which may have
// ended the job.
void JobQueue::journalFailed(const std::string& id, const std::string& message)
{
    m_listener.journalFailed(id, message);
    Entry* entry = entryOf(id);
    if (!entry || !entry->journalFault.empty()) return;
    // Nothing more runs unrecorded: a next start would not know what it made.
    entry->journalFault = message;
    stop(id);
}

// The journal begins its record before the entry joins the list, so schedule cannot start a file
// that is not written down. A failure returns an empty id with the reason and adds no entry. A dry
// run gets neither folder nor journal.
std::string JobQueue::enter(Job job, std::string& failure)
{
    std::unique_ptr<HeldFolder> folder;
    if (!job.request.dryRun) {
        // A job's folder is always made anew; an id another Ondrel took just now is not reused.
        for (int attempt = 0; !(folder = HeldFolder::make(job.folder)); ++attempt) {
            // Another id helps only if the folder exists already; if it does not, the place itself
            // refuses and trying again is pointless. Attempts 0 to 7 each draw a new id, and a
            // failure at attempt 8, the ninth, gives up.
            if (attempt == 8 || !pathExists(job.folder)) {
                failure = "Ondrel cannot create a working folder in " + job.request.tempDirectory + ".";
                return {};
            }
            // The id and the folder change together, because the folder's path is derived from the
            // id.
            job.id = newJobId();
            job.folder = folderFor(job.request, job.id, job.kind);
        }
    }
    auto entry = std::make_unique<Entry>();
    // Made before the next line moves the job's values away, since runnerFor reads them.
    entry->runner = runnerFor(job);
    entry->job = std::move(job);
    entry->folder = std::move(folder);
    entry->journaled = m_journal && entry->job.kind != JobKind::Preview && !entry->job.request.dryRun;
    // A job the journal cannot write down does not start: a crash would leave its files unaccounted for.
    if (entry->journaled && !m_journal->fault().empty()) {
        failure = m_journal->fault();
        // No entry will ever own the folder made above, so it is removed here.
        if (entry->folder) entry->folder->remove();
        return {};
    }
    if (entry->journaled) {
        // Its files write down what they make beside their outputs where a
        // reboot keeps it, while this Ondrel holds the job there.
        if (m_journal->claim(entry->job.id)) entry->job.request.recordFolder = m_journal->folder();
        // Begun after recordFolder is set, so the job handed to the journal has it.
        m_journal->begin(entry->job);
    }
    // Kept apart because the entry is moved into the list next.
    const std::string id = entry->job.id;
    m_entries.push_back(std::move(entry));
    *m_noJobs = false;
    return id;
}

// A job bound for a cluster lies where the batch executor says. A preview, a dry run or any job
// without a batch executor lies under the temporary directory, as job- or preview- followed by the
// id.
std::string JobQueue::folderFor(const RunRequest& request, const std::string& id, JobKind kind) const
{
    if (request.cluster.slurm && !request.dryRun && kind != JobKind::Preview && m_batch)
        return m_batch->jobFolder(request, id);
    return jobFolderIn(request.tempDirectory, id, kind);
}

// A dry run stays with the local runner even if its request names a cluster. events() is needed
// because RunnerEvents is a private base: the conversion has to happen inside this class, not
// within make_unique.
std::unique_ptr<JobRunner> JobQueue::runnerFor(const Job& job)
{
    if (job.request.cluster.slurm && !job.request.dryRun)
        return std::make_unique<BatchRunner>(m_mailbox, events(), m_batch);
    return std::make_unique<LocalRunner>(m_mailbox, events(), m_executor);
}

std::string JobQueue::add(JobKind kind, RunRequest request, std::string& failure)
{
    // A preview is always made here, and so is a join's concatenation.
    if (kind != JobKind::Conversion) request.cluster.slurm = false;
    // Refused before an id or a folder is made, so a refused job leaves nothing behind.
    if (request.cluster.slurm && !request.dryRun) {
        if (!m_batch) {
            failure = kNoCluster;
            return {};
        }
        if (auto refused = m_batch->refusal(request)) {
            failure = std::move(*refused);
            return {};
        }
    }
    Job job;
    job.id = newJobId();
    job.kind = kind;
    job.folder = folderFor(request, job.id, kind);
    job.audioOnly = isAudioOnly(request);
    job.createdAt = localTimeNow();
    job.request = std::move(request);
    // The id returned may differ from the one drawn above, as enter draws anew when a folder is
    // taken. Planning starts only after this, since filePlanned drops plans whose job is not in
    // the list.
    const std::string id = enter(std::move(job), failure);
    if (id.empty()) return id;
    startPlanning(*entryOf(id), 0);
    return id;
}

// Skips the planning worker: the files get their work folders and the job counts as planned before
// it is entered. The listener then hears of each file just as it would from planning. The id
// returned may be that of a job that has ended already.
std::string JobQueue::addPlanned(JobKind kind, RunRequest request, std::vector<PlannedFile> files, std::string& failure)
{
    Job job;
    job.id = newJobId();
    job.kind = kind;
    job.folder = folderFor(request, job.id, kind);
    job.createdAt = localTimeNow();
    job.request = std::move(request);
    for (std::size_t i = 0; i < files.size(); ++i)
        files[i].workFolder = ConversionRun::workFolderOf(job.folder, static_cast<int>(i));
    job.files = std::move(files);
    job.planned = true;
    const std::string id = enter(std::move(job), failure);
    if (id.empty()) return id;
    // The listener may stop the job as it hears of a file.
    for (std::size_t i = 0;; ++i) {
        const Entry* entry = entryOf(id);
        if (!entry || i >= entry->job.files.size()) break;
        m_listener.filePlanned(entry->job, entry->job.files[i]);
    }
    schedule();
    finishIfDone(id);
    return id;
}

// The worker gets copies of the request and the folder and shares only the planning control, so
// the entry may go while it runs. Each plan is posted as soon as it is made, so the first files
// can run while later ones are still planned. planningNow keeps the job open until planningEnded,
// even if all files known so far have ended.
void JobQueue::startPlanning(Entry& entry, std::size_t firstToHand)
{
    entry.planningNow = true;
    const std::string id = entry.job.id;
    Mailbox::spawn(m_mailbox, [box = m_mailbox, this, id, request = entry.job.request, folder = entry.job.folder,
                               control = entry.planning, firstToHand, probe = m_probe] {
        const auto kind = familyOf(request.routingFormat);
        const auto family = kind ? makeFamily(*kind) : nullptr;
        bool complete = true;
        if (family) {
            std::optional<ConversionRun> run;
            if (probe)
                run.emplace(request, *family, folder, *probe, control.get());
            else
                run.emplace(request, *family, folder, control.get());
            complete = run->plan(
                [&](FilePlan plan) {
                    // The mailbox is tested when the closure runs, not when it is posted: the
                    // queue may be destroyed in between, and this would then point at nothing.
                    // mutable lets the plan be moved on instead of copied.
                    box->post([box, this, id, plan = std::move(plan)]() mutable {
                        if (box->isOpen()) filePlanned(id, std::move(plan));
                    });
                },
                firstToHand);
        }
        box->post([box, this, id, complete] {
            if (box->isOpen()) planningEnded(id, complete);
        });
    });
}

// A plan takes the job's next free place, and that index names the file from then on, in the
// journal and in the runner's events.
void JobQueue::filePlanned(const std::string& id, FilePlan plan)
{
    Entry* entry = entryOf(id);
    if (!entry) return;
    const std::size_t index = entry->job.files.size();
    placeFile(*entry, index, std::move(plan.file));
    // A file planning refused ends as it says; one planned before the Stop
    // reached its planning has made nothing, and never starts.
    std::optional<FileState> ended;
    // Refusal is tested first, so a refused file keeps its own reason even while the job is being
    // stopped.
    if (plan.refused)
        ended = stateAfter(*plan.refused);
    else if (entry->stopRequested)
        ended = entry->interrupted ? FileState::Interrupted : FileState::Stopped;
    // Written down before anything may start it.
    if (ended)
        changeFile(*entry, index, *ended, Recording::WholeFile);
    else
        recordFile(*entry, index);
    m_listener.filePlanned(entry->job, entry->job.files[index]);
    // A refused file never runs and so never reaches fileFinished; its failure is told here.
    if (entry->job.files[index].state == FileState::Failed) m_listener.fileEnded(entry->job, entry->job.files[index]);
    schedule();
}

// An incomplete plan leaves planned false, which finishIfDone takes as a stop. The last call
// matters when every file ended before planning did: finishIfDone turned back each time then, and
// no later event would close the job.
void JobQueue::planningEnded(const std::string& id, bool complete)
{
    Entry* entry = entryOf(id);
    if (!entry) return;
    entry->planningNow = false;
    entry->job.planned = complete;
    recordJob(*entry);
    // Added before schedule, which hands a planned cluster job over whole; the join has to be in
    // the list by then.
    if (complete && entry->job.joinsOnCluster()) addJoinedFile(*entry);
    schedule();
    finishIfDone(id);
}

void JobQueue::addJoinedFile(Entry& entry)
{
    Job& job = entry.job;
    // Nothing is left to join: the join ends with its parts.
    if (std::none_of(job.files.begin(), job.files.end(),
                     [](const PlannedFile& part) { return part.state == FileState::Pending; }))
        return;
    PlannedFile joined;
    joined.joinedFile = true;
    joined.item = {joinedOutputIn(job.request.outputFolder), -1, false};
    // The join follows its parts: with five parts at places 0 to 4 it takes place 5, which also
    // decides its work folder.
    joined.listIndex = static_cast<int>(job.files.size());
    joined.listSize = 1;
    joined.workFolder = ConversionRun::workFolderOf(job.folder, joined.listIndex);
    placeFile(entry, job.files.size(), std::move(joined));
    recordFile(entry, job.files.size() - 1);
    m_listener.filePlanned(job, job.files.back());
}

// The runner's plan takes the place of the entry addJoinedFile made. The state and its time are
// carried over, since the plan does not decide them, and the marks of a join are set again. With
// the state unchanged, placeFile leaves the counts as they were.
void JobQueue::joinedFilePlanned(const std::string& id, std::size_t index, PlannedFile plan)
{
    Entry* entry = entryOf(id);
    if (!entry || index >= entry->job.files.size() || entry->job.files[index].isFinished()) return;
    PlannedFile& joined = entry->job.files[index];
    plan.state = joined.state;
    plan.changedAt = joined.changedAt;
    plan.joinedFile = true;
    plan.item.row = -1;
    placeFile(*entry, index, std::move(plan));
    recordFile(*entry, index);
}

// Counts the files that hold a place. A file whose engine is done stays in m_running but is left
// out, and so is one whose job has left the queue.
int JobQueue::runningConversions() const
{
    int count = 0;
    for (const auto& running : m_running) {
        const Entry* entry = entryOf(running->jobId);
        if (entry && entry->job.kind != JobKind::Preview && !running->engineDone && entry->runner->takesPlaces())
            ++count;
    }
    return count;
}

// A job not fully planned counts as waiting, since it may still bring files. A paused queue has
// none waiting, as nothing could start.
void JobQueue::noteFilesWaiting()
{
    const bool waiting = !m_paused && std::any_of(m_entries.begin(), m_entries.end(), [](const auto& entry) {
        return !entry->stopRequested && entry->job.kind != JobKind::Preview && entry->runner->takesPlaces() &&
               (!entry->job.planned || tallyOf(*entry).of(FileState::Pending) > 0);
    });
    // exchange gives the former value, so the checks are woken only as waiting turns to not
    // waiting, not at every call.
    if (m_filesWaiting->exchange(waiting) && !waiting) OutputChecks::wake();
}

void JobQueue::schedule()
{
    noteFilesWaiting();
    if (m_paused) return;
    // Collected first: starting a file may report to the listener, which may add jobs.
    std::vector<std::pair<std::string, std::size_t>> toStart;
    std::vector<std::string> toHand;
    int running = runningConversions();
    // A file of an earlier job waits for a place, so later jobs wait after it.
    bool waitingAhead = false;
    for (const auto& entry : m_entries) {
        if (entry->stopRequested) continue;
        // A job that takes none of this computer's places goes whole, once it is planned.
        if (!entry->runner->takesPlaces()) {
            // schedule runs many times in a job's life; handedOver keeps the job from being handed
            // over twice.
            if (entry->job.planned && !entry->runner->handedOver()) toHand.push_back(entry->job.id);
            continue;
        }
        const bool preview = entry->job.kind == JobKind::Preview;
        const int places = preview ? 0 : filesAtOnce(entry->job);
        for (std::size_t i = 0; i < entry->job.files.size(); ++i) {
            if (entry->job.files[i].state != FileState::Pending) continue;
            if (!preview) {
                // running counts across all jobs. With no limit set and one file running, a first
                // job with a count of 2 starts one more, and its next pending file sets
                // waitingAhead. A second job with a count of 4 then starts nothing, though 2 is
                // below 4.
                if (waitingAhead || running >= places) {
                    waitingAhead = true;
                    break;
                }
                ++running;
            }
            toStart.emplace_back(entry->job.id, i);
        }
    }
    // Ids were collected, not pointers: starting one file may end another job of this list, which
    // entryOf then no longer finds.
    for (const auto& [id, index] : toStart)
        if (Entry* entry = entryOf(id)) startFile(*entry, index);
    for (const auto& id : toHand)
        if (Entry* entry = entryOf(id)) entry->runner->startJob(entry->job);
    // Noted again, because the files just started are no longer pending.
    noteFilesWaiting();
}

// The states and the record in m_running are set before the listener hears, so anything it asks of
// the queue shows the file running. fileFinished drops the record.
void JobQueue::fileStarting(Entry& entry, std::size_t index)
{
    changeFile(entry, index, FileState::Running);
    changeJob(entry, JobStatus::Running);
    auto running = std::make_unique<Running>();
    running->jobId = entry.job.id;
    running->index = index;
    m_running.push_back(std::move(running));
    m_listener.fileStarting(entry.job, entry.job.files[index]);
}

void JobQueue::startFile(Entry& entry, std::size_t index)
{
    // Copied, because the entry may be gone when fileStarting returns.
    const std::string id = entry.job.id;
    fileStarting(entry, index);
    // The listener may have ended the job as it heard of the start.
    Entry* still = entryOf(id);
    if (!still) return;
    // A file of no known length gives no rate, and is left out of the rate of the others.
    const Job& job = still->job;
    if (job.kind != JobKind::Preview && !job.request.dryRun && job.files[index].durationSeconds > 0)
        m_meter.started({id, index}, queueSeconds());
    still->runner->startFile(still->job, index, {m_stall, m_probe, m_commandFinished, m_filesWaiting});
}

// Only a pending file is taken, so a repeated or late report does not make a second record in
// m_running. The file runs already, so neither the runner nor the meter is started here.
void JobQueue::fileStartedThere(const std::string& id, std::size_t index)
{
    Entry* entry = entryOf(id);
    if (!entry || index >= entry->job.files.size() || entry->job.files[index].state != FileState::Pending) return;
    fileStarting(*entry, index);
}

void JobQueue::passStarting(const std::string& id, std::size_t index, std::size_t pass)
{
    Entry* entry = entryOf(id);
    if (!entry) return;
    for (auto& running : m_running) {
        if (running->jobId != id || running->index != index) continue;
        running->pass = pass;
        running->inPass = true;
        // Emptied, so the new pass does not begin with the numbers the last one ended on.
        running->reading = {};
    }
    m_listener.passStarting(entry->job, entry->job.files[index], pass);
}

void JobQueue::passEnded(const std::string& id, std::size_t index, std::size_t pass)
{
    Entry* entry = entryOf(id);
    if (!entry || index >= entry->job.files.size() || pass >= entry->job.files[index].passes.size()) return;
    const int progressAfter = entry->job.files[index].passes[pass].progressAfter;
    for (auto& running : m_running) {
        if (running->jobId != id || running->index != index) continue;
        running->inPass = false;
        // pass is an index and passesEnded a count: the end of pass 0 makes it 1.
        running->passesEnded = pass + 1;
        running->valueAfter = progressAfter;
    }
    m_listener.passEnded(entry->job, entry->job.files[index], pass, progressAfter);
}

// A reading counts only for the pass the file is in now; one arriving after passEnded, or for
// another pass, is dropped.
void JobQueue::progressRead(const std::string& id, std::size_t index, std::size_t pass, const ProgressReading& reading)
{
    for (auto& running : m_running)
        if (running->jobId == id && running->index == index && running->inPass && running->pass == pass) {
            running->reading = reading;
            const Entry* entry = entryOf(id);
            if (!entry) continue;
            const PlannedFile& file = entry->job.files[index];
            const FileProgress at = runningFileProgress(
                reading, file.durationSeconds, entry->job.audioOnly ? 0 : file.frameCount, pass, file.passes.size());
            // The meter is given the seconds of work done, not the raw reading, and gets nothing
            // when the amount of work is unknown.
            if (at.workSeconds > 0) m_meter.reading({id, index}, queueSeconds(), at.doneSeconds);
        }
}

void JobQueue::partFileMade(const std::string& id, std::size_t index, const std::string& path,
                            const FileIdentity& identity)
{
    Entry* entry = entryOf(id);
    if (!entry || index >= entry->job.files.size() || entry->job.files[index].isFinished()) return;
    // Written down, so that what a kill leaves there is found at the next start.
    PlannedFile& file = entry->job.files[index];
    file.partFile = path;
    file.reserved = identity;
    recordFile(*entry, index);
}

// Only marks the record, which stays until fileFinished. The mark frees the place: with a count of
// 1 the next file starts in the schedule call below.
void JobQueue::engineDone(const std::string& id, std::size_t index)
{
    // The next file's engine starts while this one's output is checked.
    for (auto& running : m_running)
        if (running->jobId == id && running->index == index) running->engineDone = true;
    m_meter.engineEnded({id, index}, queueSeconds());
    schedule();
}

void JobQueue::stalled(const std::string& id, std::size_t index, bool stalledNow)
{
    if (Entry* entry = entryOf(id)) m_listener.fileStalled(entry->job, entry->job.files[index], stalledNow);
}

void JobQueue::fileFinished(const std::string& id, std::size_t index, EndedFile ended)
{
    // Dropped before any early return, so a file whose job has gone leaves no record behind.
    std::erase_if(m_running, [&](const auto& r) { return r->jobId == id && r->index == index; });
    const PlannedFile& result = ended.file;
    // Work is the length times the passes: 600 seconds in two passes make 1200. A file that lists
    // no pass counts as one. Only a converted file gives the meter its work. This has to be read
    // before ended.file is moved below, as result refers to it.
    const double work = result.durationSeconds * static_cast<double>(std::max<std::size_t>(result.passes.size(), 1));
    m_meter.finished({id, index}, queueSeconds(),
                     ended.end == FileEnd::Converted ? std::optional<double>{work} : std::nullopt);
    Entry* entry = entryOf(id);
    // A file the Stop gave up already keeps what the Stop made of it.
    if (!entry || index >= entry->job.files.size() || entry->job.files[index].isFinished()) return;
    entry->runner->fileEnded(index);
    // Only a stop turns into an interruption; a file that converted or failed first keeps that
    // end.
    const FileEnd end = entry->interrupted && ended.end == FileEnd::Stopped ? FileEnd::Interrupted : ended.end;
    // The values the run changed; the state is the queue's to set.
    const PlannedFile& file = entry->job.files[index];
    // With the old state put into the new value, placeFile leaves the counts even, and changeFile
    // then makes the one real change of state.
    ended.file.state = file.state;
    ended.file.changedAt = file.changedAt;
    placeFile(*entry, index, std::move(ended.file));
    changeFile(*entry, index, stateAfter(end), Recording::WholeFile);
    m_listener.fileEnded(entry->job, entry->job.files[index]);
    schedule();
    finishIfDone(id);
}

// Called after any step that may have been the job's last, and turns back while planning runs, the
// runner still follows the job or a file is open. A job without files passes the test of its
// files. Once it goes through, the entry is gone and no reference to it may be used.
void JobQueue::finishIfDone(const std::string& id)
{
    const auto at = std::find_if(m_entries.begin(), m_entries.end(), [&](const auto& e) { return e->job.id == id; });
    if (at == m_entries.end()) return;
    Entry& entry = **at;
    Job& job = entry.job;
    if (entry.planningNow || entry.runner->following()) return;
    if (!std::all_of(job.files.begin(), job.files.end(), [](const auto& f) { return f.isFinished(); })) return;

    // Interrupted outranks stopped, and stopped outranks failed: one failed and one stopped file
    // make a Stopped job. A plan that was not completed counts as stopped even if every planned
    // file converted, while a file passed over counts as neither.
    const bool stopped =
        entry.stopRequested || !job.planned ||
        std::any_of(job.files.begin(), job.files.end(), [](const auto& f) { return f.state == FileState::Stopped; });
    const bool failed =
        std::any_of(job.files.begin(), job.files.end(), [](const auto& f) { return f.state == FileState::Failed; });
    // Saved whole below, as it ends.
    changeJob(entry,
              entry.interrupted ? JobStatus::Interrupted
              : stopped         ? JobStatus::Stopped
              : failed          ? JobStatus::Failed
                                : JobStatus::Converted,
              Recording::Whole);
    // A preview's folder holds the preview until the next run; every other
    // job's folder goes with the job.
    if (entry.folder) {
        if (job.kind == JobKind::Preview)
            m_previews[job.folder] = std::move(entry.folder);
        else
            entry.folder->remove();
    }
    // Its parts and their concatenation lie on the shared storage, beside the job's folder.
    if (job.joinsOnCluster() && isJoinFolder(job.request.outputFolder)) removeJoinFolder(job.request.outputFolder);
    // The ended job is one document from now on, its record of changes gone.
    // The writer makes the document from the job itself, which nothing
    // changes from here on.
    const auto ended = std::make_shared<const Job>(std::move(job));
    // Set before the last writes are handed over, so that their end is heard.
    if (m_entries.size() == 1) *m_noJobs = true;
    // The move above emptied entry.job, so the id comes from ended; the entry itself stands until
    // the erase.
    if (entry.journaled) {
        m_journal->save(ended);
        m_journal->release(ended->id);
    }
    m_entries.erase(at);
    noteFilesWaiting();
    // The next Convert may choose another Format: its pace is measured anew.
    if (m_entries.empty()) m_meter = ThroughputMeter{};
    // Told last, when the job is out of the list and its document handed over, so the listener may
    // add jobs from here.
    m_listener.jobEndedKept(ended);
}

// A folder not held here is passed over, so a second release does nothing.
void JobQueue::releasePreview(const std::string& folder)
{
    if (const auto held = m_previews.find(folder); held != m_previews.end()) {
        held->second->remove();
        m_previews.erase(held);
    }
}

// A job handed over is only asked to stop, and its files keep their states until the runner
// reports. Any other job has its pending files ended here, while a running one ends through
// fileFinished.
void JobQueue::stop(const std::string& id, bool interrupted)
{
    Entry* entry = entryOf(id);
    if (!entry) return;
    if (entry->runner->handedOver()) {
        // A job is left running only if no Stop came before; after one, the cancelling stands and
        // an interruption just adds its mark.
        if (interrupted && !entry->stopRequested && entry->runner->canBeLeft(entry->job)) {
            leave(id);
            return;
        }
        entry->runner->stop();
        entry->stopRequested = true;
        entry->interrupted = entry->interrupted || interrupted;
        return;
    }
    entry->stopRequested = true;
    // Once set, the mark stays: a plain Stop after an interruption does not turn the end back to
    // Stopped.
    entry->interrupted = entry->interrupted || interrupted;
    // A plan already posted may still arrive; filePlanned sees stopRequested, set above, and ends
    // that file at once.
    entry->planning->stop();
    entry->runner->stop();
    // A file not started has made nothing yet.
    for (std::size_t i = 0; i < entry->job.files.size(); ++i)
        if (entry->job.files[i].state == FileState::Pending)
            changeFile(*entry, i, entry->interrupted ? FileState::Interrupted : FileState::Stopped);
    noteFilesWaiting();
    // With nothing running and no planning under way, no later event would close the job.
    finishIfDone(id);
}

bool JobQueue::stopFile(const std::string& id, std::size_t index, bool remove)
{
    Entry* entry = entryOf(id);
    if (!entry || !entry->runner->stopsFilesOneByOne() || index >= entry->job.files.size()) return false;
    PlannedFile& file = entry->job.files[index];
    if (file.state == FileState::Running) {
        if (remove) return false;
        // Only asked for here; the file's end and the listener's call come through fileFinished.
        entry->runner->stopFile(index);
        return true;
    }
    if (file.state != FileState::Pending) return false;
    changeFile(*entry, index, remove ? FileState::PassedOver : FileState::Stopped);
    noteFilesWaiting();
    m_listener.fileEnded(entry->job, file);
    // If this was the last open file, no worker's report will follow to end the job.
    finishIfDone(id);
    return true;
}

std::vector<const Job*> JobQueue::jobs() const
{
    std::vector<const Job*> all;
    for (const auto& entry : m_entries)
        all.push_back(&entry->job);
    return all;
}

void JobQueue::stopAll(bool interrupted)
{
    // Collected first, because stop may erase entries from the list this would be walking.
    std::vector<std::string> ids;
    for (const auto& entry : m_entries)
        ids.push_back(entry->job.id);
    for (const auto& id : ids)
        stop(id, interrupted);
}

// The meter stops along with the runners, so the time spent paused does not count against the
// rates. A second call returns early and pauses nothing twice.
void JobQueue::pause()
{
    if (m_paused) return;
    m_paused = true;
    m_meter.pause(queueSeconds());
    for (auto& entry : m_entries)
        entry->runner->pause();
    noteFilesWaiting();
}

void JobQueue::resume()
{
    if (!m_paused) return;
    // Cleared before schedule, which starts nothing while it is set.
    m_paused = false;
    m_meter.resume(queueSeconds());
    for (auto& entry : m_entries)
        entry->runner->resume();
    schedule();
}

} // namespace ondrel
