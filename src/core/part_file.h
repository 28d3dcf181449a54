// Outputs appear under their names only finished and checked. The engine
// writes into a hidden part-file beside the output, made when its file starts
// and never over anything that stands at its name; a checked part-file is
// moved onto the output's name, or the next free "-OD01" style name after it,
// by a move that never replaces a file. Only the very file the job made is
// ever moved or removed.
#pragma once

#include "core/job.h"
#include "process/made_files.h"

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
// found (sweepRecord) and nothing else ever is.
PartFile makePartFile(const std::string& wanted, const std::string& record);

// Where a file writes down what it makes beside its output: its part-file
// and the folder a DVD is authored in.
struct MadeRecords {
    std::string partFile;
    std::string dvdFolder;
};
// In the request's record folder when it names one, as "job-<id>.<n>.part"
// and "job-<id>.<n>.dvd" after the file's work folder, so that a reboot,
// which empties the temporary folder, loses none; else "part" and "dvd" in
// the file's work folder.
MadeRecords recordsOf(const RunRequest& request, const PlannedFile& file);
// The job's id a record's name in a record folder gives, or nothing when the
// name is no such record's (or a record's being written).
std::optional<std::string> recordedJobOf(const std::string& recordName);

struct Placement {
    std::string path; // where the output now is
    std::string failure;
};

// Moves the part-file onto output, or onto the next free name after it when
// that name is taken, while it is still the file identity names.
Placement placeOutput(const std::string& part, const FileIdentity& identity, const std::string& output);

// Removes what the record at that path names, while it is still what was
// made there, and then the record.
void sweepRecord(const std::string& record);
// The records in a file's work folder.
void sweepWorkFolder(const std::string& workFolder);
// The records in the work folders of a job's folder.
void sweepPartFiles(const std::string& jobFolder);

} // namespace ondrel
