// The engine self-check: one short generated clip converted into every
// Format at both Qualities with the installed engine, reported as a table.
// Also the refusal shown when a conversion needs an encoder the engine lacks.
#pragma once

#include "external/engine_identity.h"
#include "platform/platform.h"
#include "process/shell_runner.h"
#include "settings/conversion_settings.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ondrel {

struct EngineCheckRow {
    std::string format;
    std::string quality;
    bool ok = false;
    // The engine lacks what the Format needs, so Ondrel does not offer it:
    // no conversion was tried, and the row is no failure.
    bool notOffered = false;
    std::string result; // "ok", "not offered: " and the reason, or the engine's own words about the failure
    double seconds = 0;
};

struct EngineCheckReport {
    std::string engine;  // what the engine says it is
    std::string problem; // set when the check could not run at all
    std::vector<EngineCheckRow> rows;

    int passed() const;
    int notOffered() const;
    // Every Format the engine can offer converted.
    bool allPassed() const { return problem.empty() && passed() + notOffered() == static_cast<int>(rows.size()); }
    // Format, Quality, seconds and result in aligned columns, then a summary.
    std::string table() const;
    static std::string header();
    static std::string line(const EngineCheckRow& row);
    std::string summary() const;
};

class EngineCheck {
  public:
    EngineCheck(std::string enginePath, std::string resourcesFolder, std::string workFolder);

    // Runs every row on the calling thread; onRow hears of each as it ends.
    // A stop ends the conversion under way and the check with it.
    EngineCheckReport run(const std::function<void(const EngineCheckRow&)>& onRow = {},
                          ChildControl* stop = nullptr) const;

    // The settings every row converts with besides its Format and Quality:
    // the options whose form differs between engines.
    static ConversionSettings rowSettings(const std::string& format, const std::string& quality);

  private:
    std::string m_enginePath;
    std::string m_resourcesFolder;
    std::string m_workFolder;
};

// The alert for settings whose conversion needs an encoder this engine lacks;
// nothing when every encoder is there.
std::optional<Alert> missingEncoderAlert(const ConversionSettings& settings, const EngineIdentity& engine);

} // namespace ondrel
