#include "core/queue_progress.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace ondrel {

FileProgress runningFileProgress(const ProgressReading& reading, double durationSeconds, double frameCount,
                                 std::size_t pass, std::size_t passes, double elapsedSeconds)
{
    FileProgress file;
    file.phase = FileProgress::Phase::Running;
    if (durationSeconds <= 0) return file;
    file.workSeconds = durationSeconds * static_cast<double>(std::max<std::size_t>(passes, 1));
    std::optional<double> position = reading.timeSeconds;
    if (!position && frameCount > 0) position = reading.frames / frameCount * durationSeconds;
    const double reached = std::clamp(position.value_or(0.0), 0.0, durationSeconds);
    file.doneSeconds = static_cast<double>(pass) * durationSeconds + reached;

    if (reading.speed && *reading.speed > 0) {
        file.rate = *reading.speed;
    } else if (reading.fps && *reading.fps > 0 && frameCount > 0) {
        file.rate = *reading.fps * durationSeconds / frameCount;
    } else if (reached > 0 && elapsedSeconds > 0) {
        file.rate = reached / elapsedSeconds;
    }
    return file;
}

QueueEstimate estimateQueue(const std::vector<FileProgress>& files)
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

    double workLeft = 0;
    double totalRate = 0;
    double slowest = 0;
    bool known = true;
    for (const auto& file : files) {
        switch (file.phase) {
        case FileProgress::Phase::Done:
            estimate.done += file.files;
            break;
        case FileProgress::Phase::Waiting:
            estimate.waiting += file.files;
            workLeft += file.workSeconds > 0 ? file.workSeconds : typicalWork * file.files;
            break;
        case FileProgress::Phase::Running: {
            ++estimate.running;
            const double left = std::max(0.0, file.workSeconds - file.doneSeconds);
            // A file whose passes are done is only being checked.
            if (file.workSeconds > 0 && left <= 0) break;
            if (!file.rate || *file.rate <= 0 || file.workSeconds <= 0) {
                known = false;
                break;
            }
            workLeft += left;
            totalRate += *file.rate;
            slowest = std::max(slowest, left / *file.rate);
            break;
        }
        }
    }
    if (estimate.running == 0 && estimate.waiting > 0) known = false;
    if (known && typicalWork <= 0 && estimate.waiting > 0) known = false;
    if (!known) return estimate;
    const double together = totalRate > 0 ? workLeft / totalRate : 0;
    const double seconds = std::max(slowest, together);
    if (std::isfinite(seconds)) estimate.secondsRemaining = seconds;
    return estimate;
}

std::string clockText(double seconds)
{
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
