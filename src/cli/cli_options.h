// The terminal front-end's arguments: the Format, Quality, destination and
// every field of the settings record, each checked where it enters.
#pragma once

#include "settings/conversion_settings.h"

#include <CLI/CLI.hpp>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ondrel::cli {

struct CliOptions {
    std::vector<std::string> files;
    std::optional<std::string> outputFolder;
    bool sameFolder = false;
    bool dryRun = false;
    std::optional<std::string> installEngine;
    // Field name to the text given for it, for the fields given at all.
    std::map<std::string, std::string> texts;
    std::map<std::string, bool> flags;
};

// "videoBitRate" -> "video-bit-rate".
std::string kebabCase(std::string_view camel);

// Declares every option on app; their values land in options.
void addOptions(CLI::App& app, CliOptions& options);

// Writes the given values into the settings: pop-up titles as they are,
// text fields through their formatters, flags on.
void applyOptions(const CliOptions& options, ConversionSettings& settings);

} // namespace ondrel::cli
