// Shared helpers for tests: a private home folder per test, clips made by the
// real engine, probing outputs with ffprobe, and running ondrel-cli.
#pragma once

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace ondrel::test {

// A fresh home folder for one test: HOME, the XDG folders and TMPDIR point
// into it, and the engine is linked into its support folder when asked.
class TempHome {
  public:
    explicit TempHome(bool installEngine = true, const std::string& engine = defaultEngine());
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const std::string& path() const { return m_path; }
    std::string videos() const { return m_path + "/Videos"; }
    std::string dir(const std::string& name) const; // made on first use
    static std::string defaultEngine();

  private:
    std::string m_path;
    std::map<std::string, std::optional<std::string>> m_savedEnv;
};

struct ClipSpec {
    double seconds = 1.0;
    int width = 320;
    int height = 240;
    int rate = 25;
    bool video = true;
    bool audio = true;
    int audioStreams = 1;
    std::string videoCodec = "mpeg4";
    std::string audioCodec = "aac";
    bool subtitles = false; // one SubRip stream (the container must take it: .mkv)
};

// Makes a clip with the engine's own test sources; returns its path.
std::string makeClip(const std::string& path, const ClipSpec& spec = {});

struct StreamInfo {
    std::string type;  // "video", "audio", "subtitle"
    std::string codec; // "h264", "aac", ...
    int width = 0;
    int height = 0;
};

struct ProbedMedia {
    bool ok = false;
    std::string formatName;
    double duration = 0;
    std::vector<StreamInfo> streams;
    const StreamInfo* first(const std::string& type) const;
};

ProbedMedia probeMedia(const std::string& path);

struct CliResult {
    int status = -1;
    std::string out;
    std::string err;
};

// The lines of a text, each without its line end; a last line without one is dropped.
std::vector<std::string> lines(const std::string& text);

// Runs ondrel-cli with the arguments as given (no shell in between). In a dry
// run's output every job folder's id reads "ID", so commands can be compared.
CliResult runCli(const std::vector<std::string>& args);
std::string withJobIds(const std::string& text);

// Ondrel's private temporary folder in the home (no $XDG_RUNTIME_DIR there).
std::string privateTempFolder(const TempHome& home);
// The working folder of a dry run's file, counted from 1, as withJobIds shows it.
std::string dryRunWorkFolder(const TempHome& home, int file = 1);

// ondrel-cli (or another program of the build) started in the background,
// its output going to files in outputFolder, so a test can signal it while it works.
class CliProcess {
  public:
    CliProcess(const std::vector<std::string>& args, const std::string& outputFolder,
               const std::string& program = ONDREL_CLI_PATH);
    ~CliProcess();
    CliProcess(const CliProcess&) = delete;
    CliProcess& operator=(const CliProcess&) = delete;
    pid_t pid() const { return m_pid; }
    // Sends the signal; false when the process is gone.
    bool signal(int sig) const;
    // Waits for the end; status as runCli gives it.
    CliResult finish();
    std::string errSoFar() const;

  private:
    pid_t m_pid = -1;
    std::string m_out, m_err;
    bool m_finished = false;
};

// How long a test waits, in seconds, for what must come however loaded the
// machine; only a failure waits it out.
constexpr double kPatience = 300;

// Waits until the condition holds, checking every 20 ms; false after the limit.
bool waitFor(const std::function<bool()>& condition, double seconds);

// The processes whose parent chain leads to ancestor, with their command names.
std::vector<std::pair<pid_t, std::string>> descendantsOf(pid_t ancestor);
// Whether a process of that id still runs (a zombie does not).
bool processRuns(pid_t pid);

// A process told apart, by its start, from a later one given its id: on a
// busy machine ids come round again within seconds.
struct Child {
    pid_t pid;
    std::string started;
};
// The descendants of ancestor as they are now, each with its start.
std::vector<Child> childrenOf(pid_t ancestor);
// None of these processes runs any more; a later process that took one's id does not count.
bool noneRuns(const std::vector<Child>& children);
// Every thread of the process is stopped, so none of them writes any more.
bool allThreadsStopped(pid_t pid);
// Runs a program, its path first, the same way.
CliResult runProgram(const std::vector<std::string>& command);

// One conversion through ondrel-cli into the home's Videos folder, with the
// output it left probed.
struct Conversion {
    CliResult cli;
    std::vector<std::string> outputs;
    ProbedMedia media; // of the only output
};

Conversion convertWithCli(const TempHome& home, const std::string& format, const std::string& quality,
                          const std::string& source);

// The conversion succeeded into exactly one output whose container names
// `container` and whose streams have these codecs; an empty video codec means
// the output must have no picture.
::testing::AssertionResult convertedInto(const Conversion& conversion, const std::string& container,
                                         const std::string& video, const std::string& audio);

// ondrel-cli --dry-run with these arguments for one source into the home's
// Videos folder: the commands it would run, on standard output.
CliResult dryRun(const TempHome& home, std::vector<std::string> args, const std::string& source);

// The dry run succeeded and its commands hold every text of `present` and
// none of `absent`.
::testing::AssertionResult commandsCarry(const CliResult& dryRun, const std::vector<std::string>& present,
                                         const std::vector<std::string>& absent);
// The commands hold every text of `present` and none of `absent`.
::testing::AssertionResult textCarries(const std::string& commands, const std::vector<std::string>& present,
                                       const std::vector<std::string>& absent);

// A small tmpfs mounted over a folder for one test (a disc, a full disk);
// mounted() is false where the machine does not allow it.
class MountedTmpfs {
  public:
    MountedTmpfs(const std::string& path, const std::string& size);
    ~MountedTmpfs();
    MountedTmpfs(const MountedTmpfs&) = delete;
    MountedTmpfs& operator=(const MountedTmpfs&) = delete;
    bool mounted() const { return m_mounted; }

  private:
    std::string m_path;
    bool m_mounted = false;
};

std::vector<std::string> filesIn(const std::string& folder);
std::string readText(const std::string& path);
void writeText(const std::string& path, const std::string& text);
// A shell script at path with mode 0755.
void writeProgram(const std::string& path, const std::string& body = {});
bool exists(const std::string& path);

// Each row of a table of Formats once at Normal and once at High.
template <class Row>
std::vector<Row> atBothQualities(const std::vector<Row>& rows)
{
    std::vector<Row> cases;
    for (const char* quality : {"Normal", "High"})
        for (Row row : rows) {
            row.quality = quality;
            cases.push_back(row);
        }
    return cases;
}

} // namespace ondrel::test
