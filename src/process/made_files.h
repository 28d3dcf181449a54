// What Ondrel makes beside an output before the output is whole: the hidden
// part-file the engine writes into, the hidden folder a DVD is authored in.
// Each is known by its identity and written down in a record, on disk, before
// it appears under its name or is written into, so that what a killed Ondrel
// left is found at the next start. Only the very file or folder a record
// names is ever removed.
#pragma once

#include <optional>
#include <string>
#include <sys/types.h>

namespace ondrel {

// The file a job made at an output name, so that only that file is ever
// removed from there. An inode number goes to the next file made once its
// file is gone, so the inode's generation goes with it where the file
// system keeps one.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    unsigned generation = 0; // 0 where the file system keeps none
    bool operator==(const FileIdentity&) const = default;
    bool known() const { return inode != 0; }
};

// The identity of an open file or folder.
FileIdentity identityOfOpen(int fd);
// The identity of what is at path now, without following a link.
std::optional<FileIdentity> identityAt(const std::string& path);

// Removes path only while it is still the file the job made. True when it was removed.
bool removeIfOurs(const std::string& path, const FileIdentity& identity);

// Removes the folder at path, and everything in it, only while it is still
// the folder identity names; no link in it is followed.
bool removeFolderIfOurs(const std::string& path, const FileIdentity& identity);

// A record being written has this after its name until it is whole.
inline constexpr const char* kWritingSuffix = ".new";

// Writes down at record that path is identity's, and returns once the record
// and its folder's entry for it are on disk. An unknown identity names what
// is about to be made, and removes nothing. No record is kept when record is
// empty.
bool writeMadeRecord(const std::string& record, const std::string& path, const FileIdentity& identity);

// Removes what a record's text names, while it is still what was made
// there: a file, or a folder with everything in it.
void removeRecorded(const std::string& recordText);

} // namespace ondrel
