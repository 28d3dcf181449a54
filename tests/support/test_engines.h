// The engines the tests convert with: Debian's own, three newer releases kept
// beside the project, and a 2018 static build from the npm registry, which
// scripts/setup.sh installs into the user's cache folder.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ondrel::test {

struct TestEngine {
    std::string name; // usable in a test name: "debian_5_1"
    std::string path;
    int libavcodecMajor = 0;
    bool hasOldAudioOptions = false; // still takes "-vol" and "-async"

    bool present() const;
};

const std::vector<TestEngine>& testEngines();

// An engine script that wraps the Debian engine and leaves libtheora out of
// its encoder list.
std::string engineWithoutTheora();

// A one-second clip with stereo sound, so that no Format's channel count
// changes its loudness.
std::string makeStereoClip(const std::string& path);

// The mean volume of the file's sound in dB, measured by the engine's
// volumedetect filter; nothing when it could not be measured.
std::optional<double> meanVolume(const std::string& path);

// A clip of a 440 Hz stereo tone at this amplitude (1 is full scale), with a
// small picture unless it is sound only.
std::string makeToneClip(const std::string& path, double amplitude, double seconds, bool withPicture);

// The file's integrated loudness in LUFS, measured by the engine's ebur128
// filter; nothing when it could not be measured.
std::optional<double> integratedLoudness(const std::string& path);

} // namespace ondrel::test
