#include "core/file_execution.h"

#include "core/conversion_run.h"
#include "core/output_checks.h"
#include "core/part_file.h"
#include "core/state_change.h"
#include "external/private_files.h"
#include "families/format_family.h"
#include "options/loudness.h"
#include "output/file_dates.h"
#include "process/output_naming.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <sys/stat.h>

namespace ondrel {
namespace {

// The engine writes its log and statistics by these names; none may lead out of the folder.
bool makeWorkFolder(const PlannedFile& file)
{
    return makeFreshFolder(file.workFolder) && (!file.twoPass || makeFreshFolder(file.workFolder + "/2pass"));
}

// Where the engine writes: the part-file, or for a preview or a join the
// output itself, in Ondrel's own folder.
const std::string& writtenPath(const PlannedFile& file)
{
    return file.partFile.empty() ? file.output : file.partFile;
}

// What the engine wrote is there and is still the file this job made.
bool outputIsOurs(const PlannedFile& file)
{
    const std::string& path = writtenPath(file);
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    return file.partFile.empty() || identityAt(path) == file.reserved;
}

// Why a finished command's output does not count, or what to know of one that does.
OutputFinding outputFinding(JobKind kind, const RunRequest& request, const PlannedFile& file, bool sourceEndedEarly,
                            const OutputChecks::Company& company, const SummaryProbe* probe)
{
    if (!outputIsOurs(file)) return {"The engine left no output.", {}};
    const std::string& path = writtenPath(file);
    // An engine can exit 0 having written an empty file, one of the wrong kind or one cut short.
    if (kind != JobKind::Join && probe) {
        struct stat info {};
        stat(path.c_str(), &info);
        return outputFinding(file.promise, probe->summaries({path}).at(0), static_cast<long long>(info.st_size),
                             sourceEndedEarly);
    }
    if (kind != JobKind::Join)
        return OutputChecks::check(file.promise, request.resourcesFolder, path, sourceEndedEarly, company);
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || info.st_size == 0) return {"The output is empty.", {}};
    return {};
}

// The file's part-file, made now: at its planned name, or at the next free
// one, which its commands then write into.
bool makeFilesPartFile(PlannedFile& file, const std::string& record, FileExecutionListener& listener)
{
    if (file.partFile.empty()) return true;
    const PartFile part = makePartFile(file.partFile, record);
    if (!part.failure.empty()) {
        file.exitStatus = -1;
        file.engineErrors = {part.failure};
        return false;
    }
    if (part.path != file.partFile) {
        retargetOutput(file, file.partFile, part.path);
        file.partFile = part.path;
    }
    file.reserved = part.identity;
    listener.partFileMade(file.partFile, file.reserved);
    return true;
}

class PassRelay final : public ExecutionListener {
  public:
    PassRelay(const PlannedFile& file, FileExecutionListener& listener) : m_file(file), m_listener(listener) {}
    void commandStarting(std::size_t index) override { m_listener.passStarting(index); }
    void commandEnded(std::size_t index, bool) override
    {
        m_listener.passEnded(index, m_file.passes[index].progressAfter);
        m_listener.commandFinished(m_file.workFolder);
    }
    void stalled(bool stalledNow) override { m_listener.stalled(stalledNow); }
    void progress(std::size_t index, const ProgressReading& reading) override { m_listener.progress(index, reading); }

  private:
    const PlannedFile& m_file;
    FileExecutionListener& m_listener;
};

// Keeps the measuring run's log, which the executor removes once the run has
// ended; its stalls are the file's.
class MeasureRelay final : public ExecutionListener {
  public:
    MeasureRelay(const std::string& workFolder, FileExecutionListener& listener)
        : m_log(workFolder + "/OD.log"), m_listener(listener)
    {
    }
    void commandEnded(std::size_t, bool) override
    {
        std::ifstream in{m_log, std::ios::binary};
        std::ostringstream text;
        text << in.rdbuf();
        m_text = text.str();
    }
    void stalled(bool stalledNow) override { m_listener.stalled(stalledNow); }
    const std::string& logText() const { return m_text; }

  private:
    std::string m_log;
    FileExecutionListener& m_listener;
    std::string m_text;
};

// Measures the source's loudness and puts what was measured into the
// passes' loudness filter; false, with the reason in the file, when the
// measurement failed or was stopped.
bool measureLoudness(PlannedFile& file, Executor& executor, ChildControl& control, FileExecutionListener& listener,
                     const StallSettings& stall)
{
    ExecutionRequest run;
    run.commandLines = {file.loudnessMeasure};
    run.workFolder = file.workFolder;
    run.stallLimit = stall.limit;
    run.failWhenStalled = stall.fail;
    MeasureRelay relay{file.workFolder, listener};
    const ExecutionOutcome outcome = executor.run(run, control, relay);
    if (!outcome.ok || control.stopRequested()) {
        file.exitStatus = outcome.exitStatus;
        file.engineErrors = outcome.engineErrors;
        if (!outcome.stopped && !control.stopRequested())
            file.engineErrors.insert(file.engineErrors.begin(), "The engine could not measure the loudness of this file.");
        return false;
    }
    const auto measured = parseLoudnessMeasurement(relay.logText());
    if (!measured) {
        file.exitStatus = -1;
        file.engineErrors = {"The engine measured the loudness of this file but gave no result Ondrel can read."};
        return false;
    }
    for (PlannedPass& pass : file.passes)
        pass.commandLine = withMeasuredLoudness(pass.commandLine, *measured);
    return true;
}

// The family's work on a converted output; false with the reason when it failed.
bool followUp(const RunRequest& request, PlannedFile& file, const std::string& record)
{
    const auto kind = familyOf(request.routingFormat);
    const auto family = kind ? makeFamily(*kind) : nullptr;
    if (!family) return true;
    const MediaSummary media;
    CommandFragments fragments;
    FileContext ctx{request, media, fragments, file.item.path, file.output};
    ctx.workFolder = file.workFolder;
    ctx.madeRecord = record;
    if (!family->afterOutput(ctx)) {
        if (!ctx.failure.empty()) file.engineErrors = {ctx.failure};
        return false;
    }
    file.output = ctx.output;
    return true;
}

// A part-file is removed only while it is the file the job made; a preview
// and a joined file lie in Ondrel's own folders.
void removeOutput(JobKind kind, const PlannedFile& file)
{
    if (!file.partFile.empty()) {
        removeIfOurs(file.partFile, file.reserved);
    } else if (kind != JobKind::Conversion && !file.output.empty()) {
        std::error_code ignored;
        std::filesystem::remove(file.output, ignored);
    }
}

// A file's records outlive its work folder where they lie beside the
// journal; once the file has ended, they name nothing of its any more.
class RecordsKept {
  public:
    explicit RecordsKept(MadeRecords records) : m_records(std::move(records)) {}
    ~RecordsKept()
    {
        std::error_code ignored;
        for (const std::string* record : {&m_records.partFile, &m_records.dvdFolder})
            std::filesystem::remove(*record, ignored);
    }
    RecordsKept(const RecordsKept&) = delete;
    RecordsKept& operator=(const RecordsKept&) = delete;
    const MadeRecords& records() const { return m_records; }

  private:
    MadeRecords m_records;
};

} // namespace

EndedFile executePlannedFile(JobKind kind, const RunRequest& request, PlannedFile file, Executor& executor,
                             ChildControl& control, FileExecutionListener& listener, const StallSettings& stall,
                             const SummaryProbe* outputProbe, std::shared_ptr<const std::atomic<bool>> filesWaiting)
{
    // A file that did not convert was stopped when a Stop came, else it failed.
    const auto notConverted = [&control] { return control.stopRequested() ? FileEnd::Stopped : FileEnd::Failed; };
    if (request.dryRun) {
        for (std::size_t i = 0; i < file.passes.size(); ++i) {
            listener.passStarting(i);
            listener.passEnded(i, file.passes[i].progressAfter);
        }
        return {FileEnd::Converted, std::move(file)};
    }
    file.engineErrors.clear();
    file.exitStatus = 0;
    if (!makeWorkFolder(file)) {
        file.exitStatus = -1;
        file.engineErrors = {"Ondrel could not make its working folder " + file.workFolder + "."};
        removeOutput(kind, file);
        return {notConverted(), std::move(file)};
    }
    const RecordsKept kept{recordsOf(request, file)};
    if (!makeFilesPartFile(file, kept.records().partFile, listener)) {
        std::error_code ignored;
        std::filesystem::remove_all(file.workFolder, ignored);
        return {notConverted(), std::move(file)};
    }

    // The measured values fill only this run's copy: the plan, as the journal
    // keeps it, measures again when the file is converted again.
    PlannedFile measured = file;
    if (!file.loudnessMeasure.empty() && !measureLoudness(measured, executor, control, listener, stall)) {
        listener.commandsEnded();
        file.exitStatus = measured.exitStatus;
        file.engineErrors = measured.engineErrors;
        removeOutput(kind, file);
        std::error_code ignored;
        std::filesystem::remove_all(file.workFolder, ignored);
        return {notConverted(), std::move(file)};
    }

    ExecutionRequest run;
    for (const PlannedPass& pass : measured.passes)
        run.commandLines.push_back(pass.commandLine);
    run.workFolder = file.workFolder;
    run.stallLimit = stall.limit;
    run.failWhenStalled = stall.fail;
    PassRelay relay{file, listener};
    // Until its check begins, a check under way may wait for this file's.
    OutputChecks::Coming coming;
    const ExecutionOutcome outcome = executor.run(run, control, relay);
    listener.commandsEnded();
    file.exitStatus = outcome.exitStatus;
    file.engineErrors = outcome.engineErrors;

    bool converted = outcome.ok && !control.stopRequested();
    file.notes.clear();
    if (converted) {
        const OutputChecks::Company company{&coming, std::move(filesWaiting), &control};
        OutputFinding finding = outputFinding(kind, request, file, outcome.sourceEndedEarly, company, outputProbe);
        // A Stop while the check waited for company ends the wait; the
        // engine's work is done, so a file that passes is kept all the same.
        if (finding.fault) {
            converted = false;
            file.engineErrors = {std::move(*finding.fault)};
        } else if (!finding.note.empty()) {
            file.notes = {std::move(finding.note)};
        }
    }
    if (converted && !file.partFile.empty()) {
        const Placement placed = placeOutput(file.partFile, file.reserved, file.output);
        if (placed.failure.empty()) {
            file.output = placed.path;
        } else {
            converted = false;
            file.engineErrors = {placed.failure};
        }
    }
    // A finished conversion whose follow-up work failed is still a good file.
    bool keepOutput = false;
    if (converted && kind != JobKind::Join && !followUp(request, file, kept.records().dvdFolder)) {
        converted = false;
        keepOutput = true;
    }
    if (converted) {
        if (kind == JobKind::Conversion && request.settings.keepOriginalDate)
            makeOriginalDate(file.output, file.item.path);
    } else if (!keepOutput) {
        // Whatever the engine left at a name this job holds is not a result.
        removeOutput(kind, file);
    }
    std::error_code ignored;
    std::filesystem::remove_all(file.workFolder, ignored);
    return {converted ? FileEnd::Converted : notConverted(), std::move(file)};
}

Job convertHere(const RunRequest& request, ChildControl& control)
{
    Job job;
    job.request = request;
    const auto kind = familyOf(request.routingFormat);
    const auto family = kind ? makeFamily(*kind) : nullptr;
    std::string folder = request.tempDirectory + "/job-XXXXXX";
    if (!family || !mkdtemp(folder.data())) {
        changeJob(job, JobStatus::Failed);
        return job;
    }
    job.folder = folder;
    // No queue holds this job, and nothing writes it down: its files take their ends here.
    ConversionRun{request, *family, folder, &control}.plan([&](FilePlan plan) {
        job.files.push_back(std::move(plan.file));
        if (plan.refused) changeFile(job, job.files.size() - 1, stateAfter(*plan.refused));
    });
    LocalExecutor executor;
    FileExecutionListener quiet;
    for (std::size_t i = 0; i < job.files.size(); ++i) {
        if (job.files[i].state != FileState::Pending) continue;
        if (control.stopRequested()) {
            changeFile(job, i, FileState::Stopped);
            continue;
        }
        EndedFile ended =
            executePlannedFile(JobKind::Conversion, request, job.files[i], executor, control, quiet, {});
        job.files[i] = std::move(ended.file);
        changeFile(job, i, stateAfter(ended.end));
    }
    const bool failed =
        std::any_of(job.files.begin(), job.files.end(), [](const auto& f) { return f.state == FileState::Failed; });
    changeJob(job, control.stopRequested() ? JobStatus::Stopped : failed ? JobStatus::Failed : JobStatus::Converted);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return job;
}

} // namespace ondrel
