// Planning a conversion: the loop every family shares turns the request, in
// list order, into planned files: per file its output name, what the
// probe measured of the source, its passes as the exact command lines of the
// templates (each checked before it may run) and what its output must be.
// Planning is sequential, so what one file carries to the next (the command
// fragments) is carried as the run loop always did; executing the planned
// files is another matter (core/file_execution).
#pragma once

#include "core/job.h"
#include "families/format_family.h"
#include "process/shell_runner.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace ondrel {

// A file as planning hands it on: its plan, or the end planning gave it
// before anything ran (failed, with the reason in its errors, or passed over).
struct FilePlan {
    PlannedFile file;
    std::optional<FileEnd> refused;
};

class ConversionRun {
  public:
    // Plans into jobFolder: each file works in a folder of its own inside it,
    // and a preview is made there. The probes run under probeControl, so a
    // Stop ends planning too.
    ConversionRun(const RunRequest& request, const FormatFamily& family, std::string jobFolder,
                  ChildControl* probeControl = nullptr);
    // The same with the sources' summaries from another probe than mediainfo.
    ConversionRun(const RunRequest& request, const FormatFamily& family, std::string jobFolder,
                  const SummaryProbe& probe, ChildControl* stopControl = nullptr);

    // Hands each file on as soon as it has its plan; files before firstToHand
    // are planned again only for what they carry to the next (a resumed
    // job's plan is written down already). False when stopped before the end.
    bool plan(const std::function<void(FilePlan)>& planned, std::size_t firstToHand = 0);

    // The folder a file of the job works in.
    static std::string workFolderOf(const std::string& jobFolder, int listIndex);

  private:
    class Summaries;

    FilePlan planOne(const RunItem& item, int listIndex, int listSize, CommandFragments& fragments,
                     Summaries& summaries, bool handOn);

    const RunRequest& m_request;
    const FormatFamily& m_family;
    std::string m_jobFolder;
    ChildControl* m_probeControl;
    std::unique_ptr<MediaProbe> m_ownProbe; // when the run asks mediainfo itself
    const SummaryProbe& m_probe;
    bool m_rateFromSource = false; // each file's sample rate is its source's
    std::set<std::string> m_plannedOutputs; // names given to this job's files so far
};

// The output name of a source: its base name with the Format's extension.
std::string outputNameFor(const std::string& source, const std::string& extension);

} // namespace ondrel
