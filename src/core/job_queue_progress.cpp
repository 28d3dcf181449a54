// What the queue tells of its progress: each running file's row, and the
// whole queue's estimate, from the files' tallies and the running files alone.
#include "core/job_queue.h"

#include "core/job_queue_internal.h"
#include "process/progress.h"

#include <algorithm>

namespace ondrel {

QueueProgress JobQueue::readProgress() const
{
    QueueProgress progress;
    std::vector<FileProgress> files;
    for (const auto& entry : m_entries) {
        const Job& job = entry->job;
        if (job.kind == JobKind::Preview) continue;
        // The files at rest count together; a file passed over (already
        // converted, skipped) is none of this queue's work.
        const FileTally& tally = tallyOf(*entry);
        const auto atRest = [&](FileProgress::Phase phase, int count, int known, double work) {
            if (known > 0) files.push_back({phase, work, 0, std::nullopt, known});
            if (count > known) files.push_back({phase, 0, 0, std::nullopt, count - known});
        };
        const auto pending = static_cast<std::size_t>(FileState::Pending);
        atRest(FileProgress::Phase::Waiting, tally.files[pending], tally.known[pending], tally.work[pending]);
        for (const FileState state :
             {FileState::Converted, FileState::Failed, FileState::Stopped, FileState::Interrupted}) {
            const auto at = static_cast<std::size_t>(state);
            atRest(FileProgress::Phase::Done, tally.files[at], tally.known[at], tally.work[at]);
        }
        // Files not planned yet are waiting too; their length is not known yet.
        if (!job.planned && job.request.items.size() > job.files.size())
            files.push_back({FileProgress::Phase::Waiting, 0, 0, std::nullopt,
                             static_cast<int>(job.request.items.size() - job.files.size())});

        std::vector<const Running*> running;
        for (const auto& r : m_running)
            if (r->jobId == job.id && r->index < job.files.size() && job.files[r->index].state == FileState::Running)
                running.push_back(r.get());
        std::sort(running.begin(), running.end(),
                  [](const Running* a, const Running* b) { return a->index < b->index; });
        for (const Running* r : running) {
            const std::size_t i = r->index;
            const PlannedFile& file = job.files[i];
            const std::size_t pass = r->pass;
            // Between passes, and while the output is checked, the log is gone:
            // the file stands where its last pass left it.
            const ProgressReading reading = r->inPass ? r->reading : ProgressReading{};
            const std::size_t passesDone = r->inPass ? pass : r->passesEnded;
            FileProgress numbers = runningFileProgress(
                reading, file.durationSeconds, job.audioOnly ? 0 : file.frameCount, passesDone, file.passes.size());
            numbers.rate = m_meter.fileRate({job.id, i});
            files.push_back(numbers);

            ProgressInputs inputs;
            const bool byTime = file.frameCount <= 0 || job.audioOnly;
            inputs.totalFrameCount = static_cast<float>(file.frameCount);
            inputs.durationSeconds = byTime ? file.durationSeconds : 0.0;
            inputs.secondPass = file.twoPass && pass == 1;
            inputs.secondPassTime = file.twoPass && pass == 0;
            inputs.audioConvert = job.audioOnly;
            const int value = r->inPass ? updateListNew(reading, inputs).progressValue : r->valueAfter;
            RowProgress row{job.id, i, file.item.row, value, 0, std::nullopt};
            const int passes = std::max(1, static_cast<int>(file.passes.size()));
            row.percent = numbers.workSeconds > 0 ? static_cast<int>(numbers.doneSeconds / numbers.workSeconds * 100.0)
                                                  : std::min(row.progressValue, 100 * passes) / passes;
            if (numbers.rate && *numbers.rate > 0 && numbers.workSeconds > 0)
                row.secondsRemaining = (numbers.workSeconds - numbers.doneSeconds) / *numbers.rate;
            progress.rows.push_back(std::move(row));
        }
    }
    // The places are those of the first job whose files use them.
    int places = simultaneous();
    for (const auto& entry : m_entries)
        if (entry->job.kind != JobKind::Preview && entry->runner->takesPlaces() && !entry->stopRequested) {
            places = filesAtOnce(entry->job);
            break;
        }
    progress.estimate = estimateQueue(files, places, m_meter.slotRate());
    progress.estimate.paused = m_paused;
    return progress;
}

int JobQueue::unendedFiles(const std::string& id) const
{
    const Entry* entry = entryOf(id);
    if (!entry) return 0;
    const FileTally& tally = tallyOf(*entry);
    int left = tally.of(FileState::Pending) + tally.of(FileState::Running);
    if (!entry->job.planned)
        left +=
            std::max(0, static_cast<int>(entry->job.request.items.size()) - static_cast<int>(entry->job.files.size()));
    return left;
}

} // namespace ondrel
