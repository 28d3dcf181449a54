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

// What is asked before a file dropped on the list or handed over by another
// program becomes the engine: its first button installs it when canInstall.
struct EngineOffer {
    Alert alert;
    bool canInstall = false;
};

class EngineInstaller {
  public:
    static bool isPresent();
    // Installs the program a path (or the link at it) leads to: moves the
    // user's own file into the support folder; links a system engine or a
    // file that must stay where it is when no other user can change it, and
    // copies it otherwise. The new engine replaces the old one in one rename.
    static InstallResult install(const std::string& path);
    // A file named "ffmpeg" that arrived as a single item is installed only
    // when it is a program and the user says yes to it by its path.
    static EngineOffer offerToInstall(const std::string& path);
    // Deletes an earlier engine, then says which prompt the launch shows.
    static EnginePrompt launchCheck(std::chrono::system_clock::time_point now = std::chrono::system_clock::now());
    static bool isOutdated(std::chrono::system_clock::time_point modified, std::chrono::system_clock::time_point now);

    static Alert conversionPanel();
    static Alert updatePanel();
    static std::string installationPage();
};

} // namespace ondrel
