// The ".ondr" settings document: 29 lines of ASCII, quality first, then format
// and the advanced options in record order. Documents are shared between
// people, so what one holds is checked line by line before it is applied.
#pragma once

#include "platform/platform.h"
#include "settings/conversion_settings.h"
#include "settings/settings_model.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ondrel {

inline constexpr std::string_view kSettingsExtension = "ondr";

// The document text of the settings (saveSettingsString).
std::string saveSettingsString(const ConversionSettings& settings);

struct LoadOutcome {
    bool applied = false;       // false: the model was left as it was
    std::vector<Field> refused; // the fields set to "Auto" instead
    std::optional<Alert> alert; // what to tell the user, if anything
};

// Applies a document to the model (loadSettings:). Labels and values change;
// check marks, presets and the Auto reset are left alone. A document with
// fewer than 29 lines or a byte outside ASCII applies nothing.
LoadOutcome loadSettings(SettingsModel& model, std::string_view text);

// The alert naming pop-up fields whose stored titles were refused.
Alert refusedTitlesAlert(const std::vector<Field>& fields);

} // namespace ondrel
