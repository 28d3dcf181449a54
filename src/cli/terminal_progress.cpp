/*
 * Turns file events and timer ticks into JSON lines on standard output or a block of lines on
 * standard error that is redrawn in place. Event handlers and tick() end in printJson() or
 * redraw(); redraw() returns at once outside Bar mode, so handlers call it without checking. A dry
 * run prints the planned commands and skips the rest. redraw() leaves its line count in
 * m_linesDrawn, which tells clear() whether there is a block to erase.
 */
#include "cli/terminal_progress.h"

#include "app/folders.h"

#include <algorithm>
#include <cstdio>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace ondrel::cli {
namespace {

// A file that ended without converting also gives 0, so the outcome has to be read from the state,
// not the percent.
int percentOf(const PlannedFile& file)
{
    return file.state == FileState::Converted ? 100 : 0;
}

} // namespace

std::string progressLine(int percent, const std::string& status, int width)
{
    // Without the clamp a percent outside the range would make one of the two lengths below
    // negative, and the cast would turn it into a huge one.
    percent = std::clamp(percent, 0, 100);
    // The division rounds down: at width 30, 99 fills 29 cells and only 100 fills them all.
    const int filled = percent * width / 100;
    return fmt::format("[{}{}] {:3d}%  {}", std::string(static_cast<std::size_t>(filled), '#'),
                       std::string(static_cast<std::size_t>(width - filled), '.'), percent, status);
}

std::string fileLine(const std::string& name, int percent, bool stalled)
{
    return fmt::format("  {:3d}%  {}{}", std::clamp(percent, 0, 100), name, stalled ? "  (stalled)" : "");
}

std::string jsonLine(const std::string& job, const std::string& file, std::string_view state, int percent,
                     const std::optional<double>& secondsRemaining, const std::vector<std::string>& errors)
{
    nlohmann::json line{{"job", job}, {"file", file}, {"state", state}, {"percent", std::clamp(percent, 0, 100)}};
    // This key is present even with no estimate, as null, while "errors" appears only when there
    // are some.
    line["secondsRemaining"] = secondsRemaining ? nlohmann::json(*secondsRemaining) : nlohmann::json(nullptr);
    if (!errors.empty()) line["errors"] = errors;
    // A name that is not UTF-8 cannot be JSON text; its odd bytes show as U+FFFD.
    return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void TerminalProgress::filePlanned(const Job& job, const PlannedFile& file)
{
    if (m_dryRun) {
        for (const PlannedPass& pass : file.passes)
            fmt::print("{}\n", pass.commandLine);
        std::fflush(stdout);
        return;
    }
    // A file planned as Pending gets no line yet; one already in another state, such as Converted,
    // is reported here.
    if (m_mode == Mode::Json && job.kind != JobKind::Preview && file.state != FileState::Pending)
        printJson(job, file, percentOf(file), std::nullopt);
}

void TerminalProgress::fileStarting(const Job& job, const PlannedFile& file)
{
    if (m_dryRun) return;
    if (m_mode == Mode::Json) printJson(job, file, 0, std::nullopt);
    redraw();
}

void TerminalProgress::fileStalled(const Job& job, const PlannedFile& file, bool stalled)
{
    if (m_dryRun) return;
    // The -1 makes printJson() write the state "stalled" with percent 0; the end of a stall writes
    // no line of its own.
    if (m_mode == Mode::Json && stalled) printJson(job, file, -1, std::nullopt);
    redraw();
}

void TerminalProgress::fileEnded(const Job& job, const PlannedFile& file)
{
    if (m_dryRun) return;
    if (m_mode == Mode::Json) printJson(job, file, percentOf(file), std::nullopt);
    redraw();
}

void TerminalProgress::printJson(const Job& job, const PlannedFile& file, int percent,
                                 const std::optional<double>& seconds)
{
    std::string_view state = nameOf(file.state);
    if (percent < 0) {
        state = "stalled";
        percent = 0;
    }
    fmt::print("{}\n", jsonLine(job.id, file.item.path, state, percent, seconds, file.engineErrors));
    // Output to a pipe is buffered in blocks, so a script would otherwise get its lines late.
    std::fflush(stdout);
}

void TerminalProgress::tick()
{
    if (m_dryRun) return;
    if (m_mode == Mode::Json) {
        for (const RowProgress& row : m_app.queue().readProgress().rows) {
            const Job* job = m_app.queue().find(row.jobId);
            if (job && job->kind != JobKind::Preview && row.fileIndex < job->files.size())
                printJson(*job, job->files[row.fileIndex], row.percent, row.secondsRemaining);
        }
        return;
    }
    redraw();
}

void TerminalProgress::redraw()
{
    if (m_mode != Mode::Bar) return;
    const QueueProgress progress = m_app.queue().readProgress();
    std::vector<std::string> lines;
    double done = progress.estimate.done;
    std::vector<std::string> files;
    for (const RowProgress& row : progress.rows) {
        const Job* job = m_app.queue().find(row.jobId);
        if (!job || row.fileIndex >= job->files.size()) continue;
        // Running files count as fractions: 3 done plus files at 50 and 25 make 3.75, which of 12
        // shows as 31%.
        done += row.percent / 100.0;
        const PlannedFile& file = job->files[row.fileIndex];
        // The row is checked against both ends of the source list before at() uses it; a file
        // without a valid row shows as not stalled.
        const bool stalled = file.item.row >= 0 && static_cast<std::size_t>(file.item.row) < m_app.sources().size() &&
                             m_app.sources().at(static_cast<std::size_t>(file.item.row)).stalled;
        files.push_back(fileLine(lastComponent(file.item.path), row.percent, stalled));
    }
    const int total = progress.estimate.total();
    const int percent = total > 0 ? static_cast<int>(done * 100.0 / total) : 0;
    lines.push_back(progressLine(percent, m_app.window().timeRemaining));
    lines.insert(lines.end(), files.begin(), files.end());

    // The cursor rests at the start of the block, so an alert printed over it
    // (and the next drawing) begins there.
    std::string text = "\r\033[J";
    for (std::size_t i = 0; i < lines.size(); ++i)
        text += lines[i] + (i + 1 < lines.size() ? "\n" : "");
    // No newline follows the last line, so three lines need a move up of two. A single line needs
    // none, and terminals would take a count of 0 as 1.
    if (lines.size() > 1) text += fmt::format("\033[{}A", lines.size() - 1);
    text += "\r";
    fmt::print(stderr, "{}", text);
    std::fflush(stderr);
    m_linesDrawn = static_cast<int>(lines.size());
}

void TerminalProgress::clear()
{
    // A second call erases nothing, so words printed after the first one stay.
    if (m_mode != Mode::Bar || m_linesDrawn == 0) return;
    fmt::print(stderr, "\r\033[J");
    std::fflush(stderr);
    m_linesDrawn = 0;
}

} // namespace ondrel::cli
