// Video bit rates aimed at a file size or derived from the source's density,
// and the doubled audio bit rate of Matroska sources.
#pragma once

#include "process/command_fragments.h"

#include <optional>
#include <string>

namespace ondrel {

// kbit/s for a target size in MB over a duration in ms; nothing when the
// duration is unknown, so the preset's bit rate stays.
std::optional<int> fileSizeBitRate(int sizeMegabytes, long long durationMs);

// kbit/s from bits per pixel and frame, the frame-rate fragment and the
// file's scale filter, between 250 and 35000; nothing without a
// bits-per-pixel value.
std::optional<int> densityBitRate(const std::optional<std::string>& bitsPerPixel, const std::string& rateFragment,
                                  const std::string& scale, int totalDimension, const std::string& formatName,
                                  const std::string& quality);

// For an .mkv source doubles aBitRate and returns the text to put back after
// the file; otherwise changes nothing and returns empty.
std::string audioBitRateAdjust(const std::string& sourcePath, CommandFragments& f);
void restoreAudioBitRate(const std::string& sourcePath, const std::string& held, CommandFragments& f);

bool hasExtensionIgnoringCase(const std::string& path, std::string_view extension);

} // namespace ondrel
