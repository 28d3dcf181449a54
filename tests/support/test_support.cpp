/*
 * Gives each test a private home, makes and probes media there, and runs programs either to their
 * end or in the background. TempHome comes first, because it redirects the environment that the
 * programs started later inherit. A conversion then goes from runCli through runProgram to filesIn
 * and probeMedia, and the assertion helpers judge the collected result. The process helpers read
 * /proc to find descendants and to tell whether they still run or are stopped. Most readers answer
 * a missing file or process with an empty value instead of throwing, and the checks built on them
 * rely on that.
 */
#include "support/test_support.h"

#include "process/command_template.h"
#include "process/shell_runner.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <sys/mount.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace ondrel::test {
namespace {

// Only the first save of a name counts, so setting a variable twice still restores the value from
// before the test. A saved nullopt means the variable was unset, which differs from set but empty,
// and the destructor unsets it again.
void saveAndSet(std::map<std::string, std::optional<std::string>>& saved, const std::string& name,
                const std::optional<std::string>& value)
{
    if (!saved.contains(name)) {
        const char* old = std::getenv(name.c_str());
        saved[name] = old ? std::optional<std::string>{old} : std::nullopt;
    }
    if (value)
        setenv(name.c_str(), value->c_str(), 1);
    else
        unsetenv(name.c_str());
}

// Reads to the end of the stream, which a pipe reaches only when every copy of its write end is
// closed. A read interrupted by a signal is tried again; any other error ends the text with what
// has arrived.
std::string readFd(int fd)
{
    std::string out;
    char buffer[8192];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0)
            out.append(buffer, static_cast<std::size_t>(n));
        else if (n < 0 && errno == EINTR)
            continue;
        else
            break;
    }
    return out;
}

} // namespace

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    // Each search starts just after the previous line end, so empty lines are kept: "a\n\nb\n"
    // gives "a", "" and "b".
    for (auto end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

std::string TempHome::defaultEngine()
{
    if (const char* engine = std::getenv("ONDREL_TEST_ENGINE"); engine && *engine) return engine;
    return "/usr/bin/ffmpeg";
}

TempHome::TempHome(bool installEngine, const std::string& engine)
{
    // The temporary folder is asked for before TMPDIR changes below, so the home lies outside
    // itself. mkdtemp writes the final name over the X's in this string, which is why it must be a
    // mutable copy.
    std::string pattern = (fs::temp_directory_path() / "ondrel-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
    fs::create_directories(m_path + "/tmp");
    fs::create_directories(m_path + "/Videos");
    saveAndSet(m_savedEnv, "HOME", m_path);
    saveAndSet(m_savedEnv, "XDG_DATA_HOME", m_path + "/.local/share");
    saveAndSet(m_savedEnv, "XDG_CONFIG_HOME", m_path + "/.config");
    saveAndSet(m_savedEnv, "XDG_STATE_HOME", m_path + "/.local/state");
    saveAndSet(m_savedEnv, "XDG_CACHE_HOME", m_path + "/.cache");
    // Unset rather than redirected: privateTempFolder() expects the program's temporary folder
    // under TMPDIR.
    saveAndSet(m_savedEnv, "XDG_RUNTIME_DIR", std::nullopt);
    saveAndSet(m_savedEnv, "TMPDIR", m_path + "/tmp");
    if (installEngine) {
        fs::create_directories(m_path + "/.local/share/Ondrel");
        fs::create_symlink(engine, m_path + "/.local/share/Ondrel/ffmpeg");
    }
}

TempHome::~TempHome()
{
    for (const auto& [name, value] : m_savedEnv) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
    // The error_code form keeps a failed removal from throwing out of a destructor. The engine's
    // link is removed as a link, so the engine it points to stays.
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
}

std::string TempHome::dir(const std::string& name) const
{
    const std::string folder = m_path + "/" + name;
    fs::create_directories(folder);
    return folder;
}

// Builds one engine command from generated inputs and throws if it fails. The engine numbers
// inputs in the order they are given, so the -map options below must follow the same order:
// picture, tones, subtitles. With a picture, two audio streams and subtitles the maps are 0:v,
// 1:a, 2:a and 3:s, and the tones are 440 and 660 Hz.
std::string makeClip(const std::string& path, const ClipSpec& spec)
{
    std::string cmd = shellWord(TempHome::defaultEngine()) + " -hide_banner -loglevel error -y ";
    const std::string duration = std::to_string(spec.seconds);
    if (spec.video)
        cmd += "-f lavfi -i testsrc=size=" + std::to_string(spec.width) + "x" + std::to_string(spec.height) +
               ":rate=" + std::to_string(spec.rate) + ":duration=" + duration + " ";
    for (int i = 0; spec.audio && i < spec.audioStreams; ++i)
        cmd += "-f lavfi -i sine=frequency=" + std::to_string(440 + 220 * i) + ":duration=" + duration + " ";
    const std::string subtitleFile = path + ".srt";
    if (spec.subtitles) {
        writeText(subtitleFile, "1\n00:00:00,000 --> 00:00:02,000\nHello\n");
        cmd += "-i " + shellWord(subtitleFile) + " ";
    }
    int input = 0;
    if (spec.video) cmd += "-map " + std::to_string(input++) + ":v ";
    for (int i = 0; spec.audio && i < spec.audioStreams; ++i)
        cmd += "-map " + std::to_string(input++) + ":a ";
    if (spec.subtitles) cmd += "-map " + std::to_string(input++) + ":s -c:s srt ";
    if (spec.video) cmd += "-c:v " + spec.videoCodec + " ";
    if (spec.audio) cmd += "-c:a " + spec.audioCodec + " ";
    cmd += shellWord(path);
    const ShellResult result = ShellRunner::run(cmd);
    // Removed before the result is checked, so a failed clip leaves no subtitle file behind in a
    // folder that a test may list.
    if (spec.subtitles) std::filesystem::remove(subtitleFile);
    if (!result.succeeded()) throw std::runtime_error("could not make clip " + path);
    return path;
}

// The pointer leads into streams, so it holds only while this object lives and its streams are not
// changed; null means no stream of that type.
const StreamInfo* ProbedMedia::first(const std::string& type) const
{
    for (const auto& s : streams)
        if (s.type == type) return &s;
    return nullptr;
}

// Parses ffprobe's sectioned output line by line. Between [STREAM] and [/STREAM] a key belongs to
// the newest stream, outside to the file. When ffprobe fails, ok stays false and the rest keeps
// its defaults.
ProbedMedia probeMedia(const std::string& path)
{
    ProbedMedia media;
    const std::string probe = "ffprobe -v error -show_entries format=format_name,duration:stream=codec_type,codec_name,"
                              "width,height -of default=noprint_wrappers=0 " +
                              shellWord(path);
    const ShellResult result = ShellRunner::run(probe);
    if (!result.succeeded()) return media;
    media.ok = true;
    std::istringstream lines{result.output};
    StreamInfo* current = nullptr;
    for (std::string line; std::getline(lines, line);) {
        if (line == "[STREAM]") {
            media.streams.emplace_back();
            // Taken anew for each stream, because emplace_back may move the earlier ones and leave
            // an old pointer dangling.
            current = &media.streams.back();
            continue;
        }
        if (line == "[/STREAM]") {
            current = nullptr;
            continue;
        }
        const auto eq = line.find('=');
        // Section marks such as [FORMAT] have no equals sign and are passed over here.
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        if (current) {
            if (key == "codec_type")
                current->type = value;
            else if (key == "codec_name")
                current->codec = value;
            else if (key == "width")
                current->width = std::atoi(value.c_str());
            else if (key == "height")
                current->height = std::atoi(value.c_str());
        } else if (key == "format_name") {
            media.formatName = value;
        } else if (key == "duration") {
            media.duration = std::atof(value.c_str());
        }
    }
    return media;
}

CliResult runCli(const std::vector<std::string>& args)
{
    std::vector<std::string> command{ONDREL_CLI_PATH};
    command.insert(command.end(), args.begin(), args.end());
    CliResult result = runProgram(command);
    // Only a dry run's text is rewritten; a real run keeps its true folder names.
    if (std::find(args.begin(), args.end(), "--dry-run") != args.end()) {
        result.out = withJobIds(result.out);
        result.err = withJobIds(result.err);
    }
    return result;
}

// Runs the program at the given path, without a PATH search, and collects both outputs until it
// ends. If the pipes cannot be made, the result keeps its default status of -1.
CliResult runProgram(const std::vector<std::string>& command)
{
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return {};
    std::vector<char*> argv;
    // argv holds pointers into these strings, so the copies must outlive the exec and must not
    // change once argv is filled.
    std::vector<std::string> copies = command;
    for (auto& a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        // The copies made by dup2 do not carry O_CLOEXEC, so they survive the exec while the
        // original pipe ends close by themselves.
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        const int devNull = open("/dev/null", O_RDONLY);
        dup2(devNull, STDIN_FILENO);
        execv(argv[0], argv.data());
        // Reached only when execv fails; 127 is what a shell gives for a command not found. _exit
        // leaves out the exit handlers and buffered output copied from the test process.
        _exit(127);
    }
    // The parent must give up its write ends, or the readers below would never see the end of the
    // stream.
    close(out[1]);
    close(err[1]);
    CliResult result;
    // Both pipes are drained at once. Reading one after the other could hang: the program would
    // block on a full error pipe while the parent still waited for its standard output to end.
    std::thread errReader([&] { result.err = readFd(err[0]); });
    result.out = readFd(out[0]);
    errReader.join();
    close(out[0]);
    close(err[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A death by signal becomes 128 plus its number, as shells report it: SIGKILL, 9, gives 137.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

std::string withJobIds(const std::string& text)
{
    // Matches 8 digits, 6 digits and 4 lowercase hex digits, so "/job-12345678-123456-00ff/1"
    // becomes "/job-ID/1".
    static const std::regex kJobFolder{"/job-[0-9]{8}-[0-9]{6}-[0-9a-f]{4}"};
    return std::regex_replace(text, kJobFolder, "/job-ID");
}

std::string privateTempFolder(const TempHome& home)
{
    return home.path() + "/tmp/ondrel-" + std::to_string(getuid());
}

// For user id 1000 and file 2 this is the home's path plus "/tmp/ondrel-1000/job-ID/2".
std::string dryRunWorkFolder(const TempHome& home, int file)
{
    return privateTempFolder(home) + "/job-ID/" + std::to_string(file);
}

CliProcess::CliProcess(const std::vector<std::string>& args, const std::string& outputFolder,
                       const std::string& program)
    : m_out(outputFolder + "/cli-" + std::to_string(getpid()) + "-out.txt"),
      m_err(outputFolder + "/cli-" + std::to_string(getpid()) + "-err.txt")
{
    // The process id keeps test programs that share a folder apart, and the serial keeps apart the
    // processes started by one of them. The third one writes its output to a name ending in
    // "-out.txt.3".
    static int serial = 0;
    const std::string suffix = "." + std::to_string(++serial);
    m_out += suffix;
    m_err += suffix;
    std::vector<std::string> copies = args;
    std::string path = program;
    std::vector<char*> argv{path.data()};
    for (auto& a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    m_pid = fork();
    if (m_pid == 0) {
        // The child opens the files after the fork, so for a moment they may not exist yet;
        // errSoFar() then returns an empty text.
        const int out = open(m_out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(m_err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int devNull = open("/dev/null", O_RDONLY);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        dup2(devNull, STDIN_FILENO);
        // Its own process group, as a shell's job would have.
        setpgid(0, 0);
        execv(argv[0], argv.data());
        _exit(127);
    }
}

CliProcess::~CliProcess()
{
    // After finish() the id is no longer ours and may belong to another process, so nothing is
    // killed then. The test for a positive id matters too, since kill with -1 would signal every
    // process the user may reach. Waiting afterwards leaves no zombie.
    if (!m_finished && m_pid > 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
}

// Reaches the process itself and not the rest of its group. Use it before finish(), which gives
// the id back to the system.
bool CliProcess::signal(int sig) const
{
    return kill(m_pid, sig) == 0;
}

// Waits without a time limit, and is meant to be called once. The output files are read only after
// the process has ended, so all it wrote itself is in them.
CliResult CliProcess::finish()
{
    CliResult result;
    int status = 0;
    waitpid(m_pid, &status, 0);
    m_finished = true;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = readText(m_out);
    result.err = readText(m_err);
    return result;
}

std::string CliProcess::errSoFar() const
{
    return readText(m_err);
}

bool waitFor(const std::function<bool()>& condition, double seconds)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The condition is tested before the clock, so it is checked at least once, even with a limit
    // of 0. The steady clock keeps changes of the system time out of the wait.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds{20});
    }
    return true;
}

namespace {

// The fields of /proc/<pid>/stat after the command's name: its state first.
std::vector<std::string> statFields(const std::string& statFile)
{
    const std::string stat = readText(statFile);
    // The command's name stands in parentheses and may itself hold blanks or a ')', so the last
    // ')' is the one that ends it.
    const auto close = stat.rfind(')');
    std::vector<std::string> fields;
    if (close == std::string::npos) return fields;
    std::istringstream rest{stat.substr(close + 1)};
    for (std::string field; rest >> field;)
        fields.push_back(field);
    return fields;
}

std::string startOf(pid_t pid)
{
    const auto fields = statFields("/proc/" + std::to_string(pid) + "/stat");
    // Index 0 is the third field of the stat line, the state, so index 19 is the 22nd, the start
    // time in clock ticks since boot. A process that is gone gives an empty text.
    return fields.size() > 19 ? fields[19] : std::string{};
}

pid_t parentOf(pid_t pid)
{
    const std::string stat = readText("/proc/" + std::to_string(pid) + "/stat");
    const auto close = stat.rfind(')');
    int parent = 0;
    // Skips ") ", reads past the state letter and takes the parent's id. A process that has
    // vanished gives 0, which ends the climb in descendantsOf().
    if (close != std::string::npos) std::sscanf(stat.c_str() + close + 2, "%*c %d", &parent);
    return parent;
}

} // namespace

// Climbs from each numbered entry of /proc through its parents until it meets ancestor. With 100
// the parent of 200 and 200 the parent of 300, asking for 100 finds both 200 and 300. The climb
// starts at the parent, so ancestor is not in its own list, and it stops at id 1, so asking for 1
// finds nothing.
std::vector<std::pair<pid_t, std::string>> descendantsOf(pid_t ancestor)
{
    std::vector<std::pair<pid_t, std::string>> found;
    std::error_code error;
    // Processes come and go during the walk; increment with an error code ends the loop on a
    // failure where ++ would throw.
    for (fs::directory_iterator it{"/proc", error}, end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t pid = std::stoi(name);
        for (pid_t p = parentOf(pid); p > 1; p = parentOf(p)) {
            if (p != ancestor) continue;
            std::string comm = readText(it->path().string() + "/comm");
            if (!comm.empty() && comm.back() == '\n') comm.pop_back();
            found.emplace_back(pid, comm);
            break;
        }
    }
    return found;
}

bool processRuns(pid_t pid)
{
    // Signal 0 delivers nothing and only asks whether the process can be signalled. A zombie
    // passes this test, so its state letter is looked at below.
    if (kill(pid, 0) != 0) return false;
    const std::string stat = readText("/proc/" + std::to_string(pid) + "/stat");
    const auto close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

std::vector<Child> childrenOf(pid_t ancestor)
{
    std::vector<Child> children;
    for (const auto& [pid, name] : descendantsOf(ancestor))
        children.push_back({pid, startOf(pid)});
    return children;
}

bool noneRuns(const std::vector<Child>& children)
{
    return std::none_of(children.begin(), children.end(), [](const Child& child) {
        // Both must hold for a child to count as running. If id 500 was noted with start 1000 and
        // now shows 2500, it is another process. An empty list gives true.
        return processRuns(child.pid) && startOf(child.pid) == child.started;
    });
}

bool allThreadsStopped(pid_t pid)
{
    std::error_code error;
    // Keeps a process that is gone, whose task folder lists nothing, from counting as stopped.
    bool any = false;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        const auto fields = statFields(task.path().string() + "/stat");
        if (fields.empty() || fields[0] != "T") return false;
        any = true;
    }
    return any;
}

Conversion convertWithCli(const TempHome& home, const std::string& format, const std::string& quality,
                          const std::string& source)
{
    Conversion conversion;
    conversion.cli = runCli({"--format", format, "--quality", quality, "--output", home.videos(), source});
    conversion.outputs = filesIn(home.videos());
    // outputs holds whatever lies in the Videos folder, so it should be empty beforehand and the
    // source kept elsewhere. With no file or several, media stays unprobed and its ok false.
    if (conversion.outputs.size() == 1) conversion.media = probeMedia(home.videos() + "/" + conversion.outputs[0]);
    return conversion;
}

::testing::AssertionResult convertedInto(const Conversion& conversion, const std::string& container,
                                         const std::string& video, const std::string& audio)
{
    // The checks go from the cause to the detail, so the first failure tells the most: a failed
    // run is reported with its error text and not as a missing output.
    if (conversion.cli.status != 0)
        return ::testing::AssertionFailure() << "exit status " << conversion.cli.status << ": " << conversion.cli.err;
    if (conversion.outputs.size() != 1)
        return ::testing::AssertionFailure() << conversion.outputs.size() << " outputs instead of one";
    const ProbedMedia& media = conversion.media;
    if (!media.ok) return ::testing::AssertionFailure() << "the output cannot be probed";
    // ffprobe may name a family of containers in one text, such as "mov,mp4,m4a,3gp,3g2,mj2", so
    // the wanted name is searched for within it.
    if (media.formatName.find(container) == std::string::npos)
        return ::testing::AssertionFailure() << "container " << media.formatName << ", not " << container;
    const StreamInfo* picture = media.first("video");
    if (video.empty() && picture) return ::testing::AssertionFailure() << "a picture stream " << picture->codec;
    if (!video.empty() && (!picture || picture->codec != video))
        return ::testing::AssertionFailure() << "video " << (picture ? picture->codec : "none") << ", not " << video;
    const StreamInfo* sound = media.first("audio");
    // Sound is required in every case, unlike the picture. Only the first stream of each type is
    // compared.
    if (!sound || sound->codec != audio)
        return ::testing::AssertionFailure() << "audio " << (sound ? sound->codec : "none") << ", not " << audio;
    return ::testing::AssertionSuccess();
}

CliResult dryRun(const TempHome& home, std::vector<std::string> args, const std::string& source)
{
    // The --dry-run added here is also what makes runCli() replace the job ids, so the result can
    // be compared with dryRunWorkFolder().
    args.insert(args.end(), {"--dry-run", "--output", home.videos(), source});
    return runCli(args);
}

::testing::AssertionResult commandsCarry(const CliResult& dryRun, const std::vector<std::string>& present,
                                         const std::vector<std::string>& absent)
{
    // Checked first, because a failed run with no output would otherwise pass when only absent
    // texts are asked for.
    if (dryRun.status != 0)
        return ::testing::AssertionFailure() << "exit status " << dryRun.status << ": " << dryRun.err;
    return textCarries(dryRun.out, present, absent);
}

::testing::AssertionResult textCarries(const std::string& commands, const std::vector<std::string>& present,
                                       const std::vector<std::string>& absent)
{
    // Plain substring searches: order and number of occurrences play no part, and an empty list
    // asks for nothing.
    for (const auto& text : present)
        if (commands.find(text) == std::string::npos)
            return ::testing::AssertionFailure() << "no \"" << text << "\" in\n" << commands;
    for (const auto& text : absent)
        if (commands.find(text) != std::string::npos)
            return ::testing::AssertionFailure() << "\"" << text << "\" in\n" << commands;
    return ::testing::AssertionSuccess();
}

std::vector<std::string> filesIn(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    // Names subfolders as well as files, without going into them. A folder that cannot be opened
    // gives an empty list.
    for (const auto& entry : fs::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    // The system lists entries in no fixed order; sorting makes the result comparable.
    std::sort(names.begin(), names.end());
    return names;
}

std::string readText(const std::string& path)
{
    std::ifstream in{path, std::ios::binary};
    std::ostringstream text;
    // Copies until the end instead of asking for the size, which /proc reports as 0 for its files.
    // A file that cannot be opened gives an empty text.
    text << in.rdbuf();
    return text.str();
}

void writeText(const std::string& path, const std::string& text)
{
    std::ofstream out{path, std::ios::binary};
    out << text;
}

void writeProgram(const std::string& path, const std::string& body)
{
    // With the default empty body this is a program that does nothing and exits with 0.
    writeText(path, "#!/bin/sh\n" + body);
    fs::permissions(path, fs::perms(0755));
}

MountedTmpfs::MountedTmpfs(const std::string& path, const std::string& size) : m_path(path)
{
    // The folder must exist already. Mounting needs privileges a test often lacks; a refusal is
    // only recorded, and the destructor then has nothing to unmount.
    m_mounted = mount("ondrel-test", path.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
}

MountedTmpfs::~MountedTmpfs()
{
    // MNT_DETACH takes the mount out of the folder tree at once, even while a process still has a
    // file open on it.
    if (m_mounted) umount2(m_path.c_str(), MNT_DETACH);
}

bool exists(const std::string& path)
{
    std::error_code error;
    // Looks at the entry itself without following it, so a symbolic link whose target is missing
    // still exists here.
    return fs::symlink_status(path, error).type() != fs::file_type::not_found;
}

} // namespace ondrel::test
