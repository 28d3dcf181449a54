// Whether an output the engine reported as made is what its Format promises:
// the container, a picture of the promised codec where the source has one,
// sound where the source has it, and the length the trims ask for. An engine
// can exit 0 having written an empty file, a file of the wrong kind or one cut
// short; none of them counts as converted.
#pragma once

#include "external/media_probe.h"

#include <optional>
#include <string>
#include <vector>

namespace ondrel {

struct CommandFragments;

struct OutputPromise {
    std::string container; // the probe's name for it: "MPEG-4", "MPEG-PS", "Wave", ...
    bool dvdStream = false;
    bool needsVideo = false;
    // The codecs the picture may be, each by the probe's format name in lower
    // case ("vp9"); empty when any will do.
    std::vector<std::string> videoNames;
    std::string videoVersion; // "Version 1" or "Version 2" for MPEG video
    std::string videoShown;   // the promised picture in messages: "AVC", "the source's MPEG-4 Visual"
    std::string videoTag;     // the container's codec id the picture is given ("hvc1"); empty: any
    bool needsAudio = false;
    std::string audioName;    // the probe's name for the promised sound ("Opus"); empty: any
    std::string audioProfile; // and its profile where the name alone is not the codec ("Layer 3")
    // The lengths the source's streams and the trims ask for, 0 when unknown:
    // the picture's (or the whole file's when the output has neither kind
    // promised) and the sound's.
    double seconds = 0;
    double audioSeconds = 0;
    bool lengthAsked = false; // the command sets that length itself
};

// What the run's fragments promise for a file converted from this source.
OutputPromise promiseFor(const CommandFragments& f, bool audioOnly, const MediaSummary& source);

// What the check found of an output the engine reported as made.
struct OutputFinding {
    std::optional<std::string> fault; // why it falls short of the promise, in the product's words
    std::string note;                 // what the user should know of an output that keeps it
};

// With sourceEndedEarly the engine found the source's data ending before its
// index said: an output as short as that data holds all the source has.
OutputFinding outputFinding(const OutputPromise& promise, const MediaSummary& output, long long sizeBytes,
                            bool sourceEndedEarly);

// Why the output falls short of the promise; nothing when it keeps it.
std::optional<std::string> outputFault(const OutputPromise& promise, const MediaSummary& output, long long sizeBytes);

// Probes the file at path (one probe run) and compares it with the promise.
std::optional<std::string> checkOutput(const OutputPromise& promise, const MediaProbe& probe, const std::string& path);

} // namespace ondrel
