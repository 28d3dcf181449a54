// What the installed conversion engine is and what it can do: its version
// line, its libavcodec generation, its encoders and whether it still knows
// the old audio options the command templates were written with. Engines
// from 2018 to today differ in exactly these, so the run asks here instead of
// guessing from a version number.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace ondrel {

// The version of an engine as its first "-version" line gives it.
struct EngineVersion {
    std::string text;         // "7.1.5", "5.1.9-0+deb12u1", "N-47683-g0e8eb07980-static"
    std::optional<int> major; // release numbers, when the text carries them
    std::optional<int> minor;
    std::optional<int> patch;
    bool gitBuild = false; // built from the source tree rather than a release
};

struct EngineIdentity {
    std::string versionLine; // the first line of "-version", as printed
    EngineVersion version;
    int libavcodecMajor = 0; // 0 when the engine did not say
    std::set<std::string, std::less<>> encoders;
    bool hasVolumeOption = false;    // "-vol"
    bool hasAudioSyncOption = false; // "-async"

    bool hasEncoder(std::string_view name) const { return encoders.contains(name); }
    // "7.1.5 (libavcodec 61)", for tables and messages.
    std::string summary() const;
};

// "ffmpeg version 7.1.5 Copyright ..." -> {7, 1, 5}.
EngineVersion parseVersionLine(std::string_view firstLine);
// The major number of the "libavcodec  59. 37.100 / ..." line; 0 when absent.
int parseLibavcodecMajor(std::string_view versionOutput);
// The encoder names of "-encoders" output (after its "------" rule).
std::set<std::string, std::less<>> parseEncoderList(std::string_view encodersOutput);
// Whether "-h long" output lists the option (the line starts with it).
bool optionListHas(std::string_view helpOutput, std::string_view option);

// Builds an identity from the three outputs; nothing when the version output
// does not come from an engine at all.
std::optional<EngineIdentity> identityFromOutputs(std::string_view versionOutput, std::string_view encodersOutput,
                                                  std::string_view helpOutput);

class EngineIdentityCache {
  public:
    // The identity of the engine at enginePath. Asked once per engine file:
    // the answer is kept, in memory and in the cache folder, for the file's
    // device, inode, size and modification time, so replacing or updating the
    // engine is noticed and no later question or process runs the engine
    // again. Nothing when the file is missing or does not answer like an
    // engine. Safe from any thread.
    static std::optional<EngineIdentity> of(const std::string& enginePath);
};

} // namespace ondrel
