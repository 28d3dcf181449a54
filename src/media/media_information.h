// The information panel's values: one run of the media probe with our output
// template, and the rewrites that put its values in the panel's forms.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace ondrel {

struct MediaInformation {
    std::string containerFormat;
    std::string containerLength;
    std::string containerBitRate;
    std::string containerSize;
    std::string videoCodec;
    std::string videoBitRate;
    std::string videoAspectRatio;
    std::string videoFrameRate;
    std::string videoResolution;
    std::string videoRotation;      // "rotated 90°"; empty for an upright picture
    std::string videoDisplayedSize; // the picture as players show it: rotated, pixels made square
    std::string bitsPerPixel;
    std::string audioCodec;
    std::string audioSampleRate;
    std::string audioChannels;
    std::string audioBitRate;
    std::string subtitleStreams; // every subtitle stream's format and language: "UTF-8 (English), PGS"
    // Why the file was not probed at all (it is no media file); empty otherwise.
    std::string refusal;

    bool isEmpty() const;
    bool operator==(const MediaInformation&) const = default;
};

// One row of the panel: its section, its label and the field it shows.
struct InformationRow {
    std::string_view section; // "Container", "Video", "Audio" or "Subtitles"
    std::string_view label;
    std::string MediaInformation::*field;
};
const std::array<InformationRow, 17>& informationRows();

// Whether any row of the section has a value: a sound file shows no Video.
bool sectionHasValues(const MediaInformation& info, std::string_view section);

// The probe's output with our template, entry by entry. Of several streams of
// a kind the first is shown, as players choose it; every subtitle stream is
// listed.
MediaInformation parseMediaInformation(std::string_view probeOutput);

// Each rewrite of one entry's value, by its entry number.
std::string containerLengthShown(std::string value);
// Every bit rate, the container's, the picture's and the sound's: "1536 Kbps".
std::string bitRateShown(std::string value);
std::string sizeShown(std::string value);
std::string videoCodecShown(const std::string& value);
// The sound's format with its profile ("ADPCM|U-Law"): the few whose format
// alone misnames them by their common names.
std::string audioCodecShown(const std::string& value);
std::string frameRateShown(std::string value);

// The query's command line: the probe and "format.txt" from the resources
// folder, every path quoted for /bin/sh; a name that is not UTF-8 reaches the
// probe as its standard input.
std::string informationCommand(const std::string& resourcesFolder, const std::string& sourcePath);

// Runs the query (infoRun). A missing probe or template, or a file the probe
// cannot read, gives empty fields; a source that may not be opened gives only
// the refusal.
MediaInformation infoRun(const std::string& resourcesFolder, const std::string& sourcePath);

} // namespace ondrel
