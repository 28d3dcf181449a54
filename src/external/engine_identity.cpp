#include "external/engine_identity.h"

#include "external/app_paths.h"
#include "process/command_template.h"
#include "process/shell_runner.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <future>
#include <map>
#include <mutex>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace ondrel {
namespace {

bool isDigit(char c)
{
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

// Reads a run of digits at pos; nothing when there is none or it is absurd.
std::optional<int> digitsAt(std::string_view text, std::size_t& pos)
{
    const std::size_t start = pos;
    long value = 0;
    while (pos < text.size() && isDigit(text[pos]) && pos - start < 6)
        value = value * 10 + (text[pos++] - '0');
    if (pos == start || (pos < text.size() && isDigit(text[pos]))) return std::nullopt;
    return static_cast<int>(value);
}

std::string_view firstLineOf(std::string_view text)
{
    const auto end = text.find_first_of("\r\n");
    return text.substr(0, end);
}

template <typename Fn> void forEachLine(std::string_view text, Fn&& fn)
{
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto end = text.find('\n', pos);
        std::string_view line = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        fn(line);
        if (end == std::string_view::npos) break;
        pos = end + 1;
    }
}

std::string runForOutput(const std::string& enginePath, std::string_view arguments)
{
    // The engine's own chatter on standard error is of no use here.
    const std::string command = shellWord(enginePath) + " " + std::string{arguments} + " 2>/dev/null";
    ShellOptions options;
    options.timeLimit = kQueryTimeLimit;
    return ShellRunner::run(command, options).output;
}

struct FileKey {
    std::string resolvedPath;
    unsigned long long device = 0;
    unsigned long long inode = 0;
    long long size = 0;
    long long mtimeSeconds = 0;
    long long mtimeNanoseconds = 0;

    bool operator==(const FileKey&) const = default;
    // The file's identity and modification time, as the stored answer keeps them.
    std::string stamp() const
    {
        return fmt::format("{} {} {} {} {}", device, inode, size, mtimeSeconds, mtimeNanoseconds);
    }
};

std::optional<FileKey> keyOf(const std::string& enginePath)
{
    char resolved[PATH_MAX];
    if (!realpath(enginePath.c_str(), resolved)) return std::nullopt;
    struct stat info {};
    if (stat(resolved, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return FileKey{resolved,
                   static_cast<unsigned long long>(info.st_dev),
                   static_cast<unsigned long long>(info.st_ino),
                   static_cast<long long>(info.st_size),
                   static_cast<long long>(info.st_mtim.tv_sec),
                   static_cast<long long>(info.st_mtim.tv_nsec)};
}

// What the engine said about itself is kept in the cache folder, one small
// document per engine file, so that a new process need not ask it again. The
// document names the file's device, inode, size and modification time: when
// any of them differs the engine is asked afresh.
constexpr std::string_view kStoredHeader = "Ondrel engine identity 1";
constexpr std::size_t kLargestStored = 256 * 1024;

std::string storedPath(const FileKey& key)
{
    return AppPaths::cacheFolder() + fmt::format("/engines/{:x}-{:x}", key.device, key.inode);
}

std::string storedText(const FileKey& key, const EngineIdentity& identity)
{
    std::string text = fmt::format("{}\nfile {}\nversion {}\nlibavcodec {}\nvolume {}\naudioSync {}\nencoders",
                                   kStoredHeader, key.stamp(), identity.versionLine, identity.libavcodecMajor,
                                   identity.hasVolumeOption ? 1 : 0, identity.hasAudioSyncOption ? 1 : 0);
    for (const auto& encoder : identity.encoders)
        text += " " + encoder;
    return text + "\n";
}

// The identity a stored document holds for this very file; nothing when it
// is missing, for another file or version of it, or not one of ours.
std::optional<EngineIdentity> readStored(const FileKey& key)
{
    std::ifstream in{storedPath(key), std::ios::binary};
    if (!in) return std::nullopt;
    std::string text(kLargestStored + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > kLargestStored) return std::nullopt;

    std::map<std::string, std::string, std::less<>> values;
    bool first = true;
    bool headerSeen = false;
    forEachLine(text, [&](std::string_view line) {
        if (first) {
            headerSeen = line == kStoredHeader;
            first = false;
            return;
        }
        const auto blank = line.find(' ');
        if (blank == std::string_view::npos) return;
        values.emplace(std::string{line.substr(0, blank)}, std::string{line.substr(blank + 1)});
    });
    if (!headerSeen || values["file"] != key.stamp()) return std::nullopt;
    for (const char* name : {"version", "libavcodec", "volume", "audioSync", "encoders"})
        if (!values.contains(name)) return std::nullopt;
    const std::string& volume = values["volume"];
    const std::string& audioSync = values["audioSync"];
    if ((volume != "0" && volume != "1") || (audioSync != "0" && audioSync != "1")) return std::nullopt;
    std::size_t pos = 0;
    const auto libavcodec = digitsAt(values["libavcodec"], pos);
    if (!libavcodec || pos != values["libavcodec"].size()) return std::nullopt;

    EngineIdentity identity;
    identity.versionLine = values["version"];
    identity.version = parseVersionLine(identity.versionLine);
    identity.libavcodecMajor = *libavcodec;
    identity.hasVolumeOption = volume == "1";
    identity.hasAudioSyncOption = audioSync == "1";
    std::istringstream encoders{values["encoders"]};
    for (std::string name; encoders >> name;)
        identity.encoders.insert(name);
    return identity;
}

// Written beside its place and renamed into it, so that a process reading at
// the same moment sees the old document or the new one, never half of one.
// A cache that cannot be written only costs the next process its questions.
void store(const FileKey& key, const EngineIdentity& identity)
{
    const std::string path = storedPath(key);
    std::error_code error;
    std::filesystem::create_directories(path.substr(0, path.find_last_of('/')), error);
    if (error) return;
    const std::string temporary = path + ".writing-" + std::to_string(getpid());
    {
        std::ofstream out{temporary, std::ios::binary | std::ios::trunc};
        out << storedText(key, identity);
        out.flush();
        if (!out) {
            std::remove(temporary.c_str());
            return;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) std::remove(temporary.c_str());
}

struct CacheEntry {
    FileKey key;
    std::optional<EngineIdentity> identity;
};

std::mutex& cacheLock()
{
    static std::mutex lock;
    return lock;
}

std::map<std::string, CacheEntry>& cache()
{
    static std::map<std::string, CacheEntry> entries;
    return entries;
}

} // namespace

std::string EngineIdentity::summary() const
{
    std::string text = version.text.empty() ? std::string{"unknown version"} : version.text;
    if (libavcodecMajor > 0) text += fmt::format(" (libavcodec {})", libavcodecMajor);
    return text;
}

EngineVersion parseVersionLine(std::string_view firstLine)
{
    EngineVersion version;
    constexpr std::string_view kKey = "version ";
    const auto at = firstLine.find(kKey);
    if (at == std::string_view::npos) return version;
    std::string_view rest = firstLine.substr(at + kKey.size());
    while (!rest.empty() && isBlank(rest.front()))
        rest.remove_prefix(1);
    const auto end = rest.find_first_of(" \t\r\n");
    const std::string_view text = rest.substr(0, end);
    version.text = std::string{text};
    if (text.empty()) return version;

    // Builds from the source tree: "N-47683-g0e8eb07980-static" (main line),
    // "git-2024-01-02-…" (dated snapshots), "n7.1.1-3-g…" (a release branch).
    std::size_t pos = 0;
    if (text.starts_with("N-") || text.starts_with("git")) {
        version.gitBuild = true;
        return version;
    }
    if (text.front() == 'n' && text.size() > 1 && isDigit(text[1])) {
        version.gitBuild = true;
        pos = 1;
    }
    const auto major = digitsAt(text, pos);
    if (!major || pos >= text.size() || text[pos] != '.') return version;
    ++pos;
    const auto minor = digitsAt(text, pos);
    if (!minor) return version;
    version.major = major;
    version.minor = minor;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        version.patch = digitsAt(text, pos);
    }
    // "7.1.1-3-g0e8eb07980": commits on top of a release.
    if (text.find("-g", pos) != std::string_view::npos) version.gitBuild = true;
    return version;
}

int parseLibavcodecMajor(std::string_view versionOutput)
{
    int major = 0;
    forEachLine(versionOutput, [&](std::string_view line) {
        while (!line.empty() && isBlank(line.front()))
            line.remove_prefix(1);
        if (major != 0 || !line.starts_with("libavcodec")) return;
        std::size_t pos = 10;
        while (pos < line.size() && isBlank(line[pos]))
            ++pos;
        if (const auto value = digitsAt(line, pos); value && pos < line.size() && line[pos] == '.') major = *value;
    });
    return major;
}

std::set<std::string, std::less<>> parseEncoderList(std::string_view encodersOutput)
{
    std::set<std::string, std::less<>> names;
    bool listing = false;
    forEachLine(encodersOutput, [&](std::string_view line) {
        while (!line.empty() && isBlank(line.front()))
            line.remove_prefix(1);
        if (!listing) {
            listing = line.starts_with("------");
            return;
        }
        // " V..... libx264   libx264 H.264 / AVC ..." : flags, name, description.
        const auto flagsEnd = line.find_first_of(" \t");
        if (flagsEnd == std::string_view::npos || flagsEnd != 6) return;
        std::string_view rest = line.substr(flagsEnd);
        while (!rest.empty() && isBlank(rest.front()))
            rest.remove_prefix(1);
        const std::string_view name = rest.substr(0, rest.find_first_of(" \t"));
        if (!name.empty()) names.emplace(name);
    });
    return names;
}

bool optionListHas(std::string_view helpOutput, std::string_view option)
{
    bool found = false;
    forEachLine(helpOutput, [&](std::string_view line) {
        if (found || !line.starts_with(option)) return;
        found = line.size() == option.size() || isBlank(line[option.size()]);
    });
    return found;
}

std::optional<EngineIdentity> identityFromOutputs(std::string_view versionOutput, std::string_view encodersOutput,
                                                  std::string_view helpOutput)
{
    const std::string_view firstLine = firstLineOf(versionOutput);
    if (firstLine.find("version") == std::string_view::npos) return std::nullopt;
    EngineIdentity identity;
    identity.versionLine = std::string{firstLine};
    identity.version = parseVersionLine(firstLine);
    identity.libavcodecMajor = parseLibavcodecMajor(versionOutput);
    identity.encoders = parseEncoderList(encodersOutput);
    identity.hasVolumeOption = optionListHas(helpOutput, "-vol");
    identity.hasAudioSyncOption = optionListHas(helpOutput, "-async");
    return identity;
}

std::optional<EngineIdentity> EngineIdentityCache::of(const std::string& enginePath)
{
    const auto key = keyOf(enginePath);
    if (!key) return std::nullopt;
    {
        std::lock_guard lock{cacheLock()};
        const auto found = cache().find(key->resolvedPath);
        if (found != cache().end() && found->second.key == *key) return found->second.identity;
    }
    // Read outside the lock: the engine takes a moment to answer, and two
    // threads asking at once only repeat the same harmless questions.
    std::optional<EngineIdentity> identity = readStored(*key);
    if (!identity) {
        // Asked at once: each answer is mostly the engine's start-up, paid
        // three times over when asked one after the other.
        const std::string& engine = key->resolvedPath;
        auto encoders = std::async(std::launch::async, [&] { return runForOutput(engine, "-hide_banner -encoders"); });
        auto help = std::async(std::launch::async, [&] { return runForOutput(engine, "-hide_banner -h long"); });
        const std::string versionOutput = runForOutput(engine, "-version");
        const std::string encodersOutput = encoders.get();
        const std::string helpOutput = help.get();
        if (!versionOutput.empty()) identity = identityFromOutputs(versionOutput, encodersOutput, helpOutput);
        // Only a whole answer is kept: a file that did not answer like an
        // engine may do so once what it needs is installed, and a question
        // cut short (an interrupt, the time limit) would keep an engine
        // without encoders or options for good.
        if (identity && !encodersOutput.empty() && !helpOutput.empty()) store(*key, *identity);
    }
    std::lock_guard lock{cacheLock()};
    cache()[key->resolvedPath] = CacheEntry{*key, identity};
    return identity;
}

} // namespace ondrel
