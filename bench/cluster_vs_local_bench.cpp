// A batch of sound files converted through a one-node Slurm cluster, one CPU
// per file, against the same batch converted on this computer with as many
// files at once as it has processors: what handing files to the cluster
// costs per file (submission, scheduling, ondrel-cli starting on the node,
// the plan read, the outcome written and followed).
// Run: build/bin/cluster_vs_local_bench [FILES=32] [SECONDS=30] [ROUNDS=3]
// Each round runs both sides, in turn first; the figures are the medians.
#include "support/slurm_cluster.h"
#include "support/test_support.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace ondrel::test;
namespace fs = std::filesystem;

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Seconds the conversion took; exits when it did not convert every file.
double timed(std::vector<std::string> args, const std::vector<std::string>& sources, const std::string& output,
             std::size_t files)
{
    fs::remove_all(output);
    fs::create_directories(output);
    args.insert(args.end(), {"--format", "MP3", "--quality", "Normal", "--output", output, "--"});
    args.insert(args.end(), sources.begin(), sources.end());
    const auto start = std::chrono::steady_clock::now();
    const CliResult result = runCli(args);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (result.status != 0 || filesIn(output).size() != files) {
        std::fprintf(stderr, "bench: not every file converted (%s)\n%s", args.front().c_str(), result.err.c_str());
        std::exit(1);
    }
    return seconds;
}

} // namespace

int main(int argc, char** argv)
{
    const std::size_t files = argc > 1 ? std::stoul(argv[1]) : 32;
    const int seconds = argc > 2 ? std::stoi(argv[2]) : 30;
    const int rounds = argc > 3 ? std::stoi(argv[3]) : 3;
    SlurmCluster cluster;
    if (!cluster.unavailable().empty()) {
        std::fprintf(stderr, "bench: %s\n", cluster.unavailable().c_str());
        return 1;
    }
    TempHome home;
    const std::string shared = home.dir("shared");
    fs::create_directories(shared + "/src");
    std::vector<std::string> sources;
    for (std::size_t i = 1; i <= files; ++i)
        sources.push_back(
            makeClip(shared + "/src/sound" + std::to_string(i) + ".wav",
                     {.seconds = static_cast<double>(seconds), .video = false, .audioCodec = "pcm_s16le"}));
    const std::string jobs = std::to_string(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));
    const std::vector<std::string> onCluster{"--cluster", "slurm", "--cpus-per-file", "1", "--cluster-folder", shared};
    const std::vector<std::string> here{"--jobs", jobs};

    std::vector<double> clusterTimes, localTimes, ratios;
    for (int r = 0; r < rounds; ++r) {
        double c = 0, l = 0;
        if (r % 2) {
            l = timed(here, sources, shared + "/out-local", files);
            c = timed(onCluster, sources, shared + "/out-cluster", files);
        } else {
            c = timed(onCluster, sources, shared + "/out-cluster", files);
            l = timed(here, sources, shared + "/out-local", files);
        }
        clusterTimes.push_back(c);
        localTimes.push_back(l);
        ratios.push_back(c / l);
    }
    const double c = median(clusterTimes), l = median(localTimes);
    std::printf("files: %zu x %ds WAV -> MP3 Normal; one-node cluster with %s CPUs\n", files, seconds, jobs.c_str());
    std::printf("cluster --cpus-per-file 1: %.2fs  local --jobs %s: %.2fs  ratio: %.2f (median of %d rounds)\n", c,
                jobs.c_str(), l, median(ratios), rounds);
    std::printf("cluster overhead: %.3fs per file\n", (c - l) / static_cast<double>(files));
    return 0;
}
