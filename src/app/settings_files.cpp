#include "app/settings_files.h"

#include "external/app_paths.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace ondrel {
namespace {

// A real document is well under a kilobyte; anything far larger is not one,
// and must not be read whole (a device file never ends).
constexpr std::size_t kLargestDocument = 64 * 1024;

} // namespace

namespace fs = std::filesystem;

std::string SettingsFiles::folder()
{
    return AppPaths::supportFolder() + "/Ondrel Settings";
}

bool SettingsFiles::ensureFolder()
{
    std::error_code error;
    fs::create_directories(folder(), error);
    return fs::is_directory(folder(), error);
}

DocumentRead SettingsFiles::read(const std::string& path)
{
    DocumentRead result;
    std::error_code error;
    if (!fs::is_regular_file(path, error)) {
        result.reason = "The settings document " + path + " cannot be read.";
        return result;
    }
    std::ifstream in{path, std::ios::binary};
    std::string text(kLargestDocument + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad()) {
        result.reason = "The settings document " + path + " cannot be read.";
        return result;
    }
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > kLargestDocument) {
        result.reason = "The file " + path + " is too large to be a settings document.";
        return result;
    }
    result.text = std::move(text);
    return result;
}

bool SettingsFiles::write(const std::string& path, const std::string& text)
{
    if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        return false;
    const std::string temporary = path + ".saving-" + std::to_string(getpid());
    {
        std::ofstream out{temporary, std::ios::binary | std::ios::trunc};
        out << text;
        out.flush();
        if (!out) {
            std::remove(temporary.c_str());
            return false;
        }
    }
    std::error_code error;
    fs::rename(temporary, path, error);
    if (error) std::remove(temporary.c_str());
    return !error;
}

} // namespace ondrel
