// The seven AVI and web Formats: AVI, Xvid, DivX, Win Media, Flash, Theora and
// WebM, in a plain layout whose codec fragments are whole options and a codec
// layout that names bare encoders.
#pragma once

#include "families/format_family.h"

namespace ondrel {

class AviFamily final : public FormatFamily {
  public:
    void presetAndOptions(const RunRequest& request, CommandFragments& f) const override;
    void perFile(FileContext& ctx) const override;
    std::string command(const FileContext& ctx, EnginePass pass) const override;

    // "Win Media" and "Flash" write their codec options whole, or not at all.
    static bool usesPlainLayout(std::string_view format);
};

} // namespace ondrel
