// An engine the distribution already installed, which the first-installation
// prompt offers so that a new user is one click from converting.
#pragma once

#include "platform/platform.h"

#include <optional>
#include <string>

namespace ondrel {

class SystemEngine {
  public:
    // The first executable "ffmpeg" on PATH that is not Ondrel's own engine.
    static std::optional<std::string> find();
    // The first-installation prompt; with a system engine it gets a second
    // button, "Install <path>", after "Continue", and always a last one, "Not
    // Now", which is what dismissing the prompt means: neither the
    // installation nor the page explaining it.
    static Alert firstInstallationPrompt(const std::optional<std::string>& systemEngine);
    static constexpr int kContinueButton = 0;
    static constexpr int kUseSystemEngineButton = 1;
};

} // namespace ondrel
