// The journal: every job and the state of each of its files, written down at
// each change so that a queue survives a crash. One JSON document per job in
// $XDG_STATE_HOME/Ondrel/jobs, replaced atomically (written beside, then
// renamed) by a writer thread, so the main thread never waits for the disk.
// A job in use is held by its Ondrel with a lock on "<id>.lock"; a job found
// running whose Ondrel is gone was interrupted.
#pragma once

#include "core/job.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace ondrel {

// A job to and from its document; nothing when the text is no job of ours.
std::string jobDocument(const Job& job);
std::optional<Job> jobFromDocument(const std::string& text);
std::string plannedFileDocument(const PlannedFile& file);
std::optional<PlannedFile> plannedFileFromDocument(const std::string& text);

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

    // Marks the job as this process's own until release.
    bool claim(const std::string& id);
    void release(const std::string& id);
    // Queues the job's latest state for writing.
    void save(const Job& job);
    // Returns once everything saved so far is on disk.
    void flush();

    // Every job written down, oldest first. A job found waiting or running
    // that no living Ondrel holds becomes interrupted: its files that were
    // running become interrupted too, and what they and the waiting files
    // left at their names is removed while it is still the file the job made.
    // A job handed to a cluster runs on there and is left as it is.
    // The ids of the jobs found interrupted just now go to interruptedNow.
    std::vector<Job> recover(std::vector<std::string>* interruptedNow = nullptr);
    // A job handed to a cluster goes on there when its Ondrel ends, so it is
    // not interrupted; these are the ones nobody follows now.
    std::vector<Job> followable() const;
    // Every job written down, as it is, oldest first.
    std::vector<Job> load() const;
    std::optional<Job> find(const std::string& id) const;
    bool isHeldElsewhere(const std::string& id) const;
    void remove(const std::string& id);
    // Removes every finished job that is not interrupted; returns how many.
    int clearFinished();

  private:
    void writeLoop();
    std::string pathOf(const std::string& id, const char* extension) const;

    std::string m_folder;
    std::map<std::string, int> m_locks; // id to the open lock file
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_written;
    std::map<std::string, std::string> m_pending; // id to the document to write
    std::size_t m_writing = 0;
    bool m_closing = false;
    std::thread m_writer;
};

} // namespace ondrel
