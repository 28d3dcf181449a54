/*
 * Keeps the destination of converted files and the folder the file panel opens in, both remembered
 * in the defaults. launch reads them once and replaces what cannot be used with the videos folder;
 * after that the choose and set methods update the member and the stored value together. The
 * destination is either a path or the word SAME under the same key, with m_sameFolder telling
 * which applies.
 */
#include "app/output_folder.h"

#include "external/app_paths.h"
#include "process/output_naming.h"

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace ondrel {
namespace {

constexpr const char* kOutputKey = "OutputDirectory";
constexpr const char* kPanelKey = "PanelDirectory";
// Does not start with a slash, so it cannot be mistaken for a stored full path.
constexpr const char* kSame = "SAME";

// Making a file in a folder takes both write and search permission. This does not tell a folder
// from a file, so chooseDestinationFolder asks stat first.
bool isWritableFolder(const std::string& path)
{
    return access(path.c_str(), W_OK | X_OK) == 0;
}

// A folder is a full path: anything else would be read against whatever the
// working folder happens to be, or by the engine as an address ("http://...").
bool isFullPath(const std::string& path)
{
    return path.starts_with('/');
}

} // namespace

std::optional<Alert> OutputFolder::launch()
{
    std::optional<Alert> notice;
    const std::string stored = m_defaults.string(kOutputKey);
    if (stored == kSame) {
        // m_outputDirectory stays unset here, so outputDirectory answers with the videos folder.
        m_sameFolder = true;
    } else if (isFullPath(stored) && pathExists(stored)) {
        m_outputDirectory = stored;
    } else {
        m_outputDirectory = AppPaths::videosFolder() + "/";
        m_defaults.setString(kOutputKey, *m_outputDirectory);
        // A full path that is gone is replaced silently, and so is an unset value; only something
        // like "videos/out" brings the notice.
        if (!stored.empty() && !isFullPath(stored))
            notice = Alert{"Destination Folder changed...",
                           "The remembered destination folder \"" + stored +
                               "\" is not a full path, so converted files go to " + *m_outputDirectory + " instead.",
                           {"OK"}};
    }
    m_panelDirectory = m_defaults.string(kPanelKey);
    if (!isFullPath(m_panelDirectory) || !pathExists(m_panelDirectory)) setPanelDirectory(AppPaths::videosFolder());
    return notice;
}

std::string OutputFolder::outputDirectory() const
{
    if (!m_outputDirectory) return AppPaths::videosFolder();
    std::string folder = *m_outputDirectory;
    // "/home/v//" becomes "/home/v", while the root folder keeps its single slash.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

std::optional<std::string> OutputFolder::makeFolder(const std::string& path)
{
    std::error_code error;
    std::filesystem::create_directories(path, error);
    // A folder that already exists is no error, so the call can be repeated; nullopt means
    // success.
    if (!error) return std::nullopt;
    return "The folder " + path + " cannot be made: " + error.message() + ".";
}

std::optional<Alert> OutputFolder::chooseDestinationFolder(const std::string& path)
{
    m_sameFolder = false;
    struct stat info {};
    // A missing path fails stat and passes this test, then is refused by the access check below.
    if (stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) {
        if (!m_outputDirectory) m_defaults.setString(kOutputKey, outputDirectory() + "/");
        return Alert{"Cannot choose folder...", path + " is not a folder.", {"OK"}};
    }
    if (!isFullPath(path) || !isWritableFolder(path)) {
        if (!m_outputDirectory) m_defaults.setString(kOutputKey, outputDirectory() + "/");
        return Alert{
            "Cannot choose folder...", "You cannot save to this folder, please check your permissions.", {"OK"}};
    }
    m_outputDirectory = path;
    m_defaults.setString(kOutputKey, path);
    return std::nullopt;
}

void OutputFolder::chooseSameFolder()
{
    if (m_sameFolder) return;
    m_sameFolder = true;
    m_defaults.setString(kOutputKey, kSame);
}

std::string OutputFolder::toolTip() const
{
    if (m_sameFolder) return "Destination Folder: Same Folder as Source";
    std::string folder = m_outputDirectory.value_or(outputDirectory());
    // The stored path may or may not end in a slash; the tip shows one either way.
    if (folder.empty() || folder.back() != '/') folder += '/';
    return "Destination Folder: " + folder;
}

std::string OutputFolder::panelDirectory()
{
    // Checked at each call, since the folder can vanish after launch and setPanelDirectory stores
    // its path unchecked.
    if (!isFullPath(m_panelDirectory) || !pathExists(m_panelDirectory)) setPanelDirectory(AppPaths::videosFolder());
    return m_panelDirectory;
}

void OutputFolder::setPanelDirectory(const std::string& path)
{
    m_panelDirectory = path;
    m_defaults.setString(kPanelKey, path);
}

} // namespace ondrel
