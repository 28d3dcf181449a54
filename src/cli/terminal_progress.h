// What the terminal shows while jobs run: on a terminal an overall bar with
// the queue's status and one line per running file beneath it; for scripts
// one JSON object a line on standard output; in a dry run the commands.
#pragma once

#include "app/ondrel_app_delegate.h"

#include <string>

namespace ondrel::cli {

class TerminalProgress final : public JobListener {
  public:
    enum class Mode { Quiet, Bar, Json };

    TerminalProgress(OndrelAppDelegate& app, Mode mode, bool dryRun) : m_app(app), m_mode(mode), m_dryRun(dryRun) {}

    void filePlanned(const Job& job, const PlannedFile& file) override;
    void fileStarting(const Job& job, const PlannedFile& file) override;
    void fileStalled(const Job& job, const PlannedFile& file, bool stalled) override;
    void fileEnded(const Job& job, const PlannedFile& file) override;

    // Every second: the bar and lines drawn again, or each running file's JSON line.
    void tick();
    // Takes the drawn lines away, before the last words.
    void clear();

  private:
    void redraw();
    void printJson(const Job& job, const PlannedFile& file, int percent, const std::optional<double>& seconds);

    OndrelAppDelegate& m_app;
    Mode m_mode;
    bool m_dryRun;
    int m_linesDrawn = 0;
};

// "[#######.............]  35%  3 of 12 done, 2 running — 4:10 remaining"
std::string progressLine(int percent, const std::string& status, int width = 30);
// "   45%  clip.mov" with "  (stalled)" after a stalled one.
std::string fileLine(const std::string& name, int percent, bool stalled);
// One JSON object on one line.
std::string jsonLine(const std::string& job, const std::string& file, std::string_view state, int percent,
                     const std::optional<double>& secondsRemaining, const std::vector<std::string>& errors = {});

} // namespace ondrel::cli
