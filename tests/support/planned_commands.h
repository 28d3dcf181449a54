// Planning in this process: the commands ondrel-cli's dry run prints for the
// same options, with every source's summary taken from a table instead of
// the probe, and no engine, probe or file touched. Commands of every Format
// and option can so be compared as tables.
#pragma once

#include "core/job.h"
#include "external/media_probe.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace ondrel::test {

// The folders an in-process plan names; nothing is made there.
inline const std::string kPlanEngine = "/home/user/.local/share/Ondrel/ffmpeg";
inline const std::string kPlanVideos = "/home/user/Videos";
inline const std::string kPlanTemp = "/run/user/1000/ondrel";
inline const std::string kPlanSources = "/home/user/src";
// The working folder of a planned file, counted from 1.
std::string plannedWorkFolder(int file = 1);

// The hidden name the engine writes an output of this name into.
std::string plannedPartName(const std::string& outputName);

// A command text with the folders written ENGINE (the engine's path),
// SOURCES, VIDEOS and TEMP (the first file's work folder), as planned here.
std::string withPlanFolders(std::string text);

// What the probe answers, in its own words (one line per stream, values
// between bars), read as the run reads mediainfo's answer.
MediaSummary probeAnswer(const std::string& answer);

// What mediainfo says of the clips makeClip makes, by their kind: an MPEG-4
// file (.mov, .mp4) with the bits per pixel measured of it (0.274 for 0.2 s
// at 320 x 240), a Matroska file and a transport stream (no bits per pixel),
// a NUT file (no streams at all), a sound-only file (no video line).
MediaSummary mpeg4Clip(int width = 320, int height = 240, const std::string& bitsPerPixel = "0.274");
MediaSummary matroskaClip(int width = 320, int height = 240);
MediaSummary transportStreamClip();
MediaSummary nutClip();
MediaSummary soundClip();

struct PlanSource {
    std::string name; // in kPlanSources
    MediaSummary media;
};

// Sources by path, each answered with its row.
class SourceTable : public SummaryProbe {
  public:
    explicit SourceTable(std::vector<std::pair<std::string, MediaSummary>> rows) : m_rows(std::move(rows)) {}
    std::vector<MediaSummary> summaries(const std::vector<std::string>& paths) const override;

  private:
    std::vector<std::pair<std::string, MediaSummary>> m_rows;
};

struct InProcessPlan {
    std::string refusal; // the options' refusal, as ondrel-cli prints it
    RunRequest request;
    std::vector<PlannedFile> files;
    // Every pass's line, one a line, as the dry run prints them.
    std::string commands() const;
};

// ondrel-cli's options (Format, Quality, advanced options; no files) for
// these sources into kPlanVideos, planned as a dry run plans them. With
// "--join-videos" it is the join's first step that is planned.
InProcessPlan planInProcess(const std::vector<std::string>& options, const std::vector<PlanSource>& sources);
// One source.
InProcessPlan planInProcess(const std::vector<std::string>& options, const PlanSource& source);

// A test name for a Format, Quality and options case: letters, digits and _.
std::string caseName(std::size_t index, const std::string& format, const std::string& quality,
                     const std::vector<std::string>& options);

// The plan succeeded and its commands hold every text of `present` and none
// of `absent`.
::testing::AssertionResult planCarries(const InProcessPlan& plan, const std::vector<std::string>& present,
                                       const std::vector<std::string>& absent);

} // namespace ondrel::test
