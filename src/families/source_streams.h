// Which of a source's streams each file's output takes, in what form, and
// what an output cannot take: per-file parts of the commands that depend on
// what the probe found in the source rather than on the run's options.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ondrel {

struct FileContext;

// The source is sound with a picture attached (cover art), which the engine
// would otherwise take as the video.
bool isSoundWithCover(const FileContext& ctx);

// The run's map options for this file, and for a sound file with a cover
// going into a video Format, the option that leaves the cover out.
std::string streamMap(const FileContext& ctx);

// In a sound Format's command: "-vn " drops the picture; a Format whose files
// hold a cover (MP3, M4A, FLAC) copies a sound file's cover instead.
std::string pictureOption(const FileContext& ctx);

// The formats (as the probe names them) of the subtitle streams the file's
// command takes from the source: every one with All Streams, else the first.
std::vector<std::string> subtitlesTaken(const FileContext& ctx);

// Input options the source needs before "-i": an AVI's copied video has
// timestamps only where the engine makes them.
std::string inputOptions(const FileContext& ctx);

// The audio filter option of the file's command: the run's (volume,
// loudness) with a channel layout Opus accepts put first where the source's
// layout is one it refuses.
std::string audioFilterOption(const FileContext& ctx);

// Why the file cannot be converted into the run's Format as asked, in the
// product's words; nothing when it can.
std::optional<std::string> outputRefusal(const FileContext& ctx, bool audioOnly);

} // namespace ondrel
