/*
 * Keeps copies of OD.log in the support folder and tells which pass has just run from the copies
 * already there, not from memory. Old copies are cleared even with debugMode off.
 */
#include "app/debug_log.h"

#include <filesystem>

namespace ondrel {

namespace fs = std::filesystem;

void DebugLog::runDebugLog(const std::string& tempDirectory, const std::string& supportFolder, bool debugMode,
                           bool twoPass)
{
    const fs::path folder{supportFolder};
    std::error_code ignored;
    fs::remove(folder / kSinglePassLog, ignored);
    // A lone first-pass log belongs to the pass that is running now.
    if (fs::exists(folder / kFirstPassLog, ignored) && fs::exists(folder / kSecondPassLog, ignored)) {
        fs::remove(folder / kFirstPassLog, ignored);
        fs::remove(folder / kSecondPassLog, ignored);
    }
    if (!debugMode) return;

    const char* copyName = kSinglePassLog;
    // In a two-pass run the first call finds no first-pass log and writes it, the second finds it
    // and writes ODpass2.log; a third would clear both and start again.
    if (twoPass) copyName = fs::exists(folder / kFirstPassLog, ignored) ? kSecondPassLog : kFirstPassLog;
    fs::copy_file(fs::path{tempDirectory} / "OD.log", folder / copyName, fs::copy_options::overwrite_existing, ignored);
}

std::string DebugLog::logToShow(const std::string& supportFolder)
{
    const fs::path log = fs::path{supportFolder} / kSinglePassLog;
    std::error_code ignored;
    return fs::exists(log, ignored) ? log.string() : supportFolder;
}

} // namespace ondrel
