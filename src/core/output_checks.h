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
    // What the check finds of the output at path, as outputFinding says;
    // waits a moment for other files' checks to join this one's probe run.
    static OutputFinding check(const OutputPromise& promise, const std::string& resourcesFolder,
                               const std::string& path, bool sourceEndedEarly = false);
};

} // namespace ondrel
