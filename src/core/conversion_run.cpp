#include "core/conversion_run.h"

#include "core/command_check.h"
#include "core/engine_rewrites.h"
#include "core/output_check.h"
#include "core/output_naming.h"
#include "core/progress.h"
#include "media/source_check.h"
#include "external/private_files.h"
#include "output/file_dates.h"

#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/statvfs.h>

namespace ondrel {
namespace {

std::string readFile(const std::string& path)
{
    std::ifstream in{path, std::ios::binary};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Less room than one pass's statistics and log need.
bool hasNoSpaceLeft(const std::string& folder)
{
    constexpr unsigned long long kRoomNeeded = 1024 * 1024;
    struct statvfs space {};
    return statvfs(folder.c_str(), &space) == 0 &&
           static_cast<unsigned long long>(space.f_bavail) * space.f_frsize < kRoomNeeded;
}

} // namespace

std::string outputNameFor(const std::string& source, const std::string& extension)
{
    return fittedName(withoutExtension(lastComponent(source)), extension);
}

ConversionRun::ConversionRun(const RunRequest& request, const FormatFamily& family, RunState& state,
                             RunObserver& observer)
    : m_request(request), m_family(family), m_state(state), m_observer(observer), m_probe(request.resourcesFolder)
{
}

RunReport ConversionRun::execute()
{
    RunReport report;
    CommandFragments fragments;
    m_family.presetAndOptions(m_request, fragments);
    adaptToEngine(fragments, m_request.engineOptions);
    const std::vector<RunItem> items = m_family.itemsToWalk(m_request);
    if (m_request.preview) fragments.trimEnd = "-t 30 ";
    m_state.audioConvert = m_family.isAudioOnly();

    for (std::size_t i = 0; i < items.size(); ++i) {
        const RunItem* next = i + 1 < items.size() ? &items[i + 1] : nullptr;
        FileResult result = convertOne(items[i], next, static_cast<int>(i), static_cast<int>(items.size()), fragments);
        if (result.outcome == FileOutcome::Failed) report.hadErrors = true;
        if (result.outcome == FileOutcome::Stopped) report.stopped = true;
        if (!result.output.empty()) report.lastOutput = result.output;
        report.files.push_back(std::move(result));
    }
    m_state.audioConvert = false;
    if (m_request.preview) report.previewPath = report.lastOutput;
    return report;
}

FileResult ConversionRun::convertOne(const RunItem& item, const RunItem* next, int listIndex, int listSize,
                                     CommandFragments& f)
{
    FileResult result;
    result.source = item.path;
    result.row = item.row;
    if (m_state.killAll) {
        result.outcome = FileOutcome::Stopped;
        return result;
    }
    if (item.passOver) return result;

    m_state.theIndex = listIndex;
    m_state.row = item.row;
    m_observer.fileStarting(item, listIndex, listSize - listIndex);
    if (auto refusal = sourceRefusal(item.path)) {
        result.outcome = FileOutcome::Failed;
        result.engineErrors = {std::move(*refusal)};
        m_observer.fileFinished(result);
        return result;
    }

    std::string name = m_request.preview ? "ODPreview" + f.fileExtension : outputNameFor(item.path, f.fileExtension);
    // A disc's joined output is named after the disc. Done before the free-name
    // check, so the renamed output cannot land on an existing file.
    if (m_request.diskJoin && !m_request.diskName.empty())
        if (const auto at = name.find("JoinedVideo"); at != std::string::npos) name.replace(at, 11, m_request.diskName);
    std::string folder;
    if (m_request.preview)
        folder = m_request.tempDirectory;
    else if (m_request.sameFolder)
        folder = m_request.joinStepTwo && !m_request.joinPath.empty() ? m_request.joinPath : folderOf(item.path);
    else
        folder = m_request.outputFolder;
    std::string output = folder + "/" + name;
    if (!m_request.preview && pathExists(output)) output = filenameNew(output);
    const bool existedBefore = pathExists(output);
    result.output = output;

    // One probe run for everything the file's steps and its progress need.
    const MediaSummary media = takeSummary(item.path);
    m_state.totalFrameCount = static_cast<float>(media.frameCount);
    // A sound-only conversion reports no frames even from a video source; its
    // progress is the position reached against the source's duration.
    const bool byTime = m_state.totalFrameCount <= 0 || m_family.isAudioOnly();
    m_state.durationSeconds = byTime ? static_cast<double>(media.durationMs) / 1000.0 : 0.0;
    m_state.progressValue = 0;

    FileContext ctx{m_request, media, f, item.path, output};
    m_family.perFile(ctx);
    prefetchSummary(next);

    PassOutcome outcome;
    // A join's intermediates are made in one pass whatever the two-pass choice.
    if (!(m_request.settings.twoPass && m_family.allowsTwoPass() && !m_request.joinStepOne)) {
        m_observer.passStarting(item, false);
        outcome = runCommand(m_family.command(ctx, EnginePass::One), output, item, 100);
    } else {
        const std::string passFolder = m_request.tempDirectory + "/2pass";
        m_state.secondPassTime = true;
        m_observer.passStarting(item, true);
        if (!m_request.dryRun) {
            // The engine writes its statistics by these names; none may lead out of the folder.
            makeFreshFolder(passFolder);
            for (const auto& leftover : m_family.twoPassLeftovers())
                removeTempFile(leftover);
        }
        outcome = runCommand(m_family.command(ctx, EnginePass::First), "/dev/null", item, 100);
        m_state.secondPassTime = false;
        m_state.secondPass = true;
        if (outcome.ok) {
            m_observer.passStarting(item, true);
            outcome = runCommand(m_family.command(ctx, EnginePass::Second), output, item, 200);
        }
        m_state.secondPass = false;
        if (!m_request.dryRun) {
            std::error_code ignored;
            std::filesystem::remove_all(passFolder, ignored);
            for (const auto& leftover : m_family.twoPassLeftovers())
                removeTempFile(leftover);
        }
    }
    m_family.afterCommands(ctx);

    result.exitStatus = outcome.exitStatus;
    result.engineErrors = std::move(outcome.errors);
    bool converted = outcome.ok && (m_request.dryRun || pathExists(output));
    if (converted && !m_request.dryRun) {
        const OutputPromise promise = promiseFor(f, m_family.isAudioOnly(), media);
        if (auto fault = checkOutput(promise, m_probe, output)) {
            converted = false;
            result.engineErrors = {std::move(*fault)};
        }
    }
    // A finished conversion whose follow-up work failed is still a good file.
    bool keepOutput = false;
    if (converted && !m_request.dryRun && !m_family.afterOutput(ctx)) {
        converted = false;
        keepOutput = true;
        if (!ctx.failure.empty()) result.engineErrors = {ctx.failure};
    }
    if (!converted) {
        // Whatever the engine left at a name this run picked is not a result.
        if (!m_request.dryRun && !existedBefore && !keepOutput) {
            std::error_code ignored;
            std::filesystem::remove(output, ignored);
        }
        result.outcome = m_state.killAll ? FileOutcome::Stopped : FileOutcome::Failed;
    } else {
        result.outcome = FileOutcome::Converted;
        if (m_request.settings.keepOriginalDate && !m_request.dryRun && !m_request.preview)
            makeOriginalDate(ctx.output, item.path);
    }
    result.output = ctx.output;
    m_observer.fileFinished(result);
    return result;
}

MediaSummary ConversionRun::takeSummary(const std::string& source)
{
    if (m_prefetched.valid()) {
        MediaSummary summary = m_prefetched.get();
        if (m_prefetchedSource == source) return summary;
    }
    return m_probe.summary(source);
}

void ConversionRun::prefetchSummary(const RunItem* next)
{
    // Never for a file that will not be converted, nor for one the probe
    // could not read to its end.
    if (!next || next->passOver || m_state.killAll || sourceRefusal(next->path)) return;
    m_prefetchedSource = next->path;
    m_prefetched = std::async(std::launch::async, [this, source = next->path] { return m_probe.summary(source); });
}

ConversionRun::PassOutcome ConversionRun::runCommand(const std::string& commandLine, const std::string& output,
                                                     const RunItem& item, int progressAfter)
{
    PassOutcome outcome;
    if (const auto fault = plannedCommandFault(commandLine, output)) {
        outcome.ok = false;
        outcome.exitStatus = -1;
        outcome.errors = {fmt::format("Ondrel made a faulty command for this file ({}), so it was not run. This is a "
                                      "fault in Ondrel; please report it.",
                                      *fault)};
        return outcome;
    }
    m_observer.commandReady(commandLine);
    if (m_request.dryRun) {
        m_state.progressValue = progressAfter;
        m_observer.passEnded(item, progressAfter);
        return outcome;
    }
    // A Stop that came between two commands must not start the next one.
    if (m_state.killAll) {
        outcome.ok = false;
        outcome.exitStatus = -1;
        return outcome;
    }
    // The command appends to the log by name: what it finds there is a file this run made.
    const std::string logPath = m_request.tempDirectory + "/OD.log";
    if (!makeFreshFile(logPath)) {
        outcome.ok = false;
        outcome.exitStatus = -1;
        outcome.errors = {"Ondrel could not make its log file " + logPath + "."};
        return outcome;
    }
    const ShellResult shell = ShellRunner::run(commandLine, {m_request.tempDirectory, &m_state.engineGroup});
    outcome.ok = shell.succeeded();
    outcome.exitStatus = shell.exitStatus;
    if (!outcome.ok) {
        outcome.errors = engineErrorLines(readFile(logPath));
        // The engine's own words may be cut off with the log, since the log
        // lives in the folder that has run out of space.
        if (hasNoSpaceLeft(m_request.tempDirectory))
            outcome.errors.insert(outcome.errors.begin(),
                                  "The temporary folder " + m_request.tempDirectory +
                                      " is full, so the engine could not write its files there.");
    }

    m_state.progressValue = progressAfter;
    m_observer.passEnded(item, progressAfter);
    m_observer.commandFinished(m_request.tempDirectory);
    removeTempFile("OD.log");
    return outcome;
}

void ConversionRun::removeTempFile(const std::string& name) const
{
    std::error_code ignored;
    std::filesystem::remove(m_request.tempDirectory + "/" + name, ignored);
}

} // namespace ondrel
