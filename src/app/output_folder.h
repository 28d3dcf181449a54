// Where converted files go: one chosen folder, or beside each source.
#pragma once

#include "platform/platform.h"

#include <optional>
#include <string>

namespace ondrel {

class OutputFolder {
  public:
    explicit OutputFolder(Defaults& defaults) : m_defaults(defaults) {}

    // Reads the remembered choice; a folder that is gone becomes the videos
    // folder. So does one that is not a full path, with the notice to show.
    std::optional<Alert> launch();

    // The chosen folder, or the videos folder when none is chosen.
    std::string outputDirectory() const;
    // Makes a missing folder and the folders above it; why it cannot be made,
    // naming the folder and the system's reason, when it cannot.
    static std::optional<std::string> makeFolder(const std::string& path);

    // Accepts only a writable folder given by its full path; otherwise returns the alert to show and
    // keeps the previous folder. Choosing a folder leaves Same Folder as Source.
    std::optional<Alert> chooseDestinationFolder(const std::string& path);
    void chooseSameFolder();
    bool sameFolder() const { return m_sameFolder; }
    std::string toolTip() const;

    std::string panelDirectory();
    void setPanelDirectory(const std::string& path);

  private:
    Defaults& m_defaults;
    std::optional<std::string> m_outputDirectory;
    std::string m_panelDirectory;
    bool m_sameFolder = false;
};

} // namespace ondrel
