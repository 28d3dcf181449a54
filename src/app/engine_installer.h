// Puts the conversion engine into the support folder and tells when it is
// missing or old.
#pragma once

#include "platform/platform.h"

#include <chrono>
#include <string>

namespace ondrel {

struct InstallResult {
    bool installed = false;
    bool linked = false; // a system engine is linked, not moved
    Alert alert;         // what the user is told
    std::string engine;  // what the installed engine says it is; empty when it does not answer
};

enum class EnginePrompt { None, FirstInstallation, Update };

class EngineInstaller {
  public:
    static bool isPresent();
    // Moves the file into the support folder, or links it when it belongs to
    // the system and must stay where it is.
    static InstallResult install(const std::string& path);
    // Deletes an earlier engine, then says which prompt the launch shows.
    static EnginePrompt launchCheck(std::chrono::system_clock::time_point now = std::chrono::system_clock::now());
    static bool isOutdated(std::chrono::system_clock::time_point modified, std::chrono::system_clock::time_point now);

    static Alert conversionPanel();
    static Alert updatePanel();
    static std::string installationPage();
};

} // namespace ondrel
