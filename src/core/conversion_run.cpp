#include "core/conversion_run.h"

#include "core/conversion_refusal.h"
#include "core/part_file.h"
#include "families/engine_rewrites.h"
#include "families/source_streams.h"
#include "media/preview.h"
#include "media/source_check.h"
#include "options/loudness.h"
#include "options/picture_size.h"
#include "process/command_check.h"
#include "process/command_template.h"
#include "process/output_naming.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <fmt/format.h>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace ondrel {
namespace {

// Threads that ask the probe ahead, whatever the number of files converted
// at once: a probe run waits on the disk as much as it computes, and a large
// list is planned in the time its answers take to arrive.
int askersAtOnce()
{
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 2U, 8U));
}

// The loudness is measured over what the conversion takes of the source: the
// same trims and the same sound (the engine's own choice of stream), through
// the same filters up to the loudness filter.
constexpr std::string_view kLoudnessMeasureTemplate = "'%@' -i '%@' -vn %@%@-af %@ -f null /dev/null 2>> '%@'/OD.log";

std::string loudnessMeasureCommand(const FileContext& ctx)
{
    const CommandFragments& f = ctx.fragments;
    std::string_view chain = f.volume;
    chain.remove_prefix(std::min(chain.size(), std::string_view{"-af "}.size()));
    chain = chain.substr(0, chain.find(' '));
    const CommandPaths p = CommandPaths::of(ctx);
    return fillTemplate(kLoudnessMeasureTemplate,
                        {p.engine, p.source, f.trimStart, f.trimEnd, loudnessMeasureChain(chain), p.temp});
}

// The options the source needs are read before "-i", right after the
// quoted engine every command starts with.
std::string withInputOptions(std::string commandLine, const std::string& enginePath, const std::string& options)
{
    const std::string engine = "'" + singleQuotedBody(enginePath) + "' ";
    if (commandLine.starts_with(engine)) commandLine.insert(engine.size(), options);
    return commandLine;
}

} // namespace

// Every source's summary, asked ahead in batches on threads of their own
// while the files are planned one after the other: the probe's start-up is
// most of what a summary costs, and is then paid once a batch. The batches
// grow from one source, so the first files can start at once.
class ConversionRun::Summaries {
  public:
    Summaries(const SummaryProbe& probe, std::vector<std::string> sources, int atOnce)
        : m_sources(std::move(sources)), m_answers(m_sources.size())
    {
        // A name listed twice (a volume) is asked once, at its first place.
        for (std::size_t i = 0; i < m_sources.size(); ++i)
            m_places.emplace(m_sources[i], i);
        for (std::size_t from = 0, size = 1; from < m_sources.size(); size = std::min(size * 2, kBatch)) {
            const std::size_t to = std::min(from + size, m_sources.size());
            m_batches.emplace_back(from, to);
            from = to;
        }
        const int askers = std::min(atOnce, static_cast<int>(m_batches.size()));
        for (int i = 0; i < askers; ++i)
            m_askers.emplace_back([this, &probe] {
                for (std::size_t at = m_next++; at < m_batches.size() && !m_closing; at = m_next++) {
                    const auto [from, to] = m_batches[at];
                    // Never a source the probe must not open: it has no summary.
                    std::vector<std::size_t> asked;
                    std::vector<std::string> batch;
                    for (std::size_t i = from; i < to; ++i) {
                        if (sourceRefusal(m_sources[i])) continue;
                        asked.push_back(i);
                        batch.push_back(m_sources[i]);
                    }
                    std::vector<MediaSummary> found = batch.empty() ? std::vector<MediaSummary>{}
                                                                    : probe.summaries(batch);
                    found.resize(batch.size());
                    const std::lock_guard lock{m_mutex};
                    for (std::size_t i = from; i < to; ++i)
                        m_answers[i] = MediaSummary{};
                    for (std::size_t k = 0; k < asked.size(); ++k)
                        m_answers[asked[k]] = std::move(found[k]);
                    m_arrived.notify_all();
                }
            });
    }
    ~Summaries()
    {
        // Planning is over (ended, or stopped): what is not asked yet never will be.
        m_closing = true;
        for (auto& asker : m_askers)
            asker.join();
    }
    Summaries(const Summaries&) = delete;
    Summaries& operator=(const Summaries&) = delete;

    MediaSummary of(const std::string& source)
    {
        const auto place = m_places.find(source);
        if (place == m_places.end()) return {};
        const std::size_t i = place->second;
        std::unique_lock lock{m_mutex};
        m_arrived.wait(lock, [&] { return m_answers[i].has_value(); });
        return *m_answers[i];
    }

  private:
    // The probe's start-up is then a small part of what a run over short
    // files costs, and the batches before it give the first files theirs soon.
    static constexpr std::size_t kBatch = 256;

    std::vector<std::string> m_sources;
    std::unordered_map<std::string, std::size_t> m_places;
    std::vector<std::optional<MediaSummary>> m_answers;
    std::vector<std::pair<std::size_t, std::size_t>> m_batches;
    std::atomic<std::size_t> m_next{0};
    std::atomic<bool> m_closing{false};
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::vector<std::thread> m_askers;
};

std::string outputNameFor(const std::string& source, const std::string& extension)
{
    return fittedName(withoutExtension(lastComponent(source)), extension);
}

std::string ConversionRun::workFolderOf(const std::string& jobFolder, int listIndex)
{
    return jobFolder + "/" + std::to_string(listIndex + 1);
}

namespace {

std::unique_ptr<MediaProbe> probeUnder(const std::string& resourcesFolder, ChildControl* control)
{
    auto probe = std::make_unique<MediaProbe>(resourcesFolder);
    probe->setControl(control);
    return probe;
}

} // namespace

ConversionRun::ConversionRun(const RunRequest& request, const FormatFamily& family, std::string jobFolder,
                             ChildControl* probeControl)
    : m_request(request), m_family(family), m_jobFolder(std::move(jobFolder)), m_probeControl(probeControl),
      m_ownProbe(probeUnder(request.resourcesFolder, probeControl)), m_probe(*m_ownProbe)
{
}

ConversionRun::ConversionRun(const RunRequest& request, const FormatFamily& family, std::string jobFolder,
                             const SummaryProbe& probe, ChildControl* stopControl)
    : m_request(request), m_family(family), m_jobFolder(std::move(jobFolder)), m_probeControl(stopControl),
      m_probe(probe)
{
}

bool ConversionRun::plan(const std::function<void(FilePlan)>& planned, std::size_t firstToHand)
{
    CommandFragments fragments;
    m_family.presetAndOptions(m_request, fragments);
    // A join's parts are evened out together, once they are one file.
    if (m_request.joinStepOne) fragments.loudness.clear();
    adaptToEngine(fragments, m_request.engineOptions);
    // The loudness filter works at 192 kHz when it cannot keep to linear
    // gain; a Format that keeps the source's rate then names that rate.
    m_rateFromSource = normalizesLoudness(fragments) && fragments.aSampleRate.empty();
    const std::vector<RunItem> items = m_family.itemsToWalk(m_request);
    if (m_request.preview) fragments.trimEnd = "-t 30 ";

    // Never for a file that will not be converted.
    std::vector<std::string> sources;
    for (const RunItem& item : items)
        if (!item.passOver) sources.push_back(item.path);
    Summaries summaries{m_probe, std::move(sources), askersAtOnce()};

    for (std::size_t i = 0; i < items.size(); ++i) {
        if (m_probeControl && m_probeControl->stopRequested()) return false;
        const bool handOn = i >= firstToHand;
        FilePlan file =
            planOne(items[i], static_cast<int>(i), static_cast<int>(items.size()), fragments, summaries, handOn);
        if (m_probeControl && m_probeControl->stopRequested()) return false;
        if (handOn) planned(std::move(file));
    }
    return true;
}

FilePlan ConversionRun::planOne(const RunItem& item, int listIndex, int listSize, CommandFragments& f,
                                Summaries& summaries, bool handOn)
{
    PlannedFile file;
    file.item = item;
    file.listIndex = listIndex;
    file.listSize = listSize;
    file.workFolder = workFolderOf(m_jobFolder, listIndex);
    const auto refused = [&file](std::string why) {
        file.engineErrors = {std::move(why)};
        return FilePlan{std::move(file), FileEnd::Failed};
    };
    if (item.passOver) return {std::move(file), FileEnd::PassedOver};
    if (auto refusal = sourceRefusal(item.path)) return refused(std::move(*refusal));

    std::string name =
        m_request.preview ? std::string{kPreviewName} + f.fileExtension : outputNameFor(item.path, f.fileExtension);
    // A disc's joined output is named after the disc. Done before the free-name
    // check, so the renamed output cannot land on an existing file.
    if (m_request.diskJoin && !m_request.diskName.empty())
        if (const auto at = name.find("JoinedVideo"); at != std::string::npos) name.replace(at, 11, m_request.diskName);
    std::string folder;
    if (m_request.preview)
        folder = m_jobFolder;
    else if (m_request.sameFolder)
        folder = m_request.joinStepTwo && !m_request.joinPath.empty() ? m_request.joinPath : folderOf(item.path);
    else
        folder = m_request.outputFolder;
    std::string output = folder + "/" + name;
    // A preview is made in the job's own folder, where nothing else is.
    // Nothing is made at a name while planning: a name taken by the time the
    // output is finished gives way to the next free one then.
    if (!m_request.preview && handOn) {
        // Two sources of one name get two outputs.
        const auto taken = [this](const std::string& path) {
            return m_plannedOutputs.contains(path) || pathExists(path);
        };
        if (taken(output)) output = filenameNew(output, taken);
        m_plannedOutputs.insert(output);
        // A join's parts go into its own private folder, which nobody else writes in.
        if (!m_request.joinStepOne) {
            file.partFile = partFileFor(output);
            if (pathExists(file.partFile)) file.partFile = filenameNew(file.partFile);
        }
    }
    const std::string& written = file.partFile.empty() ? output : file.partFile;

    // One probe run for everything the file's steps and its progress need.
    const MediaSummary media = summaries.of(item.path);
    file.frameCount = static_cast<double>(media.frameCount);
    file.durationSeconds = static_cast<double>(media.durationMs) / 1000.0;

    // A crop that leaves no picture is refused before the engine opens the output.
    const bool turned = media.rotation == 90 || media.rotation == 270;
    const bool cropsPicture = !m_family.isAudioOnly() && m_request.settings.videoCodec != "Passthrough";
    if (const auto refusal = cropsPicture ? cropRefusal(m_request.settings, turned ? media.height : media.width,
                                                        turned ? media.width : media.height)
                                          : std::nullopt) {
        file.output = output;
        return refused(*refusal);
    }

    FileContext ctx{m_request, media, f, item.path, written};
    ctx.workFolder = file.workFolder;
    if (auto refusal = outputRefusal(ctx, m_family.isAudioOnly())) {
        file.output = output;
        return refused(std::move(*refusal));
    }
    m_family.perFile(ctx);
    if (auto refusal =
            conversionRefusal(m_request.settings.format, f, ctx.filters, m_family.isAudioOnly(), media)) {
        file.output = output;
        return refused(std::move(*refusal));
    }
    if (m_rateFromSource)
        f.aSampleRate = fmt::format("-ar {} ", media.audioSampleRate > 0 ? media.audioSampleRate : 48000);
    // A source the probe found without sound has nothing to measure.
    const bool soundless = media.answered && !media.hasAudio();
    if (normalizesLoudness(f) && !soundless) file.loudnessMeasure = loudnessMeasureCommand(ctx);

    // A join's intermediates are made in one pass whatever the two-pass
    // choice, and a sound file has no picture for a first pass.
    const bool pictureless = media.answered && media.hasAudio() && !media.hasVideo();
    file.twoPass = m_request.settings.twoPass && m_family.allowsTwoPass() && !m_request.joinStepOne && !pictureless;
    if (file.twoPass) {
        file.passes.push_back({m_family.command(ctx, EnginePass::First), 100});
        file.passes.push_back({m_family.command(ctx, EnginePass::Second), 200});
    } else {
        file.passes.push_back({m_family.command(ctx, EnginePass::One), 100});
    }
    if (normalizesLoudness(f) && soundless)
        for (PlannedPass& pass : file.passes)
            pass.commandLine = withoutLoudness(pass.commandLine);
    if (const std::string before = inputOptions(ctx); !before.empty())
        for (PlannedPass& pass : file.passes)
            pass.commandLine = withInputOptions(pass.commandLine, m_request.enginePath, before);
    file.promise = promiseFor(f, m_family.isAudioOnly(), media);
    m_family.afterCommands(ctx);
    file.output = output;

    // Every command names its one output and no stray word, or none of the file's runs.
    std::vector<std::pair<const std::string*, std::string>> toCheck;
    if (!file.loudnessMeasure.empty()) toCheck.emplace_back(&file.loudnessMeasure, "/dev/null");
    for (std::size_t i = 0; i < file.passes.size(); ++i) {
        const bool statisticsOnly = file.twoPass && i == 0;
        toCheck.emplace_back(&file.passes[i].commandLine, statisticsOnly ? "/dev/null" : written);
    }
    for (const auto& [line, expectedOutput] : toCheck) {
        const auto fault = plannedCommandFault(*line, expectedOutput);
        if (!fault) continue;
        file.exitStatus = -1;
        return refused(fmt::format("Ondrel made a faulty command for this file ({}), so it was not run. This is a "
                                   "fault in Ondrel; please report it.",
                                   *fault));
    }
    return {std::move(file), std::nullopt};
}

} // namespace ondrel
