// What a conversion run is given, what it shares with the progress timer while
// it works, and what it reports.
#pragma once

#include "core/engine_rewrites.h"
#include "core/shell_runner.h"
#include "settings/conversion_settings.h"

#include <atomic>
#include <string>
#include <vector>

namespace ondrel {

struct RunItem {
    std::string path;      // the source as listed
    int row = -1;          // its row in the source list; -1 when it has none
    bool passOver = false; // already converted and the user chose Skip
};

struct RunRequest {
    ConversionSettings settings; // format and quality of the run and its options
    std::string routingFormat;   // the Format whose family converts (a join's first step: "DVD-NTSC")
    std::vector<RunItem> items;
    std::string enginePath;
    EngineOptionSupport engineOptions; // the old options the engine still knows
    std::string resourcesFolder;
    std::string tempDirectory;
    std::string outputFolder; // used unless sameFolder or preview
    bool sameFolder = false;
    bool preview = false;
    bool dryRun = false;
    // Joining and disks
    bool joinStepOne = false; // converting the sources into intermediates
    bool joinStepTwo = false; // converting the joined file
    std::string joinPath;     // folder of a join's result with Same Folder as Source
    bool diskJoin = false;
    std::string diskName; // the volume's name, for naming a disk's joined output
};

// Written by the run thread between engine commands, read by the progress timer.
struct RunState {
    std::atomic<int> theIndex{-1};
    std::atomic<int> row{-1};
    std::atomic<int> progressValue{0};
    std::atomic<float> totalFrameCount{0};
    std::atomic<double> durationSeconds{0};
    std::atomic<bool> secondPass{false};
    std::atomic<bool> secondPassTime{false};
    std::atomic<bool> audioConvert{false};
    std::atomic<bool> killAll{false};
    ProcessGroupSlot engineGroup;
};

enum class FileOutcome { Converted, Failed, Stopped, PassedOver };

struct FileResult {
    std::string source;
    std::string output;
    int row = -1;
    FileOutcome outcome = FileOutcome::PassedOver;
    int exitStatus = 0;
    std::vector<std::string> engineErrors; // the engine's last error lines
};

struct RunReport {
    std::vector<FileResult> files;
    bool hadErrors = false;
    bool stopped = false;
    std::string previewPath; // the preview file a preview run wrote
    std::string lastOutput;  // the last output path of the run

    bool allConverted() const { return !hadErrors && !stopped; }
};

class RunObserver {
  public:
    virtual ~RunObserver() = default;
    virtual void fileStarting(const RunItem&, int /*listIndex*/, int /*filesLeft*/) {}
    virtual void passStarting(const RunItem&, bool /*twoPass*/) {}
    virtual void passEnded(const RunItem&, int /*progressValue*/) {}
    virtual void commandReady(const std::string& /*commandLine*/) {}
    // After every engine command, with the run's temporary folder still holding its log.
    virtual void commandFinished(const std::string& /*tempDirectory*/) {}
    virtual void fileFinished(const FileResult&) {}
};

} // namespace ondrel
