// Output checks of files whose engines end at about the same time, probed
// together in one run of the probe: with several files converting at once,
// the probe's start-up would otherwise be paid once a file.
#pragma once

#include "core/output_check.h"
#include "process/shell_runner.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>

namespace ondrel {

class OutputChecks {
  public:
    // Held by a file from its engine's start until its output's check begins
    // (or it needs none): a check waits a moment for others to join it only
    // while such files are there.
    class Coming {
      public:
        Coming();
        ~Coming();
        Coming(const Coming&) = delete;
        Coming& operator=(const Coming&) = delete;

      private:
        friend class OutputChecks;
        bool m_coming = true;
    };

    // Who may share a check's probe run, and what ends its wait for them.
    struct Company {
        Coming* coming = nullptr; // this file's, which ends as its check begins
        // Whether a file of this file's queue waits for a place: one
        // converting at a time, no other engine runs as this check begins,
        // yet the next file's check is coming.
        std::shared_ptr<const std::atomic<bool>> filesWaiting;
        const ChildControl* control = nullptr; // a Stop of this file ends the wait
    };

    // What the check finds of the output at path, as outputFinding says;
    // waits a moment for the checks of the files coming to join this one's
    // probe run.
    static OutputFinding check(const OutputPromise& promise, const std::string& resourcesFolder,
                               const std::string& path, bool sourceEndedEarly, const Company& company);

    // A Stop came, or no file waits any more: checks waiting for company look again.
    static void wake();
};

} // namespace ondrel
