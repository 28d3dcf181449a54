#include "core/job_journal.h"

#include "core/part_file.h"
#include "external/app_paths.h"
#include "external/private_files.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using nlohmann::json;

namespace ondrel {
namespace {

constexpr int kDocumentVersion = 1;

bool isUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
        if (length == 0 || i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 0x2) return false;
        i += length;
    }
    return true;
}

// File names and the commands that hold them are bytes, not always UTF-8; a
// text that is not goes down as its bytes in hexadecimal, so it comes back
// exactly.
json bytes(const std::string& text)
{
    if (isUtf8(text)) return text;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (const char c : text) {
        hex += kHex[static_cast<unsigned char>(c) >> 4];
        hex += kHex[static_cast<unsigned char>(c) & 0xf];
    }
    return json{{"hex", hex}};
}

std::string text(const json& value)
{
    if (value.is_string()) return value.get<std::string>();
    if (!value.is_object() || !value.contains("hex") || !value["hex"].is_string()) return {};
    const std::string hex = value["hex"].get<std::string>();
    const auto digit = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : 0; };
    std::string result;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        result += static_cast<char>(digit(hex[i]) * 16 + digit(hex[i + 1]));
    return result;
}

std::string textAt(const json& object, const char* key)
{
    return object.contains(key) ? text(object[key]) : std::string{};
}

template <typename T> T valueAt(const json& object, const char* key, T fallback)
{
    if (!object.contains(key)) return fallback;
    const json& value = object[key];
    if constexpr (std::is_same_v<T, bool>) {
        return value.is_boolean() ? value.get<bool>() : fallback;
    } else {
        return value.is_number() ? value.get<T>() : fallback;
    }
}

json settingsDocument(const ConversionSettings& settings)
{
    json fields = json::object();
    for (const FieldInfo& field : settingsFields()) {
        const std::string name{field.name};
        if (field.flag)
            fields[name] = settings.*field.flag;
        else
            fields[name] = bytes(settings.*field.text);
    }
    return fields;
}

ConversionSettings settingsFrom(const json& fields)
{
    ConversionSettings settings;
    if (!fields.is_object()) return settings;
    for (const FieldInfo& field : settingsFields()) {
        const std::string name{field.name};
        if (!fields.contains(name)) continue;
        if (field.flag)
            settings.*field.flag = valueAt(fields, name.c_str(), false);
        else
            settings.*field.text = text(fields[name]);
    }
    return settings;
}

json requestDocument(const RunRequest& r)
{
    json items = json::array();
    for (const RunItem& item : r.items)
        items.push_back({{"path", bytes(item.path)}, {"row", item.row}, {"passOver", item.passOver}});
    return {{"settings", settingsDocument(r.settings)},
            {"routingFormat", bytes(r.routingFormat)},
            {"items", items},
            {"enginePath", bytes(r.enginePath)},
            {"engineVolume", r.engineOptions.volume},
            {"engineAudioSync", r.engineOptions.audioSync},
            {"engineLibopus", r.engineOptions.libopus},
            {"resourcesFolder", bytes(r.resourcesFolder)},
            {"tempDirectory", bytes(r.tempDirectory)},
            {"outputFolder", bytes(r.outputFolder)},
            {"sameFolder", r.sameFolder},
            {"preview", r.preview},
            {"dryRun", r.dryRun},
            {"joinStepOne", r.joinStepOne},
            {"joinStepTwo", r.joinStepTwo},
            {"joinPath", bytes(r.joinPath)},
            {"joinOutputFolder", bytes(r.joinOutputFolder)},
            {"joinSameFolder", r.joinSameFolder},
            {"diskJoin", r.diskJoin},
            {"diskName", bytes(r.diskName)},
            {"cluster",
             {{"slurm", r.cluster.slurm},
              {"partition", bytes(r.cluster.partition)},
              {"cpusPerFile", r.cluster.cpusPerFile},
              {"sbatchOptions", bytes(r.cluster.sbatchOptions)},
              {"sharedFolder", bytes(r.cluster.sharedFolder)}}}};
}

RunRequest requestFrom(const json& d)
{
    RunRequest r;
    if (!d.is_object()) return r;
    if (d.contains("settings")) r.settings = settingsFrom(d["settings"]);
    r.routingFormat = textAt(d, "routingFormat");
    if (d.contains("items") && d["items"].is_array())
        for (const json& item : d["items"])
            r.items.push_back({textAt(item, "path"), valueAt(item, "row", -1), valueAt(item, "passOver", false)});
    r.enginePath = textAt(d, "enginePath");
    r.engineOptions.volume = valueAt(d, "engineVolume", true);
    r.engineOptions.audioSync = valueAt(d, "engineAudioSync", true);
    r.engineOptions.libopus = valueAt(d, "engineLibopus", true);
    r.resourcesFolder = textAt(d, "resourcesFolder");
    r.tempDirectory = textAt(d, "tempDirectory");
    r.outputFolder = textAt(d, "outputFolder");
    r.sameFolder = valueAt(d, "sameFolder", false);
    r.preview = valueAt(d, "preview", false);
    r.dryRun = valueAt(d, "dryRun", false);
    r.joinStepOne = valueAt(d, "joinStepOne", false);
    r.joinStepTwo = valueAt(d, "joinStepTwo", false);
    r.joinPath = textAt(d, "joinPath");
    r.joinOutputFolder = textAt(d, "joinOutputFolder");
    r.joinSameFolder = valueAt(d, "joinSameFolder", false);
    r.diskJoin = valueAt(d, "diskJoin", false);
    r.diskName = textAt(d, "diskName");
    if (d.contains("cluster") && d["cluster"].is_object()) {
        const json& c = d["cluster"];
        r.cluster.slurm = valueAt(c, "slurm", false);
        r.cluster.partition = textAt(c, "partition");
        r.cluster.cpusPerFile = valueAt(c, "cpusPerFile", 1);
        r.cluster.sbatchOptions = textAt(c, "sbatchOptions");
        r.cluster.sharedFolder = textAt(c, "sharedFolder");
    }
    return r;
}

json promiseDocument(const OutputPromise& p)
{
    json names = json::array();
    for (const auto& name : p.videoNames)
        names.push_back(bytes(name));
    return {{"container", bytes(p.container)},
            {"dvdStream", p.dvdStream},
            {"needsVideo", p.needsVideo},
            {"videoNames", names},
            {"videoVersion", bytes(p.videoVersion)},
            {"videoShown", bytes(p.videoShown)},
            {"videoTag", bytes(p.videoTag)},
            {"audioName", bytes(p.audioName)},
            {"audioProfile", bytes(p.audioProfile)},
            {"needsAudio", p.needsAudio},
            {"seconds", p.seconds},
            {"audioSeconds", p.audioSeconds},
            {"lengthAsked", p.lengthAsked}};
}

OutputPromise promiseFrom(const json& d)
{
    OutputPromise p;
    if (!d.is_object()) return p;
    p.container = textAt(d, "container");
    p.dvdStream = valueAt(d, "dvdStream", false);
    p.needsVideo = valueAt(d, "needsVideo", false);
    if (d.contains("videoNames") && d["videoNames"].is_array())
        for (const json& name : d["videoNames"])
            p.videoNames.push_back(text(name));
    p.videoVersion = textAt(d, "videoVersion");
    p.videoShown = textAt(d, "videoShown");
    p.videoTag = textAt(d, "videoTag");
    p.audioName = textAt(d, "audioName");
    p.needsAudio = valueAt(d, "needsAudio", false);
    p.audioProfile = textAt(d, "audioProfile");
    p.seconds = valueAt(d, "seconds", 0.0);
    // Jobs written before the sound had a length of its own gave the whole file's.
    p.audioSeconds = valueAt(d, "audioSeconds", p.seconds);
    p.lengthAsked = valueAt(d, "lengthAsked", false);
    return p;
}

json fileDocument(const PlannedFile& f)
{
    json passes = json::array();
    for (const PlannedPass& pass : f.passes)
        passes.push_back({{"command", bytes(pass.commandLine)}, {"progressAfter", pass.progressAfter}});
    json errors = json::array();
    for (const auto& line : f.engineErrors)
        errors.push_back(bytes(line));
    return {{"source", bytes(f.item.path)},
            {"row", f.item.row},
            {"passOver", f.item.passOver},
            {"listIndex", f.listIndex},
            {"listSize", f.listSize},
            {"output", bytes(f.output)},
            {"part", bytes(f.partFile)},
            {"device", static_cast<std::uint64_t>(f.reserved.device)},
            {"inode", static_cast<std::uint64_t>(f.reserved.inode)},
            {"generation", f.reserved.generation},
            {"workFolder", bytes(f.workFolder)},
            {"twoPass", f.twoPass},
            {"loudnessMeasure", bytes(f.loudnessMeasure)},
            {"passes", passes},
            {"frameCount", f.frameCount},
            {"duration", f.durationSeconds},
            {"promise", promiseDocument(f.promise)},
            {"state", std::string{nameOf(f.state)}},
            {"exitStatus", f.exitStatus},
            {"errors", errors},
            {"joined", f.joinedFile}};
}

std::optional<PlannedFile> fileFrom(const json& d)
{
    if (!d.is_object()) return std::nullopt;
    PlannedFile f;
    f.item = {textAt(d, "source"), valueAt(d, "row", -1), valueAt(d, "passOver", false)};
    f.listIndex = valueAt(d, "listIndex", 0);
    f.listSize = valueAt(d, "listSize", 0);
    f.output = textAt(d, "output");
    f.partFile = textAt(d, "part");
    f.reserved.device = static_cast<dev_t>(valueAt<std::uint64_t>(d, "device", 0));
    f.reserved.inode = static_cast<ino_t>(valueAt<std::uint64_t>(d, "inode", 0));
    f.reserved.generation = valueAt<unsigned>(d, "generation", 0U);
    f.workFolder = textAt(d, "workFolder");
    f.twoPass = valueAt(d, "twoPass", false);
    f.loudnessMeasure = textAt(d, "loudnessMeasure");
    if (d.contains("passes") && d["passes"].is_array())
        for (const json& pass : d["passes"])
            f.passes.push_back({textAt(pass, "command"), valueAt(pass, "progressAfter", 100)});
    f.frameCount = valueAt(d, "frameCount", 0.0);
    f.durationSeconds = valueAt(d, "duration", 0.0);
    if (d.contains("promise")) f.promise = promiseFrom(d["promise"]);
    const auto state = fileStateNamed(textAt(d, "state"));
    if (!state) return std::nullopt;
    f.state = *state;
    f.exitStatus = valueAt(d, "exitStatus", 0);
    f.joinedFile = valueAt(d, "joined", false);
    if (d.contains("errors") && d["errors"].is_array())
        for (const json& line : d["errors"])
            f.engineErrors.push_back(text(line));
    return f;
}

// Its files run on the cluster whether an Ondrel follows them or not, and
// the next Ondrel takes it up there.
bool isHandedToCluster(const Job& job)
{
    return !job.batchJob.empty() && job.goesOnWithoutOndrel();
}

bool isId(const std::string& id)
{
    return !id.empty() && id.size() < 64 && std::all_of(id.begin(), id.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-';
    });
}

} // namespace

bool writeAtomically(const std::string& path, const std::string& content)
{
    const std::string temporary = path + "." + std::to_string(getpid()) + ".new";
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    std::size_t written = 0;
    while (written < content.size()) {
        const ssize_t n = write(fd, content.data() + written, content.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    const bool ok = written == content.size() && fsync(fd) == 0;
    close(fd);
    if (!ok || rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

std::string plannedFileDocument(const PlannedFile& file)
{
    return fileDocument(file).dump(1) + "\n";
}

std::optional<PlannedFile> plannedFileFromDocument(const std::string& text)
{
    const json d = json::parse(text, nullptr, false);
    if (d.is_discarded()) return std::nullopt;
    return fileFrom(d);
}

std::string jobDocument(const Job& job)
{
    json files = json::array();
    for (const PlannedFile& file : job.files)
        files.push_back(fileDocument(file));
    const json document{{"version", kDocumentVersion},
                        {"id", job.id},
                        {"kind", std::string{nameOf(job.kind)}},
                        {"status", std::string{nameOf(job.status)}},
                        {"created", job.createdAt},
                        {"folder", bytes(job.folder)},
                        {"planned", job.planned},
                        {"batchJob", job.batchJob},
                        {"joinBatchJob", job.joinBatchJob},
                        {"request", requestDocument(job.request)},
                        {"files", files}};
    return document.dump(1) + "\n";
}

std::optional<Job> jobFromDocument(const std::string& text)
{
    const json d = json::parse(text, nullptr, false);
    if (d.is_discarded() || !d.is_object() || valueAt(d, "version", 0) != kDocumentVersion) return std::nullopt;
    Job job;
    job.id = textAt(d, "id");
    const auto kind = jobKindNamed(textAt(d, "kind"));
    const auto status = jobStatusNamed(textAt(d, "status"));
    if (!isId(job.id) || !kind || !status) return std::nullopt;
    job.kind = *kind;
    job.status = *status;
    job.createdAt = textAt(d, "created");
    job.folder = textAt(d, "folder");
    job.planned = valueAt(d, "planned", false);
    job.batchJob = textAt(d, "batchJob");
    job.joinBatchJob = textAt(d, "joinBatchJob");
    if (d.contains("request")) job.request = requestFrom(d["request"]);
    if (d.contains("files") && d["files"].is_array()) {
        for (const json& file : d["files"]) {
            auto planned = fileFrom(file);
            if (!planned) return std::nullopt;
            job.files.push_back(std::move(*planned));
        }
    }
    return job;
}

JobJournal::JobJournal(std::string folder) : m_folder(std::move(folder))
{
    std::error_code ignored;
    fs::create_directories(m_folder, ignored);
    chmod(m_folder.c_str(), 0700);
    m_writer = std::thread([this] { writeLoop(); });
}

JobJournal::~JobJournal()
{
    {
        const std::lock_guard lock{m_mutex};
        m_closing = true;
    }
    m_wake.notify_all();
    m_writer.join();
    for (const auto& [id, fd] : m_locks)
        close(fd);
}

std::string JobJournal::defaultFolder()
{
    return AppPaths::stateFolder() + "/jobs";
}

std::string JobJournal::pathOf(const std::string& id, const char* extension) const
{
    return m_folder + "/" + id + extension;
}

bool JobJournal::claim(const std::string& id)
{
    if (!isId(id)) return false;
    const int fd = open(pathOf(id, ".lock").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return false;
    }
    const std::lock_guard lock{m_mutex};
    if (auto old = m_locks.find(id); old != m_locks.end()) close(old->second);
    m_locks[id] = fd;
    return true;
}

void JobJournal::release(const std::string& id)
{
    flush();
    const std::lock_guard lock{m_mutex};
    const auto held = m_locks.find(id);
    if (held == m_locks.end()) return;
    unlink(pathOf(id, ".lock").c_str());
    close(held->second);
    m_locks.erase(held);
}

void JobJournal::save(const Job& job)
{
    if (!isId(job.id)) return;
    std::string document = jobDocument(job);
    {
        const std::lock_guard lock{m_mutex};
        m_pending[job.id] = std::move(document);
    }
    m_wake.notify_all();
}

void JobJournal::flush()
{
    std::unique_lock lock{m_mutex};
    m_written.wait(lock, [this] { return m_pending.empty() && m_writing == 0; });
}

void JobJournal::writeLoop()
{
    std::unique_lock lock{m_mutex};
    for (;;) {
        m_wake.wait(lock, [this] { return m_closing || !m_pending.empty(); });
        if (m_pending.empty() && m_closing) return;
        // Only the latest state of each job is written; states saved while
        // this one was being written wait for the next round.
        auto batch = std::move(m_pending);
        m_pending.clear();
        m_writing = batch.size();
        lock.unlock();
        for (const auto& [id, document] : batch)
            writeAtomically(pathOf(id, ".json"), document);
        lock.lock();
        m_writing = 0;
        m_written.notify_all();
    }
}

bool JobJournal::isHeldElsewhere(const std::string& id) const
{
    const int fd = open(pathOf(id, ".lock").c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(fd);
    return held;
}

std::vector<Job> JobJournal::load() const
{
    std::vector<Job> jobs;
    std::error_code error;
    for (fs::directory_iterator it{m_folder, error}, end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (!name.ends_with(".json") || !isId(name.substr(0, name.size() - 5))) continue;
        if (auto job = jobFromDocument(readWholeFile(it->path().string()))) jobs.push_back(std::move(*job));
    }
    std::sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) { return a.id < b.id; });
    return jobs;
}

std::optional<Job> JobJournal::find(const std::string& id) const
{
    if (!isId(id)) return std::nullopt;
    return jobFromDocument(readWholeFile(pathOf(id, ".json")));
}

std::vector<Job> JobJournal::recover(std::vector<std::string>* interruptedNow)
{
    std::vector<Job> jobs = load();
    for (Job& job : jobs) {
        if (isFinished(job.status)) continue;
        {
            const std::lock_guard lock{m_mutex};
            if (m_locks.contains(job.id)) continue;
        }
        if (isHeldElsewhere(job.id) || isHandedToCluster(job)) continue;
        // Its Ondrel may have finished it a moment ago.
        if (auto now = find(job.id); !now || isFinished(now->status)) {
            if (now) job = std::move(*now);
            continue;
        }
        job.status = JobStatus::Interrupted;
        for (PlannedFile& file : job.files) {
            if (file.state == FileState::Running) file.state = FileState::Interrupted;
            if (file.state != FileState::Interrupted && file.state != FileState::Pending) continue;
            // What the engine was writing; a journal of an Ondrel that held
            // the output's own name with an empty file names that instead.
            removeIfOurs(file.partFile.empty() ? file.output : file.partFile, file.reserved);
        }
        // Only the job's own working folder, whatever the document says; the
        // part-files its files recorded there go first.
        if (fs::path{job.folder}.filename() == "job-" + job.id) {
            sweepPartFiles(job.folder);
            std::error_code ignored;
            fs::remove_all(job.folder, ignored);
        }
        writeAtomically(pathOf(job.id, ".json"), jobDocument(job));
        unlink(pathOf(job.id, ".lock").c_str());
        if (interruptedNow) interruptedNow->push_back(job.id);
    }
    return jobs;
}

std::vector<Job> JobJournal::followable() const
{
    std::vector<Job> jobs = load();
    std::erase_if(jobs, [this](const Job& job) {
        if (!isHandedToCluster(job) || isFinished(job.status) || isHeldElsewhere(job.id)) return true;
        const std::lock_guard lock{m_mutex};
        return m_locks.contains(job.id);
    });
    return jobs;
}

void JobJournal::remove(const std::string& id)
{
    if (!isId(id)) return;
    flush();
    unlink(pathOf(id, ".json").c_str());
    unlink(pathOf(id, ".lock").c_str());
}

int JobJournal::clearFinished()
{
    int cleared = 0;
    for (const Job& job : load()) {
        if (!isFinished(job.status) || job.status == JobStatus::Interrupted) continue;
        remove(job.id);
        ++cleared;
    }
    return cleared;
}

} // namespace ondrel
