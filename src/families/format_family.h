// What each family of Formats gives the shared run loop: its presets and option
// reading, its per-file computations and its command templates.
#pragma once

#include "external/media_probe.h"
#include "families/run_types.h"
#include "process/command_fragments.h"
#include "settings/format_table.h"

#include <memory>
#include <string>
#include <vector>

namespace ondrel {

// One file as the run loop hands it to its family.
struct FileContext {
    const RunRequest& request;
    const MediaSummary& media; // the source, as the probe measured it
    CommandFragments& fragments;
    std::string source;    // plain path
    std::string output;    // plain path
    std::string held{};    // what a family keeps across the commands of one file
    std::string failure{}; // why afterOutput failed, in the product's words
    PictureMeasures measures{};
    PictureFilters filters{}; // the file's own, settled by its picture steps
    std::string workFolder{}; // the file's own folder: its log and pass statistics
    // Where afterOutput writes down what it makes beside the output before
    // that is whole, so that what a kill leaves is found at the next start.
    std::string madeRecord{};
};

enum class EnginePass { One, First, Second };

// The quoted values every engine template starts from.
struct CommandPaths {
    std::string engine, source, output, temp, passFolder;
    static CommandPaths of(const FileContext& ctx);
};

class FormatFamily {
  public:
    virtual ~FormatFamily() = default;

    // Preset fragments for the run's Format and Quality, then the advanced options.
    virtual void presetAndOptions(const RunRequest& request, CommandFragments& f) const = 0;

    // The list the run walks; most families walk the request's items.
    virtual std::vector<RunItem> itemsToWalk(const RunRequest& request) const { return request.items; }

    // Probes and fragment rewrites for one file, before its commands.
    virtual void perFile(FileContext& ctx) const = 0;

    // The engine command for one pass: the only pass, or the first or second of two.
    virtual std::string command(const FileContext& ctx, EnginePass pass) const = 0;
    virtual bool allowsTwoPass() const { return true; }

    // Restorations after the commands of one file: the audio bit rate that a
    // Matroska source doubled goes back for the next file.
    virtual void afterCommands(FileContext& ctx) const;
    // Work on a converted output (for example authoring a DVD folder); false
    // when that work failed.
    virtual bool afterOutput(FileContext&) const { return true; }
    virtual bool isAudioOnly() const { return false; }
};

std::unique_ptr<FormatFamily> makeFamily(FamilyKind kind);

} // namespace ondrel
