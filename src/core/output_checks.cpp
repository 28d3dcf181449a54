#include "core/output_checks.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace ondrel {
namespace {

// How long the first check of a batch waits for others to join it.
constexpr auto kGathering = std::chrono::milliseconds{25};

struct Waiting {
    std::string resources;
    std::string path;
    std::optional<MediaSummary> summary;
};

std::mutex g_mutex;
std::condition_variable g_answered;
std::vector<Waiting*> g_waiting;
bool g_gathering = false;

} // namespace

OutputFinding OutputChecks::check(const OutputPromise& promise, const std::string& resourcesFolder,
                                  const std::string& path, bool sourceEndedEarly)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return {"The engine left no output.", {}};
    Waiting mine{resourcesFolder, path, std::nullopt};
    std::unique_lock lock{g_mutex};
    g_waiting.push_back(&mine);
    if (g_gathering) {
        g_answered.wait(lock, [&] { return mine.summary.has_value(); });
    } else {
        // This check gathers the ones that come within a moment and probes them all.
        g_gathering = true;
        lock.unlock();
        std::this_thread::sleep_for(kGathering);
        lock.lock();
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
        g_answered.notify_all();
    }
    lock.unlock();
    return outputFinding(promise, *mine.summary, static_cast<long long>(info.st_size), sourceEndedEarly);
}

} // namespace ondrel
