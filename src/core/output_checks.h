// Output checks of files whose engines end at about the same time, probed
// together in one run of the probe: with several files converting at once,
// the probe's start-up would otherwise be paid once a file.
#pragma once

#include "core/output_check.h"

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

    // What the check finds of the output at path, as outputFinding says;
    // waits a moment for the checks of the files coming to join this one's
    // probe run. coming, when given, is this file's, and ends here.
    static OutputFinding check(const OutputPromise& promise, const std::string& resourcesFolder,
                               const std::string& path, bool sourceEndedEarly = false, Coming* coming = nullptr);
};

} // namespace ondrel
