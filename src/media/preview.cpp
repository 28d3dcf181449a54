#include "media/preview.h"

#include "external/app_paths.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace ondrel {

bool isPreviewFile(std::string_view path)
{
    return fs::path{path}.stem() == kPreviewName;
}

bool deletePreviewFile(const std::string& tempFolder, bool remove)
{
    std::error_code error;
    // Links to folders are not followed, so the walk never leaves the folder.
    fs::recursive_directory_iterator it{tempFolder, fs::directory_options::skip_permission_denied, error};
    const fs::recursive_directory_iterator end;
    for (; !error && it != end; it.increment(error)) {
        if (!isPreviewFile(it->path().string())) continue;
        std::error_code typeError;
        if (it->is_directory(typeError) && !it->is_symlink(typeError)) continue;
        if (!remove) return true;
        std::error_code ignored;
        fs::remove(it->path(), ignored);
    }
    return false;
}

bool deletePreviewFile(bool remove)
{
    const TempFolderResult temp = AppPaths::privateTempFolder();
    return temp.path ? deletePreviewFile(*temp.path, remove) : false;
}

} // namespace ondrel
