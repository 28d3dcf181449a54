// The debug log: with Debug Mode on, a copy of the engine's log of the latest
// engine command in the support folder, for the user to send in.
#pragma once

#include <string>

namespace ondrel {

class DebugLog {
  public:
    static constexpr const char* kSinglePassLog = "OD.log";
    static constexpr const char* kFirstPassLog = "ODpass1.log";
    static constexpr const char* kSecondPassLog = "ODpass2.log";

    // After every engine command, while tempDirectory still holds its OD.log.
    // Old copies go first, so the folder only ever holds the latest command's
    // log (both pass logs after a second pass). Failures are ignored.
    static void runDebugLog(const std::string& tempDirectory, const std::string& supportFolder, bool debugMode,
                            bool twoPass);

    // What Show Logs reveals: the single-pass log if there is one, else the folder.
    static std::string logToShow(const std::string& supportFolder);
};

} // namespace ondrel
