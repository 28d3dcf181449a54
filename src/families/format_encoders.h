// Which encoders a conversion asks the engine for, and which of them the
// installed engine lacks. The encoders are read from the fragments the
// Format's own family writes, so the presets stay the one place that names a
// codec; only codecs an engine picks by itself (a DVD target, the ".flv" and
// ".aiff" containers without a codec option) are listed here.
#pragma once

#include "external/engine_identity.h"
#include "process/command_fragments.h"
#include "settings/conversion_settings.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ondrel {

// The encoders a run's fragments name, the engine's own choice for a DVD target
// or a container without a codec option included; empty for a copied stream
// and for the video of a sound-only Format.
struct NamedEncoders {
    std::string video;
    std::string audio;
};
NamedEncoders encodersNamedBy(const CommandFragments& f, bool audioOnly);

// The encoders a run with these settings uses, in command order; nothing when
// no family converts the Format in this build.
std::optional<std::vector<std::string>> requiredEncoders(const ConversionSettings& settings);

// The required encoders the engine does not list. Empty when all are there or
// when the Format has no family in this build.
std::vector<std::string> missingEncoders(const ConversionSettings& settings, const EngineIdentity& engine);

// One Format of the menu on this engine, at Auto options.
struct FormatAvailability {
    std::string format;
    bool built = true;                      // a family converts it in this build
    std::vector<std::string> missingNormal; // encoders it lacks at Normal
    std::vector<std::string> missingHigh;   // and at High

    // Offered when at least one Quality converts.
    bool offered() const { return built && (missingNormal.empty() || missingHigh.empty()); }
    // The menu's tool tip for a Format that cannot convert at every Quality;
    // empty when nothing is missing.
    std::string reason() const;
};

// Every Format in menu order.
std::vector<FormatAvailability> formatAvailability(const EngineIdentity& engine);

// "the encoder libtheora", "the encoders libx264 and libmp3lame".
std::string encoderNames(const std::vector<std::string>& encoders);

} // namespace ondrel
