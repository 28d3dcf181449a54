// The settings as the user defaults remember them between runs: one key per
// field, written at every quit and put back at start when the user asks for it.
#pragma once

#include "platform/platform.h"
#include "settings/conversion_settings.h"
#include "settings/settings_model.h"

#include <string>
#include <vector>

namespace ondrel {

class RememberedSettings {
  public:
    static void write(const ConversionSettings& settings, Defaults& defaults);
    // Puts the remembered values into the model without running any preset;
    // a quality remembered as "Advanced" comes back as "Normal". Returns the
    // pop-up fields whose remembered titles were refused (left at "Auto").
    static std::vector<Field> restore(SettingsModel& model, const Defaults& defaults);
    // Only the remembered Format and Quality, chosen as from their menus (so
    // the Format's rules apply); what is no longer offered stays unchosen.
    static void restoreFormatAndQuality(SettingsModel& model, const Defaults& defaults);
};

} // namespace ondrel
