// Executing one planned file: a fresh working folder, its command lines
// through the executor, then the checks and the follow-up work on its output
// (DVD authoring, the source's dates). Only a file whose every command
// succeeded, that was not stopped, and whose part-file is still the file this
// job made and passes its check, counts as converted, and only then is moved
// onto its name; otherwise its part-file goes.
#pragma once

#include "core/executor.h"
#include "core/job.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

namespace ondrel {

class SummaryProbe;

// Hears of the file's passes on the thread that executes it.
class FileExecutionListener {
  public:
    virtual ~FileExecutionListener() = default;
    // The hidden file the engine writes into is made, before any engine starts.
    virtual void partFileMade(const std::string& /*path*/, const FileIdentity& /*identity*/) {}
    virtual void passStarting(std::size_t /*pass*/) {}
    virtual void passEnded(std::size_t /*pass*/, int /*progressAfter*/) {}
    // After every engine command, while the work folder still holds its OD.log.
    virtual void commandFinished(const std::string& /*workFolder*/) {}
    virtual void stalled(bool /*stalledNow*/) {}
    // The newest status update of the pass's log.
    virtual void progress(std::size_t /*pass*/, const ProgressReading& /*reading*/) {}
    // The engine is done with the file; what follows (the output check, a
    // DVD folder, the source's dates) needs no engine.
    virtual void commandsEnded() {}
};

struct StallSettings {
    std::chrono::seconds limit{0}; // zero: never stalled
    bool fail = false;             // a stalled file is ended and fails
};

// Runs on the calling thread; returns how the file ended, with its values
// as the run left them. The output is looked at with mediainfo unless
// another probe is given. While filesWaiting says a file waits for a place,
// the output's check waits a moment to share a probe run with that file's.
EndedFile executePlannedFile(JobKind kind, const RunRequest& request, PlannedFile file, Executor& executor,
                             ChildControl& control, FileExecutionListener& listener, const StallSettings& stall,
                             const SummaryProbe* outputProbe = nullptr,
                             std::shared_ptr<const std::atomic<bool>> filesWaiting = nullptr);

// A whole conversion on the calling thread, planned and executed file after
// file with local processes, in a working folder of its own made in the
// request's temporary folder and removed at the end. For work that is itself
// a background task, such as the engine check.
Job convertHere(const RunRequest& request, ChildControl& control);

} // namespace ondrel
