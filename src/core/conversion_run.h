// The run loop every family shares: naming, probing, the pass sequence, the
// plan check before each command, the output check and the report. One run converts one list, on the thread that
// calls execute().
#pragma once

#include "core/run_types.h"
#include "families/format_family.h"

#include <future>
#include <string>

namespace ondrel {

class ConversionRun {
  public:
    ConversionRun(const RunRequest& request, const FormatFamily& family, RunState& state, RunObserver& observer);

    RunReport execute();

  private:
    struct PassOutcome {
        bool ok = true;
        int exitStatus = 0;
        std::vector<std::string> errors;
    };

    FileResult convertOne(const RunItem& item, const RunItem* next, int listIndex, int listSize,
                          CommandFragments& fragments);
    // The source's summary: asked while the file before it was converting,
    // so that the probe's start-up does not add to every file, or asked now.
    MediaSummary takeSummary(const std::string& source);
    void prefetchSummary(const RunItem* next);
    // Runs one planned command whose output is `output`; a command that fails
    // the plan check is reported and never run.
    PassOutcome runCommand(const std::string& commandLine, const std::string& output, const RunItem& item,
                           int progressAfter);
    void removeTempFile(const std::string& name) const;

    const RunRequest& m_request;
    const FormatFamily& m_family;
    RunState& m_state;
    RunObserver& m_observer;
    MediaProbe m_probe;
    std::future<MediaSummary> m_prefetched;
    std::string m_prefetchedSource;
};

// The output name of a source: its base name with the Format's extension.
std::string outputNameFor(const std::string& source, const std::string& extension);

} // namespace ondrel
