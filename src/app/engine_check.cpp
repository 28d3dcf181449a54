/*
 * Converts a generated one-second clip through convertHere for each entry of allFormats() at two
 * qualities, and gathers the results as rows. The engine's identity, a work folder and the clip
 * must be had in that order; if one of them fails, problem is set and there are no rows. Encoders
 * are compared before a conversion is tried, so a missing one gives a row marked as not offered
 * instead of a failure. missingEncoderAlert uses the same comparison to word a refusal for a
 * user's own settings.
 */
#include "app/engine_check.h"

#include "core/file_execution.h"
#include "families/format_encoders.h"
#include "families/format_family.h"
#include "process/command_template.h"
#include "settings/format_table.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <sys/stat.h>

namespace ondrel {
namespace {

namespace fs = std::filesystem;

// "[in#0 @ 0x55e1…] Error opening input: …" -> "Error opening input: …": the
// address means nothing to a reader of the table.
std::string withoutContext(const std::string& line)
{
    // Only a bracket that holds " @ " is cut. Without one, find gives npos, which is never below
    // close, so a line with some other bracketed prefix stays whole.
    if (line.starts_with("[")) {
        const auto close = line.find("] ");
        if (close != std::string::npos && line.find(" @ ") < close) return line.substr(close + 2);
    }
    return line;
}

std::string failureText(const FileResult& result)
{
    if (result.engineErrors.empty()) return "the engine left no output";
    return withoutContext(result.engineErrors.front());
}

// mkdtemp replaces the six X's in the string itself, which is why pattern is a writable copy and
// is also the result. An empty result means the folder could not be made.
std::string makeWorkFolder(const std::string& parent)
{
    std::string pattern = parent + "/engine-check-XXXXXX";
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

bool makeClip(const std::string& enginePath, const std::string& clip, std::string& error, ChildControl& control)
{
    // Both inputs come from the engine's own lavfi generators, so no sample file is needed, and
    // the clip has picture and sound for formats that use either. The closing 2>&1 puts error
    // messages into the output, where the failure text is taken from.
    const std::string command = shellWord(enginePath) +
                                " -hide_banner -loglevel error -y -f lavfi -i testsrc=size=320x240:rate=25:duration=1 "
                                "-f lavfi -i sine=frequency=440:duration=1 -map 0:v -map 1:a -c:v mpeg4 -c:a aac " +
                                shellWord(clip) + " 2>&1";
    ShellOptions options;
    options.control = &control;
    const ShellResult result = ShellRunner::run(command, options);
    if (result.succeeded()) return true;
    // Only the first line is kept; without a newline, find gives npos and substr takes the whole
    // text.
    error = result.output.substr(0, result.output.find('\n'));
    return false;
}

} // namespace

int EngineCheckReport::passed() const
{
    return static_cast<int>(std::count_if(rows.begin(), rows.end(), [](const EngineCheckRow& r) { return r.ok; }));
}

int EngineCheckReport::notOffered() const
{
    return static_cast<int>(
        std::count_if(rows.begin(), rows.end(), [](const EngineCheckRow& r) { return r.notOffered; }));
}

std::string EngineCheckReport::header()
{
    // The column widths here and in line() must stay the same, or the headings no longer stand
    // over their values.
    return fmt::format("{:<14}{:<9}{:>8}  {}\n", "Format", "Quality", "Seconds", "Result");
}

std::string EngineCheckReport::line(const EngineCheckRow& row)
{
    return fmt::format("{:<14}{:<9}{:>8.2f}  {}\n", row.format, row.quality, row.seconds, row.result);
}

std::string EngineCheckReport::summary() const
{
    // A problem replaces the counts even when some rows were finished, as after a stop.
    if (!problem.empty()) return problem + "\n";
    const int skipped = notOffered();
    // Rows not offered leave the total: 60 rows with 4 not offered and 55 passed read as "55 of 56
    // offered conversions passed; 4 not offered".
    const int tried = static_cast<int>(rows.size()) - skipped;
    if (skipped == 0) return fmt::format("{} of {} conversions passed.\n", passed(), tried);
    return fmt::format("{} of {} offered conversions passed; {} not offered, since the engine lacks their encoders.\n",
                       passed(), tried, skipped);
}

std::string EngineCheckReport::table() const
{
    std::string text = fmt::format("Conversion Engine: {}\n", engine);
    if (!problem.empty()) return text + summary();
    text += header();
    for (const auto& row : rows)
        text += line(row);
    return text + summary();
}

EngineCheck::EngineCheck(std::string enginePath, std::string resourcesFolder, std::string workFolder)
    : m_enginePath(std::move(enginePath)), m_resourcesFolder(std::move(resourcesFolder)),
      m_workFolder(std::move(workFolder))
{
}

ConversionSettings EngineCheck::rowSettings(const std::string& format, const std::string& quality)
{
    ConversionSettings settings;
    settings.format = format;
    settings.quality = quality;
    settings.volume = "+ 25%";
    settings.fixAudioSync = true;
    return settings;
}

EngineCheckReport EngineCheck::run(const std::function<void(const EngineCheckRow&)>& onRow, ChildControl* stop) const
{
    // Stands in when the caller gives no control, so the code below can use one reference in both
    // cases. Nothing outside this call can reach it to ask for a stop.
    ChildControl unstoppable;
    ChildControl& control = stop ? *stop : unstoppable;
    EngineCheckReport report;
    const auto identity = EngineIdentityCache::of(m_enginePath);
    if (!identity) {
        report.engine = m_enginePath;
        report.problem = "The Conversion Engine does not answer; it may be damaged or not a Conversion Engine.";
        return report;
    }
    report.engine = identity->summary();

    const std::string work = makeWorkFolder(m_workFolder);
    if (work.empty()) {
        report.problem = "Ondrel cannot create a folder for the check in " + m_workFolder + ".";
        return report;
    }
    const std::string temp = work + "/run", output = work + "/out", clip = work + "/check.mov";
    mkdir(temp.c_str(), 0700);
    mkdir(output.c_str(), 0700);
    std::string clipError;
    if (!makeClip(m_enginePath, clip, clipError, control)) {
        report.problem = "The Conversion Engine could not make the test clip: " + clipError;
    } else {
        for (const auto& entry : allFormats()) {
            // The break inside the quality loop leaves only that loop; this test then ends the
            // walk through the formats.
            if (control.stopRequested()) break;
            for (const std::string_view quality : {kNormal, kHigh}) {
                EngineCheckRow row;
                row.format = std::string{entry.name};
                row.quality = std::string{quality};
                const ConversionSettings settings = rowSettings(row.format, row.quality);
                const auto family = makeFamily(entry.family);
                const auto missing = missingEncoders(settings, *identity);
                // This row has neither ok nor notOffered set, so it counts as tried and keeps
                // allPassed() from being true.
                if (!family) {
                    row.result = "not available in this version of Ondrel";
                } else if (!missing.empty()) {
                    row.notOffered = true;
                    row.result = "not offered: the engine lacks " + encoderNames(missing);
                } else {
                    RunRequest request;
                    request.settings = settings;
                    request.routingFormat = row.format;
                    request.items = {{clip, -1, false}};
                    request.enginePath = m_enginePath;
                    request.engineOptions = EngineOptionSupport::of(*identity);
                    request.resourcesFolder = m_resourcesFolder;
                    request.tempDirectory = temp;
                    request.outputFolder = output;
                    const auto started = std::chrono::steady_clock::now();
                    const RunReport run = reportOf(convertHere(request, control));
                    row.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
                    // front() may not be called on an empty list, so a run that reports no files
                    // gets its own result text.
                    if (run.files.empty()) {
                        row.result = "the check could not make its working folder";
                    } else {
                        const FileResult& file = run.files.front();
                        row.ok = file.outcome == FileOutcome::Converted;
                        row.result = row.ok ? "ok" : failureText(file);
                        std::error_code ignored;
                        // Each result goes before the next row starts, so the outputs do not pile
                        // up in the work folder. remove_all takes a file or a folder alike.
                        if (!file.output.empty()) fs::remove_all(file.output, ignored);
                    }
                }
                // The row that a stop cut short is dropped, since its result would tell of the
                // stop and not of the engine.
                if (control.stopRequested()) break;
                // onRow must be called before the push below, which moves the row's strings away.
                if (onRow) onRow(row);
                report.rows.push_back(std::move(row));
            }
        }
    }
    // Set last, so a stop while the clip was being made is reported as a stop and not as an engine
    // that could not make it.
    if (control.stopRequested()) report.problem = "The check was stopped.";
    std::error_code ignored;
    // Every path after the work folder was made comes through here; the early returns above happen
    // before it exists.
    fs::remove_all(work, ignored);
    return report;
}

std::optional<Alert> missingEncoderAlert(const ConversionSettings& settings, const EngineIdentity& engine)
{
    const auto missing = missingEncoders(settings, engine);
    if (missing.empty()) return std::nullopt;

    // Say whether the Format itself or a codec chosen for it is the cause.
    std::string cause = "\"" + settings.format + "\" at " + settings.quality + " quality";
    // The settings are tried again with both codecs on Auto. If encoders are still missing, the
    // Format itself is the cause and the text above stands; if none are, a chosen codec is to
    // blame.
    ConversionSettings plain = settings;
    plain.videoCodec = std::string{kAuto};
    plain.audioCodec = std::string{kAuto};
    if (missingEncoders(plain, engine).empty()) {
        ConversionSettings withoutVideo = settings;
        withoutVideo.videoCodec = std::string{kAuto};
        // Putting only the video codec back to Auto tells the two apart. With a video codec the
        // engine cannot encode and audio on Auto, nothing is missing any more and the video codec
        // is named; if something still is, the audio codec is named.
        cause = missingEncoders(withoutVideo, engine).empty() ? "the video codec \"" + settings.videoCodec + "\""
                                                              : "the audio codec \"" + settings.audioCodec + "\"";
    }
    return Alert{"Conversion Engine incomplete...",
                 "Your Conversion Engine lacks " + encoderNames(missing) + ", which " + cause +
                     " needs. Please install a Conversion Engine that includes it, or choose another Format.",
                 {"OK"}};
}

} // namespace ondrel
