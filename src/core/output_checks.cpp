#include "core/output_checks.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <vector>

namespace ondrel {
namespace {

// How long the first check of a batch waits for others to join it, while
// other files' engines run or files wait for a place. A probe run costs more
// to start than to read a short file (some 18 ms against under one), and the
// next file's engine runs meanwhile, so the wait costs the queue nothing:
// long enough for the few short files converted one at a time after this
// one to join it, short enough that a file's end is not noticeably held up.
constexpr auto kGathering = std::chrono::milliseconds{1000};
// One probe run this large still answers within a moment.
constexpr std::size_t kLargestBatch = 32;

struct Waiting {
    std::string resources;
    std::string path;
    const ChildControl* control;
    std::shared_ptr<const std::atomic<bool>> filesWaiting;
    std::optional<MediaSummary> summary;
};

std::mutex g_mutex;
std::condition_variable g_changed;
std::vector<Waiting*> g_waiting;
bool g_gathering = false;
int g_coming = 0; // files whose engines run, or whose checks are about to begin
bool anyStopped()
{
    return std::any_of(g_waiting.begin(), g_waiting.end(),
                       [](const Waiting* w) { return w->control && w->control->stopRequested(); });
}

// A file waits to take the place of one whose check is gathered here.
bool anyFileWaits()
{
    return std::any_of(g_waiting.begin(), g_waiting.end(),
                       [](const Waiting* w) { return w->filesWaiting && w->filesWaiting->load(); });
}

} // namespace

OutputChecks::Coming::Coming()
{
    const std::lock_guard lock{g_mutex};
    ++g_coming;
}

OutputChecks::Coming::~Coming()
{
    const std::lock_guard lock{g_mutex};
    if (!m_coming) return;
    --g_coming;
    g_changed.notify_all();
}

OutputFinding OutputChecks::check(const OutputPromise& promise, const std::string& resourcesFolder,
                                  const std::string& path, bool sourceEndedEarly, const Company& company)
{
    Coming* const coming = company.coming;
    struct stat info {};
    const bool there = stat(path.c_str(), &info) == 0;
    std::unique_lock lock{g_mutex};
    if (coming && coming->m_coming) {
        coming->m_coming = false;
        --g_coming;
        g_changed.notify_all();
    }
    if (!there) return {"The engine left no output.", {}};
    Waiting mine{resourcesFolder, path, company.control, company.filesWaiting, std::nullopt};
    g_waiting.push_back(&mine);
    g_changed.notify_all();
    if (g_gathering) {
        g_changed.wait(lock, [&] { return mine.summary.has_value(); });
    } else {
        // This check gathers the ones that come within a moment and probes them all.
        g_gathering = true;
        // With no other engine running and none to follow, nothing is coming
        // to join it: the last file's check waits for none.
        g_changed.wait_for(lock, kGathering, [] {
            return (g_coming <= 0 && !anyFileWaits()) || g_waiting.size() >= kLargestBatch || anyStopped();
        });
        // Checks that come while these are probed gather a batch of their own.
        std::vector<Waiting*> batch;
        batch.swap(g_waiting);
        g_gathering = false;
        lock.unlock();
        std::map<std::string, std::vector<Waiting*>> byProbe;
        for (Waiting* w : batch)
            byProbe[w->resources].push_back(w);
        std::vector<std::pair<Waiting*, MediaSummary>> answers;
        for (const auto& [resources, waiting] : byProbe) {
            std::vector<std::string> paths;
            for (const Waiting* w : waiting)
                paths.push_back(w->path);
            std::vector<MediaSummary> found = MediaProbe{resources}.summaries(paths);
            for (std::size_t i = 0; i < waiting.size(); ++i)
                answers.emplace_back(waiting[i], std::move(found[i]));
        }
        lock.lock();
        for (auto& [w, summary] : answers)
            w->summary = std::move(summary);
        g_changed.notify_all();
    }
    lock.unlock();
    return outputFinding(promise, *mine.summary, static_cast<long long>(info.st_size), sourceEndedEarly);
}

void OutputChecks::wake()
{
    const std::lock_guard lock{g_mutex};
    g_changed.notify_all();
}

} // namespace ondrel
