#pragma once

// The parts of JobQueue that its source files share: the bookkeeping of a
// job and of a running file.

#include "core/held_folder.h"
#include "core/job_queue.h"

#include <chrono>
#include <memory>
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

struct JobQueue::Entry {
    Job job;
    std::unique_ptr<JobRunner> runner; // runs its files here, or hands them to a cluster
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
    std::size_t pass = 0;
    bool inPass = false;     // between a pass's start and its end
    bool engineDone = false; // only the checks after the commands are left
    std::size_t passesEnded = 0;
    int valueAfter = 0;      // the row's value once the last pass that ended had ended
    ProgressReading reading; // the newest status update of the pass under way, as its worker read it
};

} // namespace ondrel
