// The twelve device and container Formats: MP4 players, QuickTime, MPEG-4 and
// Matroska, in an H.264 layout and a layout for the other encoders.
#pragma once

#include "families/format_family.h"

namespace ondrel {

class DeviceFamily final : public FormatFamily {
  public:
    void presetAndOptions(const RunRequest& request, CommandFragments& f) const override;
    void perFile(FileContext& ctx) const override;
    std::string command(const FileContext& ctx, EnginePass pass) const override;

    // The fixed encoder setting of the H.264 layout.
    static const std::string& x264Settings();
};

} // namespace ondrel
