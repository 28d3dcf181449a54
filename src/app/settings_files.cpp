#include "app/settings_files.h"

#include "external/app_paths.h"
#include "process/output_naming.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <fmt/format.h>
#include <random>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace ondrel {
namespace {

// A real document is well under a kilobyte; anything far larger is not one,
// and must not be read whole (a device file never ends).
constexpr std::size_t kLargestDocument = 64 * 1024;

// A temporary file in the document's folder, holding text, under a short
// name of its own: a name as long as the document's may pass the 255 bytes a
// name may have, and whatever stands at a name (a planted link) is never
// opened. Empty when it cannot be written.
std::string writeTemporaryBeside(const std::string& path, const std::string& text)
{
    const std::string folder = folderOf(path);
    static std::mt19937 random{std::random_device{}()};
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::string temporary = fmt::format("{}/.saving-{:08x}", folder, random());
        const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return {};
        }
        std::size_t written = 0;
        while (written < text.size()) {
            const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            written += static_cast<std::size_t>(n);
        }
        const bool complete = written == text.size() && fsync(fd) == 0;
        if (close(fd) == 0 && complete) return temporary;
        unlink(temporary.c_str());
        return {};
    }
    return {};
}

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
    const std::string temporary = writeTemporaryBeside(path, text);
    if (temporary.empty()) return false;
    std::error_code error;
    fs::rename(temporary, path, error);
    if (error) unlink(temporary.c_str());
    return !error;
}

} // namespace ondrel
