// Settings documents on disk: the "Ondrel Settings" folder in the support
// folder, reading a document and writing one in place of the old atomically.
#pragma once

#include <optional>
#include <string>

namespace ondrel {

struct DocumentRead {
    std::optional<std::string> text;
    std::string reason; // why there is none, in the product's words
};

class SettingsFiles {
  public:
    static std::string folder();
    // Makes the folder with any missing parents; false when it cannot be made.
    static bool ensureFolder();
    static DocumentRead read(const std::string& path);
    // Writes through a temporary file beside the target, so an old document
    // is never left half overwritten. False when the text is not ASCII or the
    // file cannot be written.
    static bool write(const std::string& path, const std::string& text);
};

} // namespace ondrel
