// Outputs appear under their names only finished and checked. The engine
// writes into a hidden part-file beside the output, made when its file starts
// and never over anything that stands at its name; a checked part-file is
// moved onto the output's name, or the next free "-OD01" style name after it,
// by a move that never replaces a file. Only the very file the job made is
// ever moved or removed.
#pragma once

#include "core/job.h"

#include <optional>
#include <string>

namespace ondrel {

// ".<stem>.part.<extension>" beside the output: hidden, and still ending in
// the extension the engine takes its container from; within 255 bytes.
std::string partFileFor(const std::string& output);

struct PartFile {
    std::string path; // the wanted name, or the next free one after it
    FileIdentity identity;
    std::string failure; // why none could be made, in the product's words
};

// Makes an empty part-file of ours at the wanted name, or at the next free
// "-OD01" style name after it. Its name and identity are written to record
// before it appears under that name, so that what a killed Ondrel left is
// found (sweepPartFile) and nothing else ever is.
PartFile makePartFile(const std::string& wanted, const std::string& record);
// The record of the part-file a file's work folder made.
std::string partRecordIn(const std::string& workFolder);

struct Placement {
    std::string path; // where the output now is
    std::string failure;
};

// Moves the part-file onto output, or onto the next free name after it when
// that name is taken, while it is still the file identity names.
Placement placeOutput(const std::string& part, const FileIdentity& identity, const std::string& output);

// Removes the part-file record names, while it is still the file made there,
// and then the record.
void sweepPartFile(const std::string& record);
// Every record in the work folders of a job's folder.
void sweepPartFiles(const std::string& jobFolder);

// The identity of what is at path now, without following a link.
std::optional<FileIdentity> identityAt(const std::string& path);

// Removes path only while it is still the file the job made. True when it was removed.
bool removeIfOurs(const std::string& path, const FileIdentity& identity);

} // namespace ondrel
