/*
 * Searches the absolute folders of PATH, in order, for an ffmpeg other than Ondrel's own, and
 * builds the prompt that can offer it. Without a found path the prompt only lacks the install
 * button.
 */
#include "app/system_engine.h"

#include "app/engine_installer.h"
#include "external/app_paths.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <unistd.h>

namespace ondrel {

std::optional<std::string> SystemEngine::find()
{
    const char* path = std::getenv("PATH");
    std::istringstream folders{path ? path : "/usr/local/bin:/usr/bin:/bin"};
    std::error_code error;
    const auto own = std::filesystem::weakly_canonical(AppPaths::enginePath(), error);
    for (std::string folder; std::getline(folders, folder, ':');) {
        if (folder.empty() || folder.front() != '/') continue; // a relative PATH entry depends on where we started
        const std::string candidate = folder + "/ffmpeg";
        if (access(candidate.c_str(), X_OK) != 0 || std::filesystem::is_directory(candidate, error)) continue;
        // Both paths have their symbolic links resolved, so a link on PATH that leads to Ondrel's
        // own engine is passed over as well.
        if (std::filesystem::weakly_canonical(candidate, error) == own) continue;
        return candidate;
    }
    return std::nullopt;
}

Alert SystemEngine::firstInstallationPrompt(const std::optional<std::string>& systemEngine)
{
    Alert prompt = EngineInstaller::conversionPanel();
    if (systemEngine) prompt.buttons.push_back("Install " + *systemEngine);
    prompt.buttons.push_back("Not Now");
    return prompt;
}

} // namespace ondrel
