// The terminal front-end's arguments: the Format, Quality, destination and
// every field of the settings record, each checked where it enters.
#pragma once

#include "settings/conversion_settings.h"
#include "settings/settings_model.h"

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
    bool checkEngine = false;
    std::optional<std::string> installEngine;
    std::optional<std::string> infoFile;
    std::optional<std::string> previewFile;
    std::optional<std::string> settingsDocument; // start from this ".ondr" document
    std::optional<std::string> saveSettings;     // write the resulting settings here
    std::optional<int> jobs;                     // files converted at once; unset: 1, or a resumed job's own
    bool listQueue = false;
    bool resume = false;  // --resume was given, with or without an id
    std::string resumeId; // empty: every interrupted job
    bool clearQueue = false;
    std::string progress = "bar";      // "bar" or "json"
    std::optional<int> stallTimeout{}; // seconds without progress that fail a file
    // --cluster slurm and its settings; unset ones take their defaults.
    std::optional<std::string> cluster;
    std::optional<std::string> partition;
    std::optional<int> cpusPerFile;
    std::optional<std::string> sbatchOptions;
    std::optional<std::string> clusterFolder;
    // The hidden mode a cluster's node runs: a job folder and a file's index.
    std::vector<std::string> executePlannedFile;
    // The text given for each field given at all.
    std::map<Field, std::string> texts;
    std::map<Field, bool> flags;
    // The hidden --completions: print what the shell's completion offers.
    bool printCompletions = false;
    // The titles an option accepts, by its name ("--format"), for the completion.
    std::map<std::string, std::vector<std::string>> choices;
};

// Declares every option on app; their values land in options.
void addOptions(CLI::App& app, CliOptions& options);

// What the shell's completion offers, a line per option, its fields split by
// tabs: the option's name, what follows it ("flag", "file", "folder",
// "choice" or "value"), and for a choice each title it accepts.
std::string completionTable(const CLI::App& app, const CliOptions& options);

// Chooses the given Format and Quality with the window's own actions, then
// sets the other given values through the panel, so what the Format does not
// offer is refused as the window would refuse it. Returns the refusal, if any.
std::optional<std::string> applyOptions(const CliOptions& options, SettingsModel& panel);

} // namespace ondrel::cli
