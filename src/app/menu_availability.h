// What the Format and Quality menus and the codec pop-ups can offer on the
// installed engine: a choice whose encoder the engine lacks is shown disabled
// with the reason, so nobody picks a conversion that Convert would refuse.
#pragma once

#include "external/engine_identity.h"
#include "families/format_encoders.h"
#include "settings/conversion_settings.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ondrel {

class MenuAvailability {
  public:
    // Without an engine that answers, everything is offered: the run then
    // keeps the commands as the templates give them.
    explicit MenuAvailability(std::optional<EngineIdentity> engine = std::nullopt);

    // The Format menu's item; nothing is missing when the Format is unknown.
    bool formatOffered(std::string_view format) const;
    // Its tool tip: empty when the Format converts at every Quality.
    std::string formatReason(std::string_view format) const;

    // Why a Quality of the settings' Format cannot convert at the Format's
    // own options; empty when it can.
    std::string qualityRefusal(const ConversionSettings& settings, std::string_view quality) const;

    // Why choosing this item of a codec pop-up would ask for an encoder the
    // engine lacks; empty when it would not. Other fields never are refused.
    std::string popUpItemRefusal(const ConversionSettings& settings, Field field, std::string_view title) const;

  private:
    const FormatAvailability* find(std::string_view format) const;

    std::optional<EngineIdentity> m_engine;
    std::vector<FormatAvailability> m_formats;
};

} // namespace ondrel
