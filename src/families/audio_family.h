// The seven audio-only Formats: AAC, ALAC, MP3, WAV, AIFF, WMA and AC3. The
// picture is dropped; one command per file, no picture steps, no two passes.
#pragma once

#include "families/format_family.h"

namespace ondrel {

class AudioFamily final : public FormatFamily {
  public:
    void presetAndOptions(const RunRequest& request, CommandFragments& f) const override;
    void perFile(FileContext& ctx) const override;
    std::string command(const FileContext& ctx, EnginePass pass) const override;
    // Never asked for: the family converts in one pass.
    bool allowsTwoPass() const override { return false; }
    bool isAudioOnly() const override { return true; }
};

} // namespace ondrel
