#include "core/conversion_run.h"

#include "core/engine_rewrites.h"
#include "core/output_naming.h"
#include "core/output_reservation.h"
#include "media/preview.h"

namespace ondrel {
namespace {

// Probes are short programs; a few at a time keep up with the engines.
constexpr int kProbesAtOnce = 4;

} // namespace

std::string outputNameFor(const std::string& source, const std::string& extension)
{
    return withoutExtension(lastComponent(source)) + extension;
}

std::string ConversionRun::workFolderOf(const std::string& jobFolder, int listIndex)
{
    return jobFolder + "/" + std::to_string(listIndex + 1);
}

ConversionRun::ConversionRun(const RunRequest& request, const FormatFamily& family, std::string jobFolder,
                             ChildControl* probeControl)
    : m_request(request), m_family(family), m_jobFolder(std::move(jobFolder)), m_probeControl(probeControl),
      m_probe(request.resourcesFolder)
{
    m_probe.setControl(probeControl);
}

bool ConversionRun::plan(const std::function<void(PlannedFile)>& planned, std::size_t firstToHand)
{
    CommandFragments fragments;
    m_family.presetAndOptions(m_request, fragments);
    adaptToEngine(fragments, m_request.engineOptions);
    const std::vector<RunItem> items = m_family.itemsToWalk(m_request);
    fragments.vfScaleOrig = fragments.vfScale;
    if (m_request.preview) fragments.trimEnd = "-t 30 ";

    // Every file's length is asked for at once, a few probes at a time, while
    // the files are planned one after the other.
    std::vector<std::string> sources;
    for (std::size_t i = firstToHand; i < items.size(); ++i)
        if (!items[i].passOver) sources.push_back(items[i].path);
    const auto asked = m_probe.askAhead(sources, {MediaProbe::kFrameCount, MediaProbe::kDuration}, kProbesAtOnce);

    for (std::size_t i = 0; i < items.size(); ++i) {
        if (m_probeControl && m_probeControl->stopRequested()) return false;
        const bool handOn = i >= firstToHand;
        PlannedFile file = planOne(items[i], static_cast<int>(i), static_cast<int>(items.size()), fragments, handOn);
        if (m_probeControl && m_probeControl->stopRequested()) {
            // A name held for a file that will not be converted is given back.
            if (handOn) removeIfOurs(file.output, file.reserved);
            return false;
        }
        if (handOn) planned(std::move(file));
    }
    return true;
}

PlannedFile ConversionRun::planOne(const RunItem& item, int listIndex, int listSize, CommandFragments& f, bool handOn)
{
    PlannedFile file;
    file.item = item;
    file.listIndex = listIndex;
    file.listSize = listSize;
    file.workFolder = workFolderOf(m_jobFolder, listIndex);
    if (item.passOver) {
        file.state = FileState::PassedOver;
        return file;
    }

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
    if (!m_request.preview && handOn) {
        if (m_request.dryRun) {
            if (pathExists(output)) output = filenameNew(output);
        } else {
            Reservation reservation = reserveOutput(output);
            if (!reservation.failure.empty()) {
                file.output = output;
                file.state = FileState::Failed;
                file.engineErrors = {reservation.failure};
                return file;
            }
            output = reservation.path;
            file.reserved = reservation.identity;
        }
    }

    if (handOn) {
        file.frameCount = static_cast<double>(m_probe.frameCount(item.path));
        file.durationSeconds = static_cast<double>(m_probe.durationMs(item.path)) / 1000.0;
    }

    PictureMeasures measures;
    FileContext ctx{m_request, m_probe, f, measures, item.path, output, {}, {}, file.workFolder};
    m_family.perFile(ctx);
    // The size steps may leave the filter switch with nothing after it (an
    // unmeasurable source whose scale was dropped); the engine refuses a bare
    // "-vf", so there is no switch without a filter.
    if (f.cropString.empty() && f.vfScale.empty() && f.rotateString.empty() && f.deinterlaceString.empty())
        f.vfString.clear();

    // A join's intermediates are made in one pass whatever the two-pass choice.
    file.twoPass = m_request.settings.twoPass && m_family.allowsTwoPass() && !m_request.joinStepOne;
    if (file.twoPass) {
        file.passes.push_back({m_family.command(ctx, EnginePass::First), 100});
        file.passes.push_back({m_family.command(ctx, EnginePass::Second), 200});
    } else {
        file.passes.push_back({m_family.command(ctx, EnginePass::One), 100});
    }
    m_family.afterCommands(ctx);
    file.output = ctx.output;
    return file;
}

} // namespace ondrel
