// DVD authoring: turns a converted ".vob" into a DVD folder (VIDEO_TS with one
// title, chapters every five minutes and the table of contents) with dvdauthor.
#pragma once

#include "process/output_naming.h"

#include <optional>
#include <string>

namespace ondrel {

// "DVD", else "DVD-OD01", "DVD-OD02", ... in the folder: the first name at
// which nothing exists.
std::string dvdFolderFor(const std::string& folder, const ExistsFn& exists = pathExists);

// dvdauthor's "NTSC" for a Format of that standard, else "PAL".
std::string videoStandardFor(const std::string& formatName);

// The shell command that makes the folder and authors the file into it.
std::string dvdAuthorCommand(const std::string& dvdauthorPath, const std::string& dvdFolder,
                             const std::string& standard, const std::string& convertedFile);

struct DvdAuthoringResult {
    std::optional<std::string> dvdFolder; // the finished folder
    std::string failure;                  // why there is none, in the product's words
};

// Authors the converted file into a new DVD folder beside it and, once the
// folder is complete, deletes the converted file. The folder is written in a
// hidden folder of this run's own beside the output, written down at record
// (when one is given) before the tool starts, and then takes the first free
// name by a rename that never replaces. On failure the converted file stays
// and no half-written folder is left.
DvdAuthoringResult createDVD(const std::string& convertedFile, const std::string& formatName,
                             const std::string& resourcesFolder, const std::string& record = {});

} // namespace ondrel
