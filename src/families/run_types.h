// What a conversion is given and what it reports.
#pragma once

#include "families/engine_rewrites.h"
#include "settings/conversion_settings.h"

#include <string>
#include <vector>

namespace ondrel {

struct RunItem {
    std::string path;      // the source as listed
    int row = -1;          // its row in the source list; -1 when it has none
    bool passOver = false; // already converted and the user chose Skip
};

// Where a job's files are converted: on this computer, or handed to a Slurm
// cluster whose nodes share storage with it.
struct ClusterSettings {
    bool slurm = false;
    std::string partition; // empty: the cluster's default
    int cpusPerFile = 1;
    std::string sbatchOptions; // further sbatch options, as words
    // Storage every node sees; sources and outputs must lie in it. Empty: the
    // job's files go to a hidden folder beside the outputs.
    std::string sharedFolder;
};

struct RunRequest {
    ConversionSettings settings; // format and quality of the run and its options
    std::string routingFormat;   // the Format whose family converts (a join's first step: "DVD-NTSC")
    std::vector<RunItem> items;
    std::string enginePath;
    EngineOptionSupport engineOptions; // the old options the engine still knows
    std::string resourcesFolder;
    std::string tempDirectory;
    // Where a file writes down what it makes beside its output before that
    // is whole: the journal's folder, which a reboot keeps, for a job this
    // Ondrel holds there; empty: the file's work folder. Never journaled: it
    // is where the Ondrel that runs the job keeps its records.
    std::string recordFolder;
    std::string outputFolder; // used unless sameFolder or preview
    bool sameFolder = false;
    bool preview = false;
    bool dryRun = false;
    int simultaneous = 0; // files converted at once when the job was started; 0 where not known
    // Joining and disks
    bool joinStepOne = false; // converting the sources into intermediates
    bool joinStepTwo = false; // converting the joined file
    std::string joinPath;     // folder of a join's result with Same Folder as Source
    // Where a join's joined file goes once converted, while the first step's
    // own output folder is the join folder: what a cluster's node needs to
    // convert the joined file after the parts.
    std::string joinOutputFolder;
    bool joinSameFolder = false;
    bool diskJoin = false;
    std::string diskName; // the volume's name, for naming a disk's joined output
    ClusterSettings cluster;
};

enum class FileOutcome { Converted, Failed, Stopped, PassedOver };

struct FileResult {
    std::string source;
    std::string output;
    int row = -1;
    FileOutcome outcome = FileOutcome::PassedOver;
    int exitStatus = 0;
    std::vector<std::string> engineErrors; // the engine's last error lines
    std::vector<std::string> notes;        // what the user should know of a converted file
};

struct RunReport {
    std::vector<FileResult> files;
    bool hadErrors = false;
    bool stopped = false;
    bool preview = false;    // the report of a preview
    std::string previewPath; // the preview file a preview run wrote
    std::string lastOutput;  // the last output path of the run

    bool allConverted() const { return !hadErrors && !stopped; }
};

} // namespace ondrel
