// The video Formats of today's codecs: AV1 (SVT-AV1) in MP4 and WebM, HEVC
// (x265) in MP4. Constant quality unless a file size or bit rate is asked for;
// one pass, since neither encoder gains from a second at constant quality.
#pragma once

#include "families/format_family.h"

namespace ondrel {

class ModernFamily final : public FormatFamily {
  public:
    void presetAndOptions(const RunRequest& request, CommandFragments& f) const override;
    void perFile(FileContext& ctx) const override;
    std::string command(const FileContext& ctx, EnginePass pass) const override;
    bool allowsTwoPass() const override { return false; }
};

} // namespace ondrel
