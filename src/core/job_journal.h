// The journal: every job and the state of each of its files, written down as
// they change so that a queue survives a crash. In $XDG_STATE_HOME/Ondrel/jobs
// a running job is a record of changes, "<id>.journal" (its whole state at
// the start, then one short line a change, appended by a writer thread from
// what the main thread hands it), and an ended job one document, "<id>.json",
// which replaces the record once the job is over. So a change costs the same
// in a job of 20 files as in one of 20,000, and the main thread never waits
// for the disk. A job in use is held by its Ondrel with a lock on
// "<id>.lock"; a job found running whose Ondrel is gone was interrupted.
//
// The journal names commands to run, so it is read only from a folder and
// files that are the user's own, that nobody else may write and that are no
// links; anything else is left unread, with a warning.
#pragma once

#include "core/job.h"
#include "core/job_document.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace ondrel {

class SummaryProbe;

// Written beside path, then renamed over it: a reader, or the next start
// after a crash, finds the old content or the new, never half of it.
bool writeAtomically(const std::string& path, const std::string& content);

class JobJournal {
  public:
    explicit JobJournal(std::string folder = defaultFolder());
    ~JobJournal();
    JobJournal(const JobJournal&) = delete;
    JobJournal& operator=(const JobJournal&) = delete;

    // $XDG_STATE_HOME/Ondrel/jobs, default ~/.local/state/Ondrel/jobs.
    static std::string defaultFolder();
    const std::string& folder() const { return m_folder; }
    // Why nothing can be written down or read here (the folder is a link,
    // someone else's, or cannot be made), in the product's words; empty
    // when the journal can be kept.
    const std::string& fault() const { return m_fault; }
    // What was left unread because others could have changed it, each once.
    std::vector<std::string> takeWarnings();
    // Told on the writer's thread, once a job, when a job's changes could not
    // be written: its id and why, naming the folder. Nothing more of that job
    // is written.
    using FailureHandler = std::function<void(const std::string& id, const std::string& message)>;
    void setFailureHandler(FailureHandler handler);
    // Told on the writer's thread each time everything handed over so far is
    // written down, so that whoever waits for that need not look again and again.
    void setCaughtUpHandler(std::function<void()> handler);

    // Marks the job as this process's own until release. A job released a
    // moment ago whose writes are still going down is claimed again at once.
    bool claim(const std::string& id);
    // Lets the job go once everything handed over for it is written down.
    void release(const std::string& id);
    // Starts the job's record of changes with its whole state: a job added,
    // resumed or followed again.
    void begin(const Job& job);
    // One change of a begun job; the writer makes it a line of the record.
    void append(const std::string& id, JobChange change);
    // The job's whole state as one document, in place of its record of
    // changes: a job that ended, or one changed outside a queue. The writer
    // makes the document; a job handed over shared is no longer changed.
    void save(const Job& job);
    void save(std::shared_ptr<const Job> job);
    // Returns once everything handed over so far is on disk (or failed).
    void flush();
    // Whether everything handed over so far is on disk (or failed), without waiting.
    bool isCaughtUp() const;

    // Every job written down that has not ended converted, failed or
    // stopped, oldest first. A job found waiting or running
    // that no living Ondrel holds becomes interrupted, and what its files
    // that had not ended left at their names is looked at: a file that is
    // still the one the job made and keeps its Format's promise was
    // converted (the journal may be behind), one that falls short is
    // removed. Nothing else is removed. A job handed to a cluster runs on
    // there and is left as it is. The ids of the jobs found interrupted just
    // now go to interruptedNow; probe looks at the files (mediainfo by
    // default).
    std::vector<Job> recover(std::vector<std::string>* interruptedNow = nullptr, const SummaryProbe* probe = nullptr);
    // A job handed to a cluster goes on there when its Ondrel ends, so it is
    // not interrupted; these are the ones nobody follows now.
    std::vector<Job> followable();
    // Every job written down, as it is, oldest first.
    std::vector<Job> load();
    std::optional<Job> find(const std::string& id);
    bool isHeldElsewhere(const std::string& id) const;
    void remove(const std::string& id);
    // Removes every finished job that is not interrupted; returns how many.
    int clearFinished();

  private:
    struct Write {
        enum class Kind { Begin, Append, Whole, Release };
        Write(Kind k, std::string of) : kind(k), id(std::move(of)) {}
        Kind kind;
        std::string id;
        std::shared_ptr<const Job> job; // Begin, Whole
        std::vector<JobChange> changes; // Append: handed over together, written in one go
        std::uint64_t claim = 0;        // Release: the claim it ends
    };
    struct Lock {
        int fd = -1;
        std::uint64_t claim = 0; // which claim of the job holds it
        bool releasing = false;  // released, its writes still going down
    };

    void writeLoop();
    bool writeOne(const Write& write, std::set<int>& touched, std::string& failure);
    void releaseNow(const std::string& id, std::uint64_t claim);
    void failed(const std::string& id, const std::string& failure);
    void warn(std::string warning);
    std::optional<std::string> readTrusted(const std::string& name);
    // withEnded false: nothing for a job that ended converted, failed or stopped.
    std::optional<Job> readJob(const std::string& id, bool withEnded = true);
    std::vector<Job> loadJobs(bool withEnded);
    void recoverFiles(Job& job, const SummaryProbe& probe);
    void removeJobFolder(const Job& job);
    // Removes what the files of jobs nobody holds wrote down, in the
    // journal's folder, that they were making beside their outputs.
    void sweepMadeRecords();

    std::string m_folder;
    int m_dir = -1; // the folder, opened once it was found ours
    std::string m_fault;
    std::map<std::string, Lock> m_locks; // id to the open lock file
    std::uint64_t m_claims = 0;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_written;
    std::vector<Write> m_pending;
    bool m_writing = false;
    bool m_closing = false;
    FailureHandler m_onFailure;
    std::function<void()> m_onCaughtUp;
    std::vector<std::string> m_warnings;
    std::set<std::string> m_warned; // taken already
    // The writer's own: each begun job's open record, and the jobs whose writes failed.
    std::map<std::string, int> m_records;
    std::set<std::string> m_failed;
    std::thread m_writer;
};

} // namespace ondrel
