#pragma once

// The parts of JobQueue that its source files share: the bookkeeping of a
// job and of a running file.

#include "core/held_folder.h"
#include "core/job_queue.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace ondrel {

using QueueClock = std::chrono::steady_clock;

// The queue's clock in seconds, as ThroughputMeter takes it.
inline double queueSeconds()
{
    return std::chrono::duration<double>(QueueClock::now().time_since_epoch()).count();
}

inline constexpr const char* kNoCluster = "This Ondrel cannot hand conversions to a cluster.";

bool isAudioOnly(const RunRequest& request);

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
    std::unique_ptr<JobRunner> runner; // runs its files here, or hands them to a cluster
    std::unique_ptr<HeldFolder> folder;
    std::shared_ptr<ChildControl> planning = std::make_shared<ChildControl>();
    bool planningNow = false;
    bool stopRequested = false;
    bool interrupted = false; // stopped from outside
    bool journaled = false;
    // Taken up again from the journal: it goes on at the count it was
    // started with, up to the queue's limit, which the others follow.
    bool keepsItsCount = false;
    std::string journalFault; // why its changes could not be written down
};

struct JobQueue::Running {
    std::string jobId;
    std::size_t index = 0;
    std::size_t pass = 0;
    bool inPass = false;     // between a pass's start and its end
    bool engineDone = false; // only the checks after the commands are left
    std::size_t passesEnded = 0;
    int valueAfter = 0;      // the row's value once the last pass that ended had ended
    ProgressReading reading; // the newest status update of the pass under way, as its worker read it
};

} // namespace ondrel
