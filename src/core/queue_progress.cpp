/*
 * Turns an engine's readings into work done on a file, and the files' work into counts, a
 * remaining time and a status line for the queue. Work is media seconds times passes, and dividing
 * it by a rate gives clock seconds. One file without a usable rate or length can leave the whole
 * queue without a time, though its counts stay complete.
 */
#include "core/queue_progress.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <functional>

namespace ondrel {

FileProgress runningFileProgress(const ProgressReading& reading, double durationSeconds, double frameCount,
                                 std::size_t pass, std::size_t passes)
{
    FileProgress file;
    file.phase = FileProgress::Phase::Running;
    if (durationSeconds <= 0) return file;
    file.workSeconds = durationSeconds * static_cast<double>(std::max<std::size_t>(passes, 1));
    std::optional<double> position = reading.timeSeconds;
    // Without a time reading, the share of frames stands in: 50 of 200 frames in 100 seconds is
    // 25.
    if (!position && frameCount > 0) position = reading.frames / frameCount * durationSeconds;
    const double reached = std::clamp(position.value_or(0.0), 0.0, durationSeconds);
    // Passes count from zero: 30 seconds into pass 1 of two over 100 seconds is 130 of 200.
    file.doneSeconds = static_cast<double>(pass) * durationSeconds + reached;
    return file;
}

QueueEstimate estimateQueue(const std::vector<FileProgress>& files, int slots, std::optional<double> slotRate)
{
    QueueEstimate estimate;
    double knownWork = 0;
    int knownFiles = 0;
    for (const auto& file : files) {
        if (file.workSeconds > 0) {
            knownWork += file.workSeconds;
            knownFiles += file.files;
        }
    }
    // A file whose length the probe could not tell is taken as long as the others.
    const double typicalWork = knownFiles > 0 ? knownWork / knownFiles : 0;

    // When each slot comes free, as a heap of the soonest.
    std::vector<double> freeAt;
    std::vector<double> waitingWork;
    bool known = true;
    for (const auto& file : files) {
        switch (file.phase) {
        case FileProgress::Phase::Done:
            estimate.done += file.files;
            break;
        case FileProgress::Phase::Waiting:
            estimate.waiting += file.files;
            // An entry may stand for several files, each planned separately so that they can
            // spread over slots: three with 300 seconds of work together become three of 100.
            waitingWork.insert(waitingWork.end(), static_cast<std::size_t>(std::max(file.files, 0)),
                               file.workSeconds > 0 ? file.workSeconds / file.files : typicalWork);
            break;
        case FileProgress::Phase::Running: {
            ++estimate.running;
            const double left = std::max(0.0, file.workSeconds - file.doneSeconds);
            // A file whose passes are done is only being checked, and takes no slot.
            if (file.workSeconds > 0 && left <= 0) break;
            if (!file.rate || *file.rate <= 0 || file.workSeconds <= 0) {
                // The loop goes on after this, since the counts are wanted even when no time can
                // be given.
                known = false;
                break;
            }
            freeAt.push_back(left / *file.rate);
            break;
        }
        }
    }
    if (!waitingWork.empty() && (!slotRate || *slotRate <= 0 || typicalWork <= 0)) known = false;
    if (!known) return estimate;

    // Idle slots are free at 0; when more files run than there are slots, each keeps its own
    // entry.
    freeAt.resize(std::max(freeAt.size(), static_cast<std::size_t>(std::max(slots, 1))), 0.0);
    const auto sooner = std::greater<>{};
    std::make_heap(freeAt.begin(), freeAt.end(), sooner);
    for (const double work : waitingWork) {
        // Each waiting file goes to the slot free soonest. With slots free at 10 and 30 and a rate
        // of 2, work of 40 moves the first to 30.
        std::pop_heap(freeAt.begin(), freeAt.end(), sooner);
        freeAt.back() += work / *slotRate;
        std::push_heap(freeAt.begin(), freeAt.end(), sooner);
    }
    // The heap's front is the soonest slot, but the queue ends with the last one.
    const double seconds = *std::max_element(freeAt.begin(), freeAt.end());
    if (std::isfinite(seconds)) estimate.secondsRemaining = seconds;
    return estimate;
}

std::string clockText(double seconds)
{
    // Rounded up, so that 0:00 shows only when nothing is left: 0.2 gives 0:01, and 3725 gives
    // 1:02:05.
    const auto whole = static_cast<long long>(std::ceil(std::max(0.0, seconds)));
    const long long h = whole / 3600, m = whole / 60 % 60, s = whole % 60;
    return h > 0 ? fmt::format("{}:{:02}:{:02}", h, m, s) : fmt::format("{}:{:02}", m, s);
}

std::string queueStatusText(const QueueEstimate& estimate)
{
    std::string text = fmt::format("{} of {} done, {} {}", estimate.done, estimate.total(), estimate.running,
                                   estimate.paused ? "paused" : "running");
    if (estimate.paused) return text;
    if (estimate.running == 0 && estimate.waiting == 0) return text;
    return text + " \u2014 " +
           (estimate.secondsRemaining ? clockText(*estimate.secondsRemaining) + " remaining" : "Calculating...");
}

} // namespace ondrel
