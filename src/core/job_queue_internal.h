#pragma once

// The parts of JobQueue that its source files share: the worker mailbox, the
// bookkeeping of a job and of a running file.

#include "core/held_folder.h"
#include "core/job_queue.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace ondrel {

using QueueClock = std::chrono::steady_clock;

inline constexpr const char* kNoCluster = "This Ondrel cannot hand conversions to a cluster.";

bool isAudioOnly(const RunRequest& request);

// What worker threads share with the queue. Work they post after the queue is
// gone is dropped; the queue waits for them before it goes.
class JobQueue::Mailbox {
  public:
    explicit Mailbox(Poster post) : m_post(std::move(post)) {}

    void post(std::function<void()> fn)
    {
        const std::lock_guard lock{m_mutex};
        if (m_open) m_post(std::move(fn));
    }
    bool isOpen()
    {
        const std::lock_guard lock{m_mutex};
        return m_open;
    }
    void close()
    {
        const std::lock_guard lock{m_mutex};
        m_open = false;
    }

    static void spawn(const std::shared_ptr<Mailbox>& box, std::function<void()> work)
    {
        {
            const std::lock_guard lock{box->m_mutex};
            ++box->m_workers;
        }
        std::thread([box, work = std::move(work)] {
            work();
            const std::lock_guard lock{box->m_mutex};
            --box->m_workers;
            box->m_idle.notify_all();
        }).detach();
    }

    // Only at the queue's end, after every child was killed.
    void waitForWorkers(std::chrono::milliseconds limit)
    {
        std::unique_lock lock{m_mutex};
        m_idle.wait_for(lock, limit, [this] { return m_workers == 0; });
    }

  private:
    Poster m_post;
    std::mutex m_mutex;
    std::condition_variable m_idle;
    int m_workers = 0;
    bool m_open = true;
};

// A job's files by state, kept where a file's value changes (JobQueue::
// placeFile, changeFile), so that what is counted on every event and every
// progress tick costs the same in a job of 20 files as in one of 20,000.
struct FileTally {
    static constexpr std::size_t kStates = static_cast<std::size_t>(FileState::PassedOver) + 1;
    std::array<int, kStates> files{};
    std::array<int, kStates> known{};   // of those, the ones whose length is known
    std::array<double, kStates> work{}; // their media seconds over all passes

    static double workOf(const PlannedFile& file)
    {
        return file.durationSeconds * static_cast<double>(std::max<std::size_t>(file.passes.size(), 1));
    }
    void count(const PlannedFile& file, int sign)
    {
        const auto at = static_cast<std::size_t>(file.state);
        files[at] += sign;
        if (const double seconds = workOf(file); seconds > 0) {
            known[at] += sign;
            work[at] += sign * seconds;
        }
    }
    int of(FileState state) const { return files[static_cast<std::size_t>(state)]; }
};

struct JobQueue::Entry {
    Job job;
    // Counted from the files when first asked for, then kept as they change.
    mutable std::optional<FileTally> tally;
    // Set for a job handed to a cluster: the follower's controls, and whether
    // it was handed over and is still followed there.
    std::shared_ptr<BatchControl> batch;
    bool submitted = false;
    bool following = false;
    std::unique_ptr<HeldFolder> folder;
    std::shared_ptr<ChildControl> planning = std::make_shared<ChildControl>();
    bool planningNow = false;
    bool stopRequested = false;
    bool interrupted = false; // stopped from outside
    bool journaled = false;
    std::string journalFault; // why its changes could not be written down
};

struct JobQueue::Running {
    std::string jobId;
    std::size_t index = 0;
    std::shared_ptr<ChildControl> control = std::make_shared<ChildControl>();
    std::size_t pass = 0;
    bool inPass = false;     // between a pass's start and its end
    bool engineDone = false; // only the checks after the commands are left
    bool onCluster = false;  // takes none of this computer's places
    std::size_t passesEnded = 0;
    int valueAfter = 0;      // the row's value once the last pass that ended had ended
    ProgressReading reading; // the newest status update of the pass under way, as its worker read it
    QueueClock::time_point passStarted = QueueClock::now();
    QueueClock::time_point pausedAt{};
};

} // namespace ondrel
