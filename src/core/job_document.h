// A job in writing, as the journal keeps it: one JSON document for a job as
// a whole, and a record of changes (one line a change) for a job that runs,
// so writing a change costs the same however many files the job has.
#pragma once

#include "core/job.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace ondrel {

// An id the queue could have made: letters, digits and dashes, so that it
// names a file in the journal's folder and nothing else.
bool isJobId(const std::string& id);

// A job to and from its document; nothing when the text is no job of ours.
std::string jobDocument(const Job& job);
std::optional<Job> jobFromDocument(const std::string& text);
// Only the status a job's document gives, read without building its files
// and request: a long history of large jobs is looked over at every start.
std::optional<JobStatus> jobStatusFromDocument(const std::string& text);
std::string plannedFileDocument(const PlannedFile& file);
std::optional<PlannedFile> plannedFileFromDocument(const std::string& text);

// The lines of a record of changes, each ending in a newline: it starts with
// the whole job, then every change follows on a line of its own.
std::string jobRecordStart(const Job& job);
// A file planned, reserved, started or ended: the whole file at index, which
// is either a file of the job or the next one.
std::string fileRecordLine(std::size_t index, const PlannedFile& file);
// Only the file's state, with its stamp.
std::string fileStateLine(std::size_t index, const PlannedFile& file);
// The job's status, stamp, whether it is planned, and its cluster ids.
std::string jobStateLine(const Job& job);

// One change of a running job as the queue hands it to the journal's
// writer, which makes it a line of the record: small values, so that the
// main thread neither formats nor copies more than the change.
struct FileChange { // a file planned, reserved or ended: its whole value
    std::size_t index = 0;
    PlannedFile file;
};
struct FileStateChange {
    std::size_t index = 0;
    FileState state = FileState::Pending;
    std::int64_t at = 0;
};
struct JobStateChange {
    JobStatus status = JobStatus::Waiting;
    std::int64_t at = 0;
    bool planned = false;
    std::string batchJob;
    std::string joinBatchJob;
};
using JobChange = std::variant<FileChange, FileStateChange, JobStateChange>;

FileStateChange fileStateOf(std::size_t index, const PlannedFile& file);
JobStateChange jobStateOf(const Job& job);
// The change's line, as fileRecordLine, fileStateLine and jobStateLine write it.
std::string recordLine(const JobChange& change);

// The job a record of changes leaves, its changes applied in order; nothing
// when it does not start as one. A last line cut short (its Ondrel died
// while writing it) ends the record.
std::optional<Job> jobFromRecord(const std::string& text);

} // namespace ondrel
