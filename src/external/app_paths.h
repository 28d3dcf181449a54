// Where Ondrel's folders are on a Linux desktop: the support folder with the
// engine, the resources and helpers folders beside the executable, the private temporary
// folder, and the user's videos and download folders.
#pragma once

#include <optional>
#include <string>

namespace ondrel {

struct TempFolderResult {
    std::optional<std::string> path;
    std::string reason; // why there is none, in the product's words
};

class AppPaths {
  public:
    static std::string homeFolder();
    // $XDG_DATA_HOME/Ondrel, default ~/.local/share/Ondrel.
    static std::string supportFolder();
    // $XDG_STATE_HOME/Ondrel, default ~/.local/state/Ondrel: the journal of jobs.
    static std::string stateFolder();
    // $XDG_CACHE_HOME/Ondrel, default ~/.cache/Ondrel: what can be asked again.
    static std::string cacheFolder();
    static std::string enginePath();        // <support>/ffmpeg
    static std::string earlierEnginePath(); // <support>/mencoder
    // $ONDREL_RESOURCES, else share/ondrel beside the executable's bin folder.
    static std::string resourcesFolder();
    // The programs only Ondrel starts: libexec/ondrel beside the executable's
    // bin folder, in an installation as in the build tree.
    static std::string helpersFolder();
    // A folder of our own closed to everyone else, never /tmp itself:
    // $XDG_RUNTIME_DIR/ondrel when the session folder is ours with mode 0700,
    // else $TMPDIR/ondrel-<uid>. A folder found at that name that is a link,
    // someone else's or open to others is left alone and a fresh one made
    // beside it, the same one for the rest of the process.
    static TempFolderResult privateTempFolder();
    static std::string videosFolder();
    static std::string downloadsFolder();
    static std::string executablePath();
};

// The directory named NAME in ~/.config/user-dirs.dirs, expanded; empty when
// not set.
std::string xdgUserDir(const std::string& name);

} // namespace ondrel
