// The MPEG-1, MPEG-2, DVD-NTSC and DVD-PAL Formats, and the first step of
// every join, which turns each source into an NTSC DVD intermediate.
#pragma once

#include "families/format_family.h"

namespace ondrel {

class MpegFamily final : public FormatFamily {
  public:
    void presetAndOptions(const RunRequest& request, CommandFragments& f) const override;
    // A disc join walks the disc's title files instead of the listed volume.
    std::vector<RunItem> itemsToWalk(const RunRequest& request) const override;
    void perFile(FileContext& ctx) const override;
    std::string command(const FileContext& ctx, EnginePass pass) const override;
    // DVD authoring, when asked for, outside the first step of a join.
    bool afterOutput(FileContext& ctx) const override;
};

} // namespace ondrel
