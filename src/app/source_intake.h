// Which paths of a drop, an open request or the Add Files panel become rows of
// the source list, and which single items stand for the engine or a settings
// document instead.
#pragma once

#include "app/source_list.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ondrel {

enum class IntakeSource {
    OpenedThroughApplication, // the desktop opened files with Ondrel
    Drop,                     // dropped on the list
    AddFilesPanel,            // chosen in the Add Files panel
};

struct IntakeResult {
    std::vector<std::string> added;              // new rows, in list order
    std::optional<std::string> engineFile;       // a single "ffmpeg" to install
    std::optional<std::string> settingsDocument; // a single ".ondr" to load
    std::optional<std::string> panelDirectory;   // where the Add Files panel opens next
};

class SourceIntake {
  public:
    // The 102 extensions a listed file may have, in the Add Files panel's order.
    static std::span<const std::string_view> acceptedExtensions();
    static bool hasAcceptedExtension(std::string_view path);

    // Takes the paths in the order given into the list; only full paths
    // count. The caller has checked that no conversion is running.
    static IntakeResult takeIn(SourceList& list, const std::vector<std::string>& paths, IntakeSource source);

    // "1 item", "3 items"; empty for none (the label is hidden then).
    static std::string itemCountText(std::size_t count);
};

} // namespace ondrel
