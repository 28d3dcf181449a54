/*
 * Names the engine builds that tests can run against, and makes and measures a small clip for
 * loudness checks. The table holds paths only, so a caller asks present() before it uses an entry.
 * The clip and the measurement both run TempHome::defaultEngine() through ShellRunner, not an
 * engine of the table. A clip that cannot be made throws, while a volume that cannot be read comes
 * back as nullopt.
 */
#include "support/test_engines.h"

#include "process/command_template.h"
#include "process/shell_runner.h"
#include "support/test_support.h"

#include <cstdlib>
#include <stdexcept>
#include <unistd.h>

namespace ondrel::test {
namespace {

std::string npmEngine()
{
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    const std::string folder = cache && *cache ? std::string{cache} : std::string{home ? home : ""} + "/.cache";
    return folder + "/ondrel-engines/node_modules/@ffmpeg-installer/linux-x64/ffmpeg";
}

} // namespace

bool TestEngine::present() const
{
    return access(path.c_str(), X_OK) == 0;
}

const std::vector<TestEngine>& testEngines()
{
    // Built once, on the first call, so the npm path keeps the XDG_CACHE_HOME or HOME of that
    // moment. A first call while a TempHome lives would look for that engine inside the temporary
    // home.
    static const std::vector<TestEngine> engines{
        {"npm_4_1", npmEngine(), 58, true},
        {"debian_5_1", "/usr/bin/ffmpeg", 59, true},
        {"release_7_1", ONDREL_SHARED_ENGINES_DIR "/ffmpeg-7.1.5", 61, false},
        {"release_8_1", ONDREL_SHARED_ENGINES_DIR "/ffmpeg-8.1.2", 62, false},
        {"release_9_0", ONDREL_SHARED_ENGINES_DIR "/ffmpeg-9.0.2", 63, false},
    };
    return engines;
}

std::string engineWithoutTheora()
{
    return ONDREL_FIXTURES_DIR "/engine-without-theora";
}

std::string makeStereoClip(const std::string& path)
{
    const std::string command = shellWord(TempHome::defaultEngine()) +
                                " -hide_banner -loglevel error -y -f lavfi -i testsrc=size=320x240:rate=25:duration=1 "
                                "-f lavfi -i sine=frequency=440:duration=1 -map 0:v -map 1:a -ac 2 -c:v mpeg4 "
                                "-c:a aac " +
                                shellWord(path);
    if (!ShellRunner::run(command).succeeded()) throw std::runtime_error("could not make clip " + path);
    return path;
}

std::optional<double> meanVolume(const std::string& path)
{
    // volumedetect reports in the engine's log on standard error, hence 2>&1; the null output
    // throws the decoded sound away.
    const std::string command = shellWord(TempHome::defaultEngine()) + " -hide_banner -nostats -i " + shellWord(path) +
                                " -vn -af volumedetect -f null - 2>&1";
    const ShellResult result = ShellRunner::run(command);
    const auto at = result.output.find("mean_volume:");
    if (at == std::string::npos) return std::nullopt;
    // The 12 skips "mean_volume:" itself; strtod passes over the blank after it and stops at the
    // unit, so "mean_volume: -21.1 dB" gives -21.1.
    return std::strtod(result.output.c_str() + at + 12, nullptr);
}

} // namespace ondrel::test
