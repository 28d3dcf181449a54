// What choosing each Format does to the advanced panel: the panel rules it
// runs and the items and controls it enables or disables after them, in order.
#pragma once

#include "settings/conversion_settings.h"

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace ondrel {

enum class PanelRule { ITunesDisableButtons, Mp3DisableButtons, MpegDisableButtons, FrameRateDisable };

// Either a panel rule, or the items of one pop-up switched on or off, or (with
// no titles) one whole control switched on or off.
struct PresetStep {
    std::optional<PanelRule> rule;
    Field field{};
    bool enabled = true;
    std::vector<std::string_view> titles;
};

struct FormatPreset {
    std::string_view format;
    std::vector<PresetStep> steps;
};

std::span<const FormatPreset> formatPresets();
const FormatPreset* formatPreset(std::string_view format);

} // namespace ondrel
