// The cost of the output check on converted files: the same stat, probe run
// and comparison the run loop makes after every engine command that exits 0.
// Run: build/bin/output_check_bench FILE...
#include "core/output_check.h"
#include "external/app_paths.h"

#include <chrono>
#include <cstdio>

using namespace ondrel;

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: output_check_bench FILE...\n");
        return 2;
    }
    const MediaProbe probe{AppPaths::resourcesFolder()};
    const OutputPromise anything; // what is promised does not change the work
    int faults = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 1; i < argc; ++i)
        if (checkOutput(anything, probe, argv[i])) ++faults;
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    const int files = argc - 1;
    std::printf("%.3f %d %.1f %d\n", spent.count(), files, spent.count() * 1000.0 / files, faults);
    return 0;
}
