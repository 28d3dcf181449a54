/*
 * Writes jobs and planned files as JSON and reads them back, in two forms. A document holds a
 * whole job or a single file, indented; a record holds the whole job on its first line and then
 * one change per line, which jobFromRecord applies in order. Both forms share the same pairs of
 * functions, one building the JSON and one reading it, whose keys must agree. Reading does not
 * throw on malformed text: a missing or mistyped value gets a fallback, while an unknown version,
 * id, kind, status or state makes the reader return nothing or end the replay.
 */
#include "core/job_document.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <sstream>

using nlohmann::json;

namespace ondrel {
namespace {

// jobFrom turns down any other number, and it also reads the job inside a record's first line, so
// raising this makes earlier documents and records alike unreadable. A new key does not need it,
// as long as its fallback suits jobs written without it.
constexpr int kDocumentVersion = 1;
// The first line of a record of changes.
constexpr int kRecordVersion = 1;

// Reads the length of each character from its first byte, then expects that many bytes less one of
// the form 10xxxxxx. For the bytes c3 a9, c3 >> 5 is 6, so the length is 2, and a9 >> 6 is 2, so
// they pass.
bool isUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
        // Length 0 means a byte that cannot begin a character. The second test catches a character
        // cut off by the end of the text, before the loop below would read past it.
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
        // Without the cast a byte from 0x80 up could be a negative char and give an index outside
        // kHex. The byte 0xe9 becomes "e9".
        hex += kHex[static_cast<unsigned char>(c) >> 4];
        hex += kHex[static_cast<unsigned char>(c) & 0xf];
    }
    return json{{"hex", hex}};
}

// Undoes bytes: a string is taken as it is, an object's "hex" is turned back into bytes, so "e9"
// gives 14 * 16 + 9 = 233. Anything else gives an empty text, which callers cannot tell from a
// text that was empty when written.
std::string text(const json& value)
{
    if (value.is_string()) return value.get<std::string>();
    if (!value.is_object() || !value.contains("hex") || !value["hex"].is_string()) return {};
    const std::string hex = value["hex"].get<std::string>();
    const auto digit = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : 0; };
    std::string result;
    // Stops before a last digit that has no partner, so hex[i + 1] stays inside the text.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        result += static_cast<char>(digit(hex[i]) * 16 + digit(hex[i + 1]));
    return result;
}

std::string textAt(const json& object, const char* key)
{
    // The key is looked for first because [] on a const json must not be given a key that is
    // missing. For a value that is no object, contains is false, so that too gives an empty text.
    return object.contains(key) ? text(object[key]) : std::string{};
}

// T follows from the fallback unless it is named: a plain 0 means int. Times, devices and inodes
// therefore name a 64-bit type in the call, or large values would be cut down.
template <typename T> T valueAt(const json& object, const char* key, T fallback)
{
    if (!object.contains(key)) return fallback;
    const json& value = object[key];
    // The library does not count booleans as numbers, so each needs its own test. Testing before
    // get matters because get throws on a value of the wrong type.
    if constexpr (std::is_same_v<T, bool>) {
        return value.is_boolean() ? value.get<bool>() : fallback;
    } else {
        return value.is_number() ? value.get<T>() : fallback;
    }
}

// The settings are walked through settingsFields, so a field added there is written and read
// without a change here. Its name is its key: a renamed field is no longer found in jobs written
// before.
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
        // A setting the document lacks keeps the default that ConversionSettings gives it.
        if (!fields.contains(name)) continue;
        // The key is known to be there, so false applies only to a value that is not a boolean.
        if (field.flag)
            settings.*field.flag = valueAt(fields, name.c_str(), false);
        else
            settings.*field.text = text(fields[name]);
    }
    return settings;
}

// Nested braces whose pairs each begin with a text become a JSON object. The keys here are the
// ones requestFrom looks for, and one spelled differently there would quietly read as its
// fallback.
json requestDocument(const RunRequest& r)
{
    // Begun as an array so that a request without items writes [] and not null, which a default
    // json would give.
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
            {"simultaneous", r.simultaneous},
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

// Does not fail: anything missing or of the wrong type gets a fallback, and a value that is no
// object gives a default request.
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
    // The engine's three options fall back to true, unlike the other switches of the request,
    // which fall back to false.
    r.engineOptions.volume = valueAt(d, "engineVolume", true);
    r.engineOptions.audioSync = valueAt(d, "engineAudioSync", true);
    r.engineOptions.libopus = valueAt(d, "engineLibopus", true);
    r.resourcesFolder = textAt(d, "resourcesFolder");
    r.tempDirectory = textAt(d, "tempDirectory");
    r.outputFolder = textAt(d, "outputFolder");
    r.sameFolder = valueAt(d, "sameFolder", false);
    r.preview = valueAt(d, "preview", false);
    r.dryRun = valueAt(d, "dryRun", false);
    // A negative number becomes 0, so -3 reads as 0.
    r.simultaneous = std::max(0, valueAt(d, "simultaneous", 0));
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
    // Must be read before audioSeconds, which falls back on it: a promise with seconds 90.5 and no
    // audioSeconds gets 90.5 for both.
    p.seconds = valueAt(d, "seconds", 0.0);
    // Jobs written before the sound had a length of its own gave the whole file's.
    p.audioSeconds = valueAt(d, "audioSeconds", p.seconds);
    p.lengthAsked = valueAt(d, "lengthAsked", false);
    return p;
}

// Some keys differ from the field's name, such as "source", "part", "duration", "at" and "joined",
// and fileFrom must use the same ones. The state goes down by name, not by number, so reordering
// the enum does not change what older documents mean. Device and inode are widened to 64 bits,
// whatever size the platform's types have.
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
            {"at", f.changedAt},
            {"exitStatus", f.exitStatus},
            {"errors", errors},
            {"joined", f.joinedFile}};
}

// Only two things make a file unreadable: a value that is no object and a state without a known
// name. The rest falls back, since a file without a state could be neither run nor reported.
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
    // A missing state reads as an empty text, which no state is named, so it is refused like an
    // unknown one.
    const auto state = fileStateNamed(textAt(d, "state"));
    if (!state) return std::nullopt;
    f.state = *state;
    f.changedAt = valueAt<std::int64_t>(d, "at", 0);
    f.exitStatus = valueAt(d, "exitStatus", 0);
    f.joinedFile = valueAt(d, "joined", false);
    if (d.contains("errors") && d["errors"].is_array())
        for (const json& line : d["errors"])
            f.engineErrors.push_back(text(line));
    return f;
}

// The keys are the same as at the top of the job's own document, though that one is read by
// jobFrom. A value added here also belongs in takeJobState, jobJson and jobFrom.
json jobStateDocument(const JobStateChange& state)
{
    return {{"status", std::string{nameOf(state.status)}},
            {"at", state.at},
            {"planned", state.planned},
            {"batchJob", state.batchJob},
            {"joinBatchJob", state.joinBatchJob}};
}

// The job's values other than its request and files, from a document or a record's line.
bool takeJobState(Job& job, const json& d)
{
    const auto status = jobStatusNamed(textAt(d, "status"));
    // Checked before anything is assigned, so a refused line leaves the job as the lines before it
    // made it.
    if (!status) return false;
    job.status = *status;
    job.changedAt = valueAt<std::int64_t>(d, "at", 0);
    job.planned = valueAt(d, "planned", false);
    job.batchJob = textAt(d, "batchJob");
    job.joinBatchJob = textAt(d, "joinBatchJob");
    return true;
}

std::string oneLine(const json& record)
{
    // Without an indent dump writes no line breaks, and one inside a text is escaped, so the
    // newline added here is the only one. jobFromRecord depends on this when it splits the record
    // into lines.
    return record.dump() + "\n";
}

json jobJson(const Job& job)
{
    json files = json::array();
    for (const PlannedFile& file : job.files)
        files.push_back(fileDocument(file));
    return {{"version", kDocumentVersion},
            {"id", job.id},
            {"kind", std::string{nameOf(job.kind)}},
            {"status", std::string{nameOf(job.status)}},
            {"at", job.changedAt},
            {"created", job.createdAt},
            {"folder", bytes(job.folder)},
            {"planned", job.planned},
            {"batchJob", job.batchJob},
            {"joinBatchJob", job.joinBatchJob},
            {"request", requestDocument(job.request)},
            {"files", files}};
}

// Reads the job for both the document and a record's first line. Version, id, kind and status must
// be right; a missing request leaves the default one, and missing files leave an empty list.
std::optional<Job> jobFrom(const json& d)
{
    if (!d.is_object() || valueAt(d, "version", 0) != kDocumentVersion) return std::nullopt;
    Job job;
    job.id = textAt(d, "id");
    const auto kind = jobKindNamed(textAt(d, "kind"));
    const auto status = jobStatusNamed(textAt(d, "status"));
    if (!isJobId(job.id) || !kind || !status) return std::nullopt;
    job.kind = *kind;
    job.status = *status;
    job.changedAt = valueAt<std::int64_t>(d, "at", 0);
    job.createdAt = textAt(d, "created");
    job.folder = textAt(d, "folder");
    job.planned = valueAt(d, "planned", false);
    job.batchJob = textAt(d, "batchJob");
    job.joinBatchJob = textAt(d, "joinBatchJob");
    if (d.contains("request")) job.request = requestFrom(d["request"]);
    if (d.contains("files") && d["files"].is_array()) {
        for (const json& file : d["files"]) {
            auto planned = fileFrom(file);
            // One unreadable file refuses the whole job. Leaving it out would move the later files
            // up, and a record's lines name files by their position.
            if (!planned) return std::nullopt;
            job.files.push_back(std::move(*planned));
        }
    }
    return job;
}

} // namespace

// Accepts 1 to 63 letters, digits and hyphens, so an id holds no slash, dot or space. The cast is
// needed because isalnum is undefined for a negative char.
bool isJobId(const std::string& id)
{
    return !id.empty() && id.size() < 64 && std::all_of(id.begin(), id.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-';
    });
}

std::string plannedFileDocument(const PlannedFile& file)
{
    return fileDocument(file).dump(1) + "\n";
}

std::optional<PlannedFile> plannedFileFromDocument(const std::string& text)
{
    // With false as the last argument a parse error gives a discarded value instead of an
    // exception.
    const json d = json::parse(text, nullptr, false);
    if (d.is_discarded()) return std::nullopt;
    return fileFrom(d);
}

// jobStatusFromDocument relies on this layout: an indent of one space, keys in alphabetical order
// and a newline at the end. If the layout changes, it has to parse the text instead, which is
// slower.
std::string jobDocument(const Job& job)
{
    return jobJson(job).dump(1) + "\n";
}

std::optional<Job> jobFromDocument(const std::string& text)
{
    const json d = json::parse(text, nullptr, false);
    if (d.is_discarded()) return std::nullopt;
    return jobFrom(d);
}

// Tries the end of the text first, and parses only if that does not look as expected. The quick
// way does not check the rest of the document, so a status found here does not promise that
// jobFromDocument can read the job.
std::optional<JobStatus> jobStatusFromDocument(const std::string& text)
{
    // jobDocument writes the job's keys in order, one space in, so its last
    // lines are the status and the version, after the files: read there
    // without going through them. A document written otherwise is parsed.
    const std::string lastLines = ",\n \"version\": " + std::to_string(kDocumentVersion) + "\n}\n";
    constexpr std::string_view kStatusKey = "\n \"status\": \"";
    // The size is compared before the character in front of the last lines is looked at, which
    // would otherwise lie outside the text. That character must be the quote closing the status.
    if (text.ends_with(lastLines) && text.size() > lastLines.size() && text[text.size() - lastLines.size() - 1] == '"') {
        const std::size_t end = text.size() - lastLines.size() - 1;
        // Only the job's own status matches: keys further in have more than one space before them,
        // and a line break inside a text is written escaped.
        const std::size_t key = text.rfind(kStatusKey, end);
        if (key != std::string::npos) {
            const std::string status = text.substr(key + kStatusKey.size(), end - key - kStatusKey.size());
            // A quote, line break or backslash means that something other than a plain name was
            // cut out, for instance because another key stands between status and version. The
            // parser below then decides.
            if (status.find_first_of("\"\n\\") == std::string::npos) return jobStatusNamed(status);
        }
    }
    // Keys of the outermost object arrive at depth 1. Refusing all of them but two drops their
    // values while parsing, so the files and the request are not kept in memory, though their
    // syntax is still checked.
    const json::parser_callback_t onlyTheStatus = [](int depth, json::parse_event_t event, json& parsed) {
        return depth != 1 || event != json::parse_event_t::key || parsed == "status" || parsed == "version";
    };
    const json d = json::parse(text, onlyTheStatus, false);
    if (d.is_discarded() || !d.is_object() || valueAt(d, "version", 0) != kDocumentVersion) return std::nullopt;
    return jobStatusNamed(textAt(d, "status"));
}

// The first line of a record, holding the job as it stands. The lines added later are changes to
// this state, so it has to come before them.
std::string jobRecordStart(const Job& job)
{
    return oneLine({{"record", kRecordVersion}, {"job", jobJson(job)}});
}

// Carries the file with its whole plan. An index equal to the number of files adds it at the end,
// which is how a file planned later enters the record.
std::string fileRecordLine(std::size_t index, const PlannedFile& file)
{
    return oneLine({{"file", index}, {"value", fileDocument(file)}});
}

// Holds only the state and its time, far shorter than the whole file. It suits a change that
// touches nothing else: output, errors and exit status are not in it.
std::string fileStateLine(std::size_t index, const PlannedFile& file)
{
    return recordLine(fileStateOf(index, file));
}

std::string jobStateLine(const Job& job)
{
    return recordLine(jobStateOf(job));
}

FileStateChange fileStateOf(std::size_t index, const PlannedFile& file)
{
    return {index, file.state, file.changedAt};
}

JobStateChange jobStateOf(const Job& job)
{
    return {job.status, job.changedAt, job.planned, job.batchJob, job.joinBatchJob};
}

// Each kind of change is told apart by its first key: "file", "fileState" or "jobState". A new
// kind needs a call operator in Line and a branch in jobFromRecord, which ends its reading at a
// line it does not know.
std::string recordLine(const JobChange& change)
{
    struct Line {
        std::string operator()(const FileChange& c) const { return fileRecordLine(c.index, c.file); }
        std::string operator()(const FileStateChange& c) const
        {
            return oneLine({{"fileState", c.index}, {"state", std::string{nameOf(c.state)}}, {"at", c.at}});
        }
        std::string operator()(const JobStateChange& c) const { return oneLine({{"jobState", jobStateDocument(c)}}); }
    };
    return std::visit(Line{}, change);
}

// Rebuilds the job by applying the lines in order, later ones winning. With two files at the
// start, a "file" line with index 2 adds a third, and a "fileState" line with index 2 then changes
// it. The first line that cannot be applied ends the reading, and the job as built so far is
// returned; only an unusable first line gives nothing.
std::optional<Job> jobFromRecord(const std::string& text)
{
    std::istringstream lines{text};
    std::string line;
    if (!std::getline(lines, line)) return std::nullopt;
    const json start = json::parse(line, nullptr, false);
    if (start.is_discarded() || !start.is_object() || valueAt(start, "record", 0) != kRecordVersion ||
        !start.contains("job"))
        return std::nullopt;
    auto job = jobFrom(start["job"]);
    if (!job) return std::nullopt;
    // A line cut short is the last one, written when the Ondrel writing it died.
    while (std::getline(lines, line)) {
        const json change = json::parse(line, nullptr, false);
        if (change.is_discarded() || !change.is_object()) break;
        if (change.contains("jobState")) {
            if (!takeJobState(*job, change["jobState"])) break;
        } else if (change.contains("file") && change["file"].is_number_unsigned()) {
            // The unsigned test above keeps out a negative index, which would turn into a huge one
            // here.
            const auto index = change["file"].get<std::size_t>();
            auto file = change.contains("value") ? fileFrom(change["value"]) : std::nullopt;
            // An index beyond the end would leave a gap in the list, so it ends the reading; one
            // equal to the size is the next file.
            if (!file || index > job->files.size()) break;
            if (index == job->files.size())
                job->files.push_back(std::move(*file));
            else
                job->files[index] = std::move(*file);
        } else if (change.contains("fileState") && change["fileState"].is_number_unsigned()) {
            const auto index = change["fileState"].get<std::size_t>();
            const auto state = fileStateNamed(textAt(change, "state"));
            // Unlike a whole file, a state needs a file already there, so here an index equal to
            // the size is refused too.
            if (!state || index >= job->files.size()) break;
            job->files[index].state = *state;
            job->files[index].changedAt = valueAt<std::int64_t>(change, "at", 0);
        } else {
            // Later lines may build on the one not understood, so none of them is applied.
            break;
        }
    }
    return job;
}

} // namespace ondrel
