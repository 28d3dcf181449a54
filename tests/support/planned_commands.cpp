/*
 * Turns command-line options and a list of sources into the commands a dry run would produce, all
 * inside the test process. planInProcess reads the options through the CLI parser into a settings
 * model, builds a run request with fixed folders, and lets ConversionRun plan it against a
 * SourceTable that answers with prepared summaries. Refused options end this early, and the
 * refusal is kept as text in the plan. Around it stand helpers that make the summaries, spell
 * expected folders and names, and check a plan's commands.
 */
#include "support/planned_commands.h"

#include "app/join_flow.h"
#include "cli/cli_options.h"
#include "core/conversion_run.h"
#include "settings/format_table.h"
#include "support/test_support.h"

#include <algorithm>
#include <cctype>
#include <fmt/format.h>

namespace ondrel::test {
namespace {

const std::string kPlanJobFolder = kPlanTemp + "/job-ID";

// The options as ondrel-cli reads them, then set through the panel's own
// actions; the refusal, if any, in ondrel-cli's words.
std::string settingsFrom(const std::vector<std::string>& options, SettingsModel& panel)
{
    CLI::App app;
    cli::CliOptions given;
    cli::addOptions(app, given);
    app.positionals_at_end(false);
    // CLI11 takes a list of arguments last first.
    std::vector<std::string> reversed{options.rbegin(), options.rend()};
    try {
        app.parse(reversed);
    } catch (const CLI::ParseError& e) {
        return e.what();
    }
    if (auto refused = cli::applyOptions(given, panel)) return *refused;
    // planInProcess dereferences familyOf's result without a test of its own, so a format with no
    // family has to be turned away here.
    if (!familyOf(panel.values().format)) return fmt::format("\"{}\" is not a Format.", panel.values().format);
    return {};
}

} // namespace

std::string plannedWorkFolder(int file)
{
    return ConversionRun::workFolderOf(kPlanJobFolder, file - 1);
}

std::string plannedPartName(const std::string& outputName)
{
    // Splits at the last dot, so a.b.mkv becomes .a.b.part.mkv. The name must have a dot: without
    // one the second substr throws std::out_of_range.
    const auto dot = outputName.rfind('.');
    return "." + outputName.substr(0, dot) + ".part" + outputName.substr(dot);
}

std::string withPlanFolders(std::string text)
{
    const std::pair<std::string, std::string> folders[]{
        {"ENGINE", kPlanEngine}, {"SOURCES", kPlanSources}, {"VIDEOS", kPlanVideos}, {"TEMP", plannedWorkFolder()}};
    // The search resumes after the inserted folder, so the same word is not looked for inside its
    // own replacement. Matching is case-sensitive, so the Videos in kPlanVideos is not taken for
    // the word VIDEOS.
    for (const auto& [word, folder] : folders)
        for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at + folder.size()))
            text.replace(at, word.size(), folder);
    return text;
}

MediaSummary probeAnswer(const std::string& answer)
{
    return MediaProbe::parseSummary(answer);
}

MediaSummary mpeg4Clip(int width, int height, const std::string& bitsPerPixel)
{
    return probeAnswer(
        fmt::format("G|MPEG-4|200|1|1\nV|{}|{}|5|{}|MPEG-4 Visual||mp4v-20\nA|AAC\n", width, height, bitsPerPixel));
}

MediaSummary matroskaClip(int width, int height)
{
    return probeAnswer(
        fmt::format("G|Matroska|223|1|1\nV|{}|{}|5||MPEG-4 Visual||V_MPEG4/ISO/ASP\nA|AAC\n", width, height));
}

MediaSummary transportStreamClip()
{
    return probeAnswer("G|MPEG-TS|240.000000|1|1\nV|320|240|||MPEG-4 Visual||16\nA|AAC\n");
}

MediaSummary nutClip()
{
    return probeAnswer("G|Nut|||\n");
}

MediaSummary soundClip()
{
    return probeAnswer("G|MPEG-4|1000||1\nA|AAC\n");
}

std::vector<MediaSummary> SourceTable::summaries(const std::vector<std::string>& paths) const
{
    std::vector<MediaSummary> found;
    for (const std::string& path : paths) {
        const auto row = std::find_if(m_rows.begin(), m_rows.end(), [&](const auto& r) { return r.first == path; });
        // Every path gets exactly one entry, in the order asked; a path that is not in the table
        // gets a default-made summary.
        found.push_back(row == m_rows.end() ? MediaSummary{} : row->second);
    }
    return found;
}

std::string InProcessPlan::commands() const
{
    std::string text;
    for (const PlannedFile& file : files)
        for (const PlannedPass& pass : file.passes)
            text += pass.commandLine + "\n";
    return text;
}

InProcessPlan planInProcess(const std::vector<std::string>& options, const std::vector<PlanSource>& sources)
{
    InProcessPlan plan;
    SettingsModel panel;
    plan.refusal = settingsFrom(options, panel);
    if (!plan.refusal.empty()) return plan;

    RunRequest& request = plan.request;
    request.settings = panel.values();
    request.routingFormat = request.settings.format;
    request.enginePath = kPlanEngine;
    request.tempDirectory = kPlanTemp;
    request.outputFolder = kPlanVideos;
    request.dryRun = true;
    std::vector<std::pair<std::string, MediaSummary>> rows;
    for (const PlanSource& source : sources) {
        const std::string path = kPlanSources + "/" + source.name;
        // The index is read before the item is added, so items count from 0. The same path keys
        // the table row, which is how a lookup finds this source's summary.
        request.items.push_back({path, static_cast<int>(request.items.size()), false});
        rows.emplace_back(path, source.media);
    }
    JoinFlow join;
    // The join is handed a request that already holds its items and routing format, so this has to
    // follow the loop and come before the family is chosen from routingFormat.
    if (request.settings.joinVideos) join.shapeRequest(request);

    const auto family = makeFamily(*familyOf(request.routingFormat));
    const SourceTable table{std::move(rows)};
    // A refused file shows the state the queue would give it.
    ConversionRun{request, *family, kPlanJobFolder, table}.plan([&](FilePlan planned) {
        if (planned.refused) planned.file.state = stateAfter(*planned.refused);
        plan.files.push_back(std::move(planned.file));
    });
    return plan;
}

InProcessPlan planInProcess(const std::vector<std::string>& options, const PlanSource& source)
{
    // The vector type is spelled out because a bare {source} would match this same overload and
    // recurse without end.
    return planInProcess(options, std::vector<PlanSource>{source});
}

std::string caseName(std::size_t index, const std::string& format, const std::string& quality,
                     const std::vector<std::string>& options)
{
    std::string name = std::to_string(index) + "_" + format + "_" + quality;
    for (const auto& option : options)
        name += option;
    // Index 3, mp4, high and --join-videos give 3_mp4_high__join_videos. Different punctuation
    // falls together as _, and the leading index keeps such names apart.
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

::testing::AssertionResult planCarries(const InProcessPlan& plan, const std::vector<std::string>& present,
                                       const std::vector<std::string>& absent)
{
    if (!plan.refusal.empty()) return ::testing::AssertionFailure() << "refused: " << plan.refusal;
    for (const PlannedFile& file : plan.files)
        if (file.state != FileState::Pending)
            return ::testing::AssertionFailure() << file.item.path << " is " << nameOf(file.state) << ": "
                                                 << fmt::format("{}", fmt::join(file.engineErrors, " "));
    return textCarries(plan.commands(), present, absent);
}

} // namespace ondrel::test
