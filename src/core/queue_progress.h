// The whole queue's progress as numbers: seconds of media done and to go per
// file, each running file's rate, and from these one time remaining for
// everything not yet converted.
#pragma once

#include "process/progress.h"

#include <optional>
#include <string>
#include <vector>

namespace ondrel {

struct FileProgress {
    enum class Phase { Waiting, Running, Done } phase = Phase::Waiting;
    double workSeconds = 0;     // media seconds to process over all its passes; 0 when unknown
    double doneSeconds = 0;     // of those, processed so far
    std::optional<double> rate; // media seconds processed per second of working time, while it runs
    // How many files this stands for: files waiting or done count together,
    // workSeconds then being theirs in all, shared evenly.
    int files = 1;
};

struct QueueEstimate {
    int done = 0;
    int running = 0;
    int waiting = 0;
    bool paused = false;
    std::optional<double> secondsRemaining;
    int total() const { return done + running + waiting; }
};

// A running file's numbers from its engine's last status update; the pass
// is counted from 0. Its rate is measured apart (ThroughputMeter).
FileProgress runningFileProgress(const ProgressReading& reading, double durationSeconds, double frameCount,
                                 std::size_t pass, std::size_t passes);

// The time until every file has ended, if the files keep their rates: each
// running file goes on at its own rate, and each waiting file, in list
// order, takes the first of the slots (the files converted at once) to come
// free and goes at slotRate there.
QueueEstimate estimateQueue(const std::vector<FileProgress>& files, int slots, std::optional<double> slotRate);

// "4:10", "1:02:03".
std::string clockText(double seconds);

// "3 of 12 done, 2 running — 4:10 remaining".
std::string queueStatusText(const QueueEstimate& estimate);

} // namespace ondrel
