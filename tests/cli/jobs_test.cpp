// Jobs through ondrel-cli with the real engine: runs side by side, several
// files at once, Stop, Ondrel killed mid-queue and the queue resumed, pause,
// and fake engines and probes for what a real one will not do on demand.
#include "support/test_support.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <poll.h>
#include <pty.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

namespace ondrel {
namespace {

using test::TempHome;
namespace fs = std::filesystem;

std::vector<pid_t> enginesOf(pid_t cli)
{
    std::vector<pid_t> engines;
    for (const auto& [pid, name] : test::descendantsOf(cli))
        if (name == "ffmpeg") engines.push_back(pid);
    return engines;
}

using test::allThreadsStopped;
using test::Child;
using test::childrenOf;
using test::kPatience;
using test::noneRuns;

// Kills Ondrel as a crash does, and waits until what it started has ended
// with it, as the next start after a crash finds things.
void killLikeACrash(test::CliProcess& cli)
{
    const auto children = childrenOf(cli.pid());
    cli.signal(SIGKILL);
    cli.finish();
    EXPECT_TRUE(test::waitFor([&] { return noneRuns(children); }, kPatience));
}

long long sizeOf(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : -1;
}

// Clips that take the engine a few seconds at the Matroska High settings.
const test::ClipSpec kSlow{.seconds = 60, .width = 640, .height = 480};

TEST(JobsTest, TwoPassRunsStartedTogetherIntoOneFolderBothSucceed)
{
    TempHome home;
    const std::string a = test::makeClip(home.dir("src") + "/a.mov", {.seconds = 12, .width = 640, .height = 480});
    const std::string b = test::makeClip(home.dir("src") + "/b.mov", {.seconds = 12, .width = 640, .height = 480});
    const auto args = [&](const std::string& source) {
        return std::vector<std::string>{"--format",   "MPEG-4",   "--quality",   "Normal",
                                        "--two-pass", "--output", home.videos(), source};
    };
    test::CliProcess first{args(a), home.dir("logs")};
    std::this_thread::sleep_for(std::chrono::seconds{1});
    test::CliProcess second{args(b), home.dir("logs")};
    const auto one = first.finish();
    const auto two = second.finish();
    EXPECT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(two.status, 0) << two.err;
    EXPECT_EQ(test::filesIn(home.videos()), (std::vector<std::string>{"a.mp4", "b.mp4"}));
    for (const char* name : {"/a.mp4", "/b.mp4"}) {
        const auto media = test::probeMedia(home.videos() + name);
        EXPECT_TRUE(media.ok) << name;
        EXPECT_NEAR(media.duration, 12.0, 0.5) << name;
    }
    EXPECT_TRUE(test::filesIn(test::privateTempFolder(home)).empty());
}

// Five files; Ondrel is ended from outside while it converts the third.
struct EndCase {
    std::string name;
    int signal;
};

class KilledMidQueueTest : public ::testing::TestWithParam<EndCase> {};

TEST_P(KilledMidQueueTest, LeavesNoEngineAndNoHalfFileAndResumeConvertsTheRest)
{
    TempHome home;
    std::vector<std::string> sources;
    for (const char* name : {"a", "b", "c", "d", "e"}) {
        const std::string path = home.dir("src") + "/" + name + ".mov";
        sources.push_back(std::string{name} == "c" ? test::makeClip(path, kSlow)
                                                   : test::makeClip(path, {.seconds = 1}));
    }
    std::vector<std::string> args{"--format", "Matroska", "--quality", "High", "--output", home.videos()};
    args.insert(args.end(), sources.begin(), sources.end());
    test::CliProcess cli{args, home.dir("logs")};
    const std::string third = home.videos() + "/c.mkv";
    std::vector<Child> children;
    ASSERT_TRUE(test::waitFor(
        [&] {
            children = childrenOf(cli.pid());
            // The first two take their names once their checks, which may
            // wait a moment to share one probe run, have passed.
            return sizeOf(home.videos() + "/.c.part.mkv") > 0 && !enginesOf(cli.pid()).empty() &&
                   fs::exists(home.videos() + "/a.mkv") && fs::exists(home.videos() + "/b.mkv");
        },
        60))
        << cli.errSoFar();
    const auto aDate = fs::last_write_time(home.videos() + "/a.mkv");
    cli.signal(GetParam().signal);
    cli.finish();
    EXPECT_TRUE(test::waitFor([&] { return noneRuns(children); }, kPatience)) << "every child of Ondrel ended with it";

    // The next start finds the job interrupted and takes away what it left.
    const auto queue = test::runCli({"--queue"});
    ASSERT_EQ(queue.status, 0) << queue.err;
    EXPECT_NE(queue.out.find("interrupted"), std::string::npos) << queue.out;
    EXPECT_EQ(test::filesIn(home.videos()), (std::vector<std::string>{"a.mkv", "b.mkv"}));

    const auto resumed = test::runCli({"--resume"});
    ASSERT_EQ(resumed.status, 0) << resumed.err;
    EXPECT_EQ(test::filesIn(home.videos()), (std::vector<std::string>{"a.mkv", "b.mkv", "c.mkv", "d.mkv", "e.mkv"}));
    EXPECT_EQ(fs::last_write_time(home.videos() + "/a.mkv"), aDate) << "converted files are not redone";
    EXPECT_NEAR(test::probeMedia(third).duration, 60.0, 1.0);
    const auto after = test::runCli({"--queue"});
    EXPECT_NE(after.out.find("converted"), std::string::npos) << after.out;
    EXPECT_EQ(after.out.find("interrupted"), std::string::npos) << after.out;
    EXPECT_TRUE(test::filesIn(test::privateTempFolder(home)).empty());
}

INSTANTIATE_TEST_SUITE_P(Ends, KilledMidQueueTest,
                         ::testing::Values(EndCase{"Kill", SIGKILL}, EndCase{"Hangup", SIGHUP},
                                           EndCase{"Terminate", SIGTERM}),
                         [](const auto& info) { return info.param.name; });

// Ondrel killed while it plans a long list and while its engines write:
// after the next start, whatever is in the output folder, at any name, is a
// whole output.
class KilledWithALongListTest : public ::testing::TestWithParam<int> {};

TEST_P(KilledWithALongListTest, LeavesNoEmptyOrPartialFileUnderAnyName)
{
    TempHome home;
    const std::string clip =
        test::makeClip(home.dir("src") + "/clip.wav", {.seconds = 1, .video = false, .audioCodec = "pcm_s16le"});
    std::vector<std::string> args{"--format", "MP3", "--quality", "Normal", "--jobs", "4", "--output", home.videos()};
    for (int i = 0; i < 400; ++i) {
        const std::string copy = home.dir("src") + "/" + std::to_string(i) + ".wav";
        fs::copy_file(clip, copy);
        args.push_back(copy);
    }
    test::CliProcess cli{args, home.dir("logs")};
    std::vector<Child> children;
    const std::size_t outputsFirst = static_cast<std::size_t>(GetParam());
    ASSERT_TRUE(test::waitFor(
        [&] {
            children = childrenOf(cli.pid());
            return !enginesOf(cli.pid()).empty() && test::filesIn(home.videos()).size() >= outputsFirst;
        },
        60))
        << cli.errSoFar();
    cli.signal(SIGKILL);
    cli.finish();
    EXPECT_TRUE(test::waitFor([&] { return noneRuns(children); }, kPatience));

    ASSERT_EQ(test::runCli({"--queue"}).status, 0);
    const auto left = test::filesIn(home.videos());
    EXPECT_LT(left.size(), 400u);
    for (const std::string& name : left) {
        EXPECT_NE(name.front(), '.') << name;
        EXPECT_NEAR(test::probeMedia(home.videos() + "/" + name).duration, 1.0, 0.1) << name;
    }
}

// Killed as the first engines start, planning still going, and once outputs are being finished.
INSTANTIATE_TEST_SUITE_P(Moments, KilledWithALongListTest, ::testing::Values(0, 12),
                         [](const auto& info) { return info.param == 0 ? "WhilePlanning" : "WhileRunning"; });

// While the first file converts, another program takes the second file's name
// and its part-file's name, and swaps the first file's part-file for a file of
// its own: none of their files is written to or removed, the second output
// takes the next free name, and the first file fails.
TEST(JobsTest, FilesAnotherProgramPutsAtOurNamesAreNeitherOverwrittenNorRemoved)
{
    TempHome home;
    const std::string a = test::makeClip(home.dir("src") + "/a.mov", kSlow);
    const std::string b = test::makeClip(home.dir("src") + "/b.mov", {.seconds = 1});
    test::CliProcess cli{{"--format", "Matroska", "--quality", "High", "--output", home.videos(), a, b},
                         home.dir("logs")};
    const std::string aPart = home.videos() + "/.a.part.mkv";
    ASSERT_TRUE(test::waitFor([&] { return sizeOf(aPart) > 0; }, 60)) << cli.errSoFar();
    test::writeText(home.videos() + "/b.mkv", "theirs: b\n");
    test::writeText(home.videos() + "/.b.part.mkv", "theirs: b's part\n");
    const std::string swapped = home.dir("theirs") + "/a";
    test::writeText(swapped, "theirs: a's part\n");
    ASSERT_EQ(std::rename(swapped.c_str(), aPart.c_str()), 0);

    const auto result = cli.finish();
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("The engine left no output."), std::string::npos) << result.err;
    EXPECT_EQ(test::filesIn(home.videos()),
              (std::vector<std::string>{".a.part.mkv", ".b.part.mkv", "b-OD01.mkv", "b.mkv"}));
    EXPECT_EQ(test::readText(aPart), "theirs: a's part\n");
    EXPECT_EQ(test::readText(home.videos() + "/b.mkv"), "theirs: b\n");
    EXPECT_EQ(test::readText(home.videos() + "/.b.part.mkv"), "theirs: b's part\n");
    EXPECT_NEAR(test::probeMedia(home.videos() + "/b-OD01.mkv").duration, 1.0, 0.2);
}

// The terminal ondrel-cli runs in is closed under it.
TEST(JobsTest, ClosedTerminalLeavesTheJobToBeContinued)
{
    TempHome home;
    const std::string a = test::makeClip(home.dir("src") + "/a.mov", {.seconds = 1});
    const std::string slow = test::makeClip(home.dir("src") + "/slow.mov", kSlow);
    std::vector<std::string> args{ONDREL_CLI_PATH, "--format",    "Matroska", "--quality", "High",
                                  "--output",      home.videos(), a,          slow};
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    int terminal = -1;
    const pid_t cli = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (cli == 0) {
        execv(argv[0], argv.data());
        _exit(127);
    }
    ASSERT_GT(cli, 0);
    std::string shown;
    std::vector<Child> children;
    // The terminal is read as a terminal would be, so the progress never
    // blocks, until the slow file's line shows it under way.
    const bool converting = test::waitFor(
        [&] {
            char buffer[4096];
            pollfd fd{terminal, POLLIN, 0};
            while (poll(&fd, 1, 0) > 0) {
                const ssize_t n = read(terminal, buffer, sizeof buffer);
                if (n <= 0) break;
                shown.append(buffer, static_cast<std::size_t>(n));
            }
            children = childrenOf(cli);
            return sizeOf(home.videos() + "/.slow.part.mkv") > 0 && !enginesOf(cli).empty() &&
                   shown.find("%  slow.mov") != std::string::npos && fs::exists(home.videos() + "/a.mkv");
        },
        kPatience);
    ASSERT_TRUE(converting) << shown;
    close(terminal);
    int status = 0;
    waitpid(cli, &status, 0);
    EXPECT_TRUE(test::waitFor([&] { return noneRuns(children); }, kPatience));

    const auto queue = test::runCli({"--queue"});
    ASSERT_EQ(queue.status, 0) << queue.err;
    EXPECT_NE(queue.out.find("interrupted"), std::string::npos) << queue.out;
    EXPECT_EQ(test::filesIn(home.videos()), std::vector<std::string>{"a.mkv"});
}

// As if the journal had not yet heard which file a part-file is: every
// file identity in its records of changes forgotten.
void forgetJournaledIdentities(const TempHome& home)
{
    const std::function<void(nlohmann::json&)> forget = [&](nlohmann::json& value) {
        if (value.is_object() && value.contains("inode")) value["inode"] = 0;
        if (value.is_structured())
            for (auto& inner : value)
                forget(inner);
    };
    for (const auto& entry : fs::directory_iterator(home.path() + "/.local/state/Ondrel/jobs")) {
        if (entry.path().extension() != ".journal") continue;
        std::string text;
        for (const std::string& line : test::lines(test::readText(entry.path()))) {
            auto change = nlohmann::json::parse(line);
            forget(change);
            text += change.dump() + "\n";
        }
        test::writeText(entry.path(), text);
    }
}

// A reboot empties the temporary folder. Ondrel killed mid-file before its
// journal knew the part-file, and the folder then gone: the next start still
// takes the hidden part-file away, and the job converts when continued.
TEST(JobsTest, APartFileTheJournalNeverKnewGoesAfterAReboot)
{
    TempHome home;
    const std::string slow = test::makeClip(home.dir("src") + "/slow.mov", kSlow);
    test::CliProcess cli{{"--format", "Matroska", "--quality", "High", "--output", home.videos(), slow},
                         home.dir("logs")};
    ASSERT_TRUE(test::waitFor([&] { return sizeOf(home.videos() + "/.slow.part.mkv") > 0; }, 60)) << cli.errSoFar();
    killLikeACrash(cli);
    forgetJournaledIdentities(home);
    fs::remove_all(test::privateTempFolder(home));

    const auto queue = test::runCli({"--queue"});
    ASSERT_EQ(queue.status, 0) << queue.err;
    EXPECT_NE(queue.out.find("interrupted"), std::string::npos) << queue.out;
    EXPECT_TRUE(test::filesIn(home.videos()).empty());
    const auto resumed = test::runCli({"--resume"});
    ASSERT_EQ(resumed.status, 0) << resumed.err;
    EXPECT_EQ(test::filesIn(home.videos()), std::vector<std::string>{"slow.mkv"});
    EXPECT_TRUE(test::filesIn(home.path() + "/.local/state/Ondrel/jobs").size() == 1) << "only the job's document";
}

// Ondrel killed while dvdauthor writes the table of contents: the next
// start takes away the hidden folder it was authoring in and keeps the
// converted file, which passes its check.
TEST(JobsTest, AKillWhileAuthoringADvdLeavesNoHiddenFolderAfterTheNextStart)
{
    TempHome home;
    const std::string resources = home.dir("resources");
    fs::copy_file(ONDREL_RESOURCES_DIR "/format.txt", resources + "/format.txt");
    fs::copy_symlink(ONDREL_RESOURCES_DIR "/mediainfo", resources + "/mediainfo");
    test::writeProgram(resources + "/dvdauthor", "case \" $* \" in *\" -T \"*) sleep 1000;; esac\nexec '" +
                                                     fs::canonical(ONDREL_RESOURCES_DIR "/dvdauthor").string() +
                                                     "' \"$@\"\n");
    setenv("ONDREL_RESOURCES", resources.c_str(), 1);
    const std::string clip = test::makeClip(home.dir("src") + "/clip.mov", {.seconds = 1});
    test::CliProcess cli{
        {"--format", "DVD-NTSC", "--quality", "Normal", "--create-dvd", "--output", home.videos(), clip},
        home.dir("logs")};
    const auto authoring = [&] {
        for (const auto& [pid, name] : test::descendantsOf(cli.pid()))
            if (name == "sleep") return true;
        return false;
    };
    const bool killedWhileAuthoring = test::waitFor(authoring, 60);
    killLikeACrash(cli);
    unsetenv("ONDREL_RESOURCES");
    ASSERT_TRUE(killedWhileAuthoring) << cli.errSoFar();
    const auto left = test::filesIn(home.videos());
    ASSERT_EQ(left.size(), 2u);
    EXPECT_TRUE(left[0].starts_with(".DVD-")) << left[0];
    EXPECT_FALSE(test::filesIn(home.videos() + "/" + left[0] + "/DVD/VIDEO_TS").empty());

    const auto queue = test::runCli({"--queue"});
    ASSERT_EQ(queue.status, 0) << queue.err;
    EXPECT_EQ(test::filesIn(home.videos()), std::vector<std::string>{"clip.vob"});
    EXPECT_NE(queue.out.find("converted"), std::string::npos) << queue.out;
}

TEST(JobsTest, InterruptedEngineCheckTakesItsFolderAway)
{
    TempHome home;
    test::CliProcess check{{"--check-engine"}, home.dir("logs")};
    const std::string temp = test::privateTempFolder(home);
    ASSERT_TRUE(test::waitFor([&] { return !enginesOf(check.pid()).empty() && !test::filesIn(temp).empty(); }, 30));
    const auto children = childrenOf(check.pid());
    check.signal(SIGINT);
    const auto result = check.finish();
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.out.find("The check was stopped."), std::string::npos) << result.out;
    EXPECT_TRUE(test::waitFor([&] { return noneRuns(children); }, kPatience));
    EXPECT_TRUE(test::filesIn(temp).empty());
}

TEST(JobsTest, ResumeByIdContinuesAStoppedJob)
{
    TempHome home;
    const std::string a = test::makeClip(home.dir("src") + "/a.mov", {.seconds = 1});
    const std::string slow = test::makeClip(home.dir("src") + "/slow.mov", kSlow);
    test::CliProcess cli{{"--format", "MPEG-4", "--quality", "Normal", "--output", home.videos(), a, slow},
                         home.dir("logs")};
    ASSERT_TRUE(test::waitFor([&] { return sizeOf(home.videos() + "/.slow.part.mp4") > 0; }, 60));
    cli.signal(SIGINT);
    cli.finish();
    const auto queue = test::runCli({"--queue"});
    const auto idAt = queue.out.find("stopped");
    ASSERT_NE(idAt, std::string::npos) << queue.out;
    const std::string id = queue.out.substr(0, queue.out.find(' '));
    EXPECT_EQ(test::runCli({"--resume", "nonesuch"}).status, 2);
    const auto resumed = test::runCli({"--resume", id});
    ASSERT_EQ(resumed.status, 0) << resumed.err;
    EXPECT_EQ(test::filesIn(home.videos()), (std::vector<std::string>{"a.mp4", "slow.mp4"}));
    EXPECT_NEAR(test::probeMedia(home.videos() + "/slow.mp4").duration, 60.0, 1.0);
    const auto cleared = test::runCli({"--clear-queue"});
    EXPECT_NE(cleared.out.find("1 finished job cleared"), std::string::npos) << cleared.out;
    EXPECT_NE(test::runCli({"--queue"}).out.find("The queue is empty."), std::string::npos);
}

TEST(JobsTest, FourAtOnceConvertEightFilesAndNeverMore)
{
    TempHome home;
    std::vector<std::string> args{"--format", "MPEG-4", "--quality", "Normal",
                                  "--jobs",   "4",      "--output",  home.videos()};
    for (int i = 1; i <= 8; ++i)
        args.push_back(test::makeClip(home.dir("src") + "/clip" + std::to_string(i) + ".mov",
                                      {.seconds = 8, .width = 640, .height = 480}));
    test::CliProcess cli{args, home.dir("logs")};
    std::size_t most = 0;
    while (test::processRuns(cli.pid())) {
        most = std::max(most, enginesOf(cli.pid()).size());
        std::this_thread::sleep_for(std::chrono::milliseconds{20});
    }
    const auto result = cli.finish();
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_LE(most, 4u);
    EXPECT_GE(most, 2u) << "files ran side by side";
    ASSERT_EQ(test::filesIn(home.videos()).size(), 8u);
    for (int i = 1; i <= 8; ++i) {
        const auto media = test::probeMedia(home.videos() + "/clip" + std::to_string(i) + ".mp4");
        EXPECT_TRUE(media.ok) << i;
        EXPECT_NEAR(media.duration, 8.0, 0.5) << i;
    }
}

// A job started with --jobs 2 goes on two files at a time when it is
// continued without --jobs.
TEST(JobsTest, ResumeKeepsTheJobsFilesAtOnce)
{
    TempHome home;
    std::vector<std::string> args{"--format", "MPEG-4", "--quality", "Normal",
                                  "--jobs",   "2",      "--output",  home.videos()};
    for (int i = 1; i <= 4; ++i)
        args.push_back(test::makeClip(home.dir("src") + "/clip" + std::to_string(i) + ".mov",
                                      {.seconds = 8, .width = 640, .height = 480}));
    test::CliProcess cli{args, home.dir("logs")};
    // Two files converting, not the questions to the engine at its start.
    ASSERT_TRUE(test::waitFor(
        [&] {
            return test::exists(home.videos() + "/.clip1.part.mp4") && test::exists(home.videos() + "/.clip2.part.mp4");
        },
        60))
        << cli.errSoFar();
    killLikeACrash(cli);

    test::CliProcess resumed{{"--resume"}, home.dir("logs")};
    std::size_t most = 0;
    while (test::processRuns(resumed.pid())) {
        most = std::max(most, enginesOf(resumed.pid()).size());
        std::this_thread::sleep_for(std::chrono::milliseconds{20});
    }
    const auto result = resumed.finish();
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(most, 2u) << result.err;
    EXPECT_EQ(test::filesIn(home.videos()).size(), 4u) << result.err;
}

// The engines running now that read a source in the folder.
std::size_t enginesReading(pid_t cli, const std::string& folder)
{
    std::size_t count = 0;
    for (const pid_t engine : enginesOf(cli))
        if (test::readText("/proc/" + std::to_string(engine) + "/cmdline").find(folder + "/") != std::string::npos)
            ++count;
    return count;
}

// Two jobs continued together, one started a file at a time and one two at
// a time, each go on at their own.
TEST(JobsTest, JobsResumedTogetherEachKeepTheirOwnFilesAtOnce)
{
    TempHome home;
    struct Started {
        std::string sources;
        const char* jobs;
        int files;
    };
    const std::vector<Started> started{{home.dir("one"), "1", 3}, {home.dir("two"), "2", 4}};
    for (const Started& job : started) {
        std::vector<std::string> args{"--format", "MPEG-4", "--quality", "Normal",
                                      "--jobs",   job.jobs, "--output",  home.videos()};
        std::vector<std::string> parts;
        for (int i = 1; i <= job.files; ++i) {
            const std::string name = fs::path{job.sources}.filename().string() + std::to_string(i);
            args.push_back(test::makeClip(job.sources + "/" + name + ".mov", {.seconds = 8, .width = 640, .height = 480}));
            if (i <= std::stoi(job.jobs)) parts.push_back(home.videos() + "/." + name + ".part.mp4");
        }
        test::CliProcess cli{args, home.dir("logs")};
        ASSERT_TRUE(test::waitFor([&] { return std::ranges::all_of(parts, test::exists); }, kPatience))
            << cli.errSoFar();
        killLikeACrash(cli);
    }

    test::CliProcess resumed{{"--resume"}, home.dir("logs")};
    std::size_t mostOne = 0;
    std::size_t mostTwo = 0;
    while (test::processRuns(resumed.pid())) {
        mostOne = std::max(mostOne, enginesReading(resumed.pid(), started[0].sources));
        mostTwo = std::max(mostTwo, enginesReading(resumed.pid(), started[1].sources));
        std::this_thread::sleep_for(std::chrono::milliseconds{20});
    }
    const auto result = resumed.finish();
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(mostOne, 1u) << result.err;
    EXPECT_EQ(mostTwo, 2u) << result.err;
    EXPECT_EQ(test::filesIn(home.videos()).size(), 7u) << result.err;
}

TEST(JobsTest, StopWithFourRunningEndsThemAllAndLeavesNoHalfFile)
{
    TempHome home;
    std::vector<std::string> args{"--format", "Matroska", "--quality", "High",
                                  "--jobs",   "4",        "--output",  home.videos()};
    for (int i = 1; i <= 5; ++i)
        args.push_back(test::makeClip(home.dir("src") + "/clip" + std::to_string(i) + ".mov", kSlow));
    test::CliProcess cli{args, home.dir("logs")};
    std::vector<Child> children;
    ASSERT_TRUE(test::waitFor(
        [&] {
            children = childrenOf(cli.pid());
            return enginesOf(cli.pid()).size() == 4;
        },
        kPatience));
    // Stop is "q", then a terminate and a kill a moment apart: the run ends
    // long before its engines would. How soon is bench/stop_latency.sh's.
    cli.signal(SIGINT);
    const auto result = cli.finish();
    EXPECT_EQ(result.status, 1);
    // On a loaded machine a killed engine may still be tearing down as the run ends.
    EXPECT_TRUE(test::waitFor([&] { return noneRuns(children); }, kPatience));
    EXPECT_TRUE(test::filesIn(home.videos()).empty());
    EXPECT_NE(result.err.find("The conversion was stopped. 5 of 5 files were not converted:"), std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("clip5.mov"), std::string::npos) << result.err;
    const auto queue = test::runCli({"--queue"});
    EXPECT_NE(queue.out.find("stopped"), std::string::npos) << queue.out;
}

TEST(JobsTest, CtrlZPausesTheEngineAndFgFinishesTheFile)
{
    TempHome home;
    const std::string source = test::makeClip(home.dir("src") + "/clip.mov", kSlow);
    test::CliProcess cli{{"--format", "Matroska", "--quality", "High", "--output", home.videos(), source},
                         home.dir("logs")};
    const std::string output = home.videos() + "/clip.mkv";
    const std::string written = home.videos() + "/.clip.part.mkv";
    ASSERT_TRUE(test::waitFor([&] { return sizeOf(written) > 0 && !enginesOf(cli.pid()).empty(); }, kPatience))
        << cli.errSoFar();
    cli.signal(SIGTSTP);
    // Ondrel pauses its engines, then stops itself as a shell's job stops.
    ASSERT_TRUE(test::waitFor([&] { return allThreadsStopped(cli.pid()); }, kPatience)) << cli.errSoFar();
    const auto engines = enginesOf(cli.pid());
    ASSERT_FALSE(engines.empty());
    // A loaded machine may take a moment to get round to stopping each thread.
    EXPECT_TRUE(
        test::waitFor([&] { return std::all_of(engines.begin(), engines.end(), allThreadsStopped); }, kPatience));
    const long long held = sizeOf(written);
    // Watched for a while: with every thread stopped, nothing can move, so a
    // longer look only makes the check stronger.
    std::this_thread::sleep_for(std::chrono::seconds{1});
    EXPECT_EQ(sizeOf(written), held) << "nothing written while paused";
    cli.signal(SIGCONT);
    const auto result = cli.finish();
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NEAR(test::probeMedia(output).duration, 60.0, 1.0);
}

TEST(JobsTest, JsonProgressIsOneObjectALinePerFileState)
{
    TempHome home;
    const std::string a = test::makeClip(home.dir("src") + "/a.mov", {.seconds = 1});
    const std::string broken = home.dir("src") + "/broken.mov";
    test::writeText(broken, "not a video");
    const auto result = test::runCli(
        {"--format", "MP3", "--quality", "Normal", "--progress", "json", "--output", home.videos(), a, broken});
    EXPECT_EQ(result.status, 1);
    std::map<std::string, std::vector<std::string>> states;
    std::set<std::string> jobs;
    std::size_t at = 0;
    while (at < result.out.size()) {
        const auto end = result.out.find('\n', at);
        const auto line = nlohmann::json::parse(result.out.substr(at, end - at), nullptr, false);
        ASSERT_FALSE(line.is_discarded()) << result.out;
        for (const char* key : {"job", "file", "state", "percent", "secondsRemaining"})
            EXPECT_TRUE(line.contains(key)) << key << " in " << line.dump();
        jobs.insert(line["job"].get<std::string>());
        states[line["file"].get<std::string>()].push_back(line["state"].get<std::string>());
        at = end + 1;
    }
    EXPECT_EQ(jobs.size(), 1u);
    ASSERT_EQ(states[a].size() >= 2, true) << result.out;
    EXPECT_EQ(states[a].front(), "running");
    EXPECT_EQ(states[a].back(), "converted");
    ASSERT_FALSE(states[broken].empty()) << result.out;
    EXPECT_EQ(states[broken].back(), "failed");
}

// Engines and probes that hang, for what the real ones will not do on demand.
class HangingTest : public ::testing::Test {
  protected:
    // A fake engine: answers questions about itself as the real one does, and
    // hangs converting (or answering, when asked to).
    void installEngine(bool hangOnQuestions)
    {
        const std::string engine = m_home.path() + "/.local/share/Ondrel/ffmpeg";
        fs::remove(engine);
        test::writeText(engine,
                        "#!/bin/sh\n" +
                            std::string{hangOnQuestions ? ""
                                                        : "case \"$1\" in -version|-hide_banner) exec " +
                                                              test::TempHome::defaultEngine() + " \"$@\";; esac\n"} +
                            "echo 'ffmpeg version fake' >&2\nsleep 1000\n");
        fs::permissions(engine, fs::perms::owner_all);
    }
    // A probe that never answers, in a resources folder of its own.
    void installHangingProbe()
    {
        const std::string resources = m_home.dir("resources");
        test::writeText(resources + "/mediainfo", "#!/bin/sh\nsleep 1000\n");
        fs::permissions(resources + "/mediainfo", fs::perms::owner_all);
        setenv("ONDREL_RESOURCES", resources.c_str(), 1);
    }
    void TearDown() override { unsetenv("ONDREL_RESOURCES"); }

    std::vector<std::string> args()
    {
        return {"--format", "MP3", "--quality", "Normal", "--output", m_home.videos(), m_source};
    }

    TempHome m_home;
    std::string m_source = test::makeClip(m_home.dir("src") + "/clip.mov", {.seconds = 1});
};

struct HangCase {
    std::string name;
    bool engineHangsConverting, engineHangsAnswering, probeHangs;
    int signal;
};

class HangingInterruptTest : public HangingTest, public ::testing::WithParamInterface<HangCase> {};

TEST_P(HangingInterruptTest, InterruptEndsTheRunAtOnceAndLeavesNoProcess)
{
    const auto& c = GetParam();
    if (c.engineHangsConverting || c.engineHangsAnswering) installEngine(c.engineHangsAnswering);
    if (c.probeHangs) installHangingProbe();
    test::CliProcess cli{args(), m_home.dir("logs")};
    std::vector<Child> children;
    ASSERT_TRUE(test::waitFor(
        [&] {
            children = childrenOf(cli.pid());
            for (const auto& [pid, name] : test::descendantsOf(cli.pid()))
                if (name == "sleep") return true;
            return false;
        },
        30));
    // What hangs would hang for ever: that the run ends at all is the signal's
    // doing. How soon is bench/stop_latency.sh's.
    cli.signal(c.signal);
    const auto result = cli.finish();
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_TRUE(test::waitFor([&] { return noneRuns(children); }, kPatience));
    EXPECT_TRUE(test::filesIn(m_home.videos()).empty());
    EXPECT_TRUE(test::filesIn(test::privateTempFolder(m_home)).empty());
}

INSTANTIATE_TEST_SUITE_P(Hangs, HangingInterruptTest,
                         ::testing::Values(HangCase{"EngineConvertingCtrlC", true, false, false, SIGINT},
                                           HangCase{"EngineConvertingTerminate", true, false, false, SIGTERM},
                                           HangCase{"EngineIdentityCtrlC", false, true, false, SIGINT},
                                           HangCase{"EngineIdentityTerminate", false, true, false, SIGTERM},
                                           HangCase{"ProbeCtrlC", false, false, true, SIGINT},
                                           HangCase{"ProbeTerminate", false, false, true, SIGTERM}),
                         [](const auto& info) { return info.param.name; });

TEST_F(HangingTest, StallLimitFailsTheFileWithItsReason)
{
    installEngine(false);
    auto withLimit = args();
    withLimit.insert(withLimit.begin(), {"--stall-timeout", "2"});
    const auto result = test::runCli(withLimit);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("There were some errors..."), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("The engine reported no progress for 2 seconds"), std::string::npos) << result.err;
    EXPECT_TRUE(test::filesIn(m_home.videos()).empty());
}

// The state folder on a small disk that fills up while the job runs: the
// person is told at once which folder failed and why, the run does not end
// as a success, and the next start keeps every converted file (the journal
// still says they were waiting) because it looks at the files themselves.
TEST(JobsTest, AFullStateDiskIsToldAndItsConvertedFilesSurviveTheNextStart)
{
    TempHome home;
    const std::string state = home.path() + "/.local/state";
    fs::create_directories(state);
    const test::MountedTmpfs disk{state, "64k"};
    if (!disk.mounted()) GTEST_SKIP() << "a small file system of its own needs the right to mount one";
    std::vector<std::string> args{"--format", "MP3", "--quality", "Normal", "--output", home.videos()};
    // The later files are long enough that the run is still going when the
    // disk fills, however slowly a loaded machine lets the test look.
    for (const char* name : {"q1", "q2", "q3"})
        args.push_back(test::makeClip(home.dir("src") + "/" + name + ".mov",
                                      {.seconds = name == std::string{"q1"} ? 2.0 : 60.0, .video = false}));
    test::CliProcess cli{args, home.dir("logs")};
    const std::string jobs = state + "/Ondrel/jobs";
    // Once the first file is converted. Ondrel is held while the disk fills,
    // so the rest of its run cannot slip past before it: what it writes next
    // finds the disk full.
    ASSERT_TRUE(test::waitFor(
        [&] {
            std::error_code none;
            return fs::file_size(home.videos() + "/q1.mp3", none) > 0 && !none;
        },
        kPatience));
    cli.signal(SIGSTOP);
    test::writeText(state + "/filler", std::string(256 * 1024, 'x'));
    // It stays full: what a file's end frees (its part-file's record) is
    // taken again, so no later write of the journal fits in it.
    std::atomic<bool> ended{false};
    std::thread keepFull{[&] {
        while (!ended) {
            std::ofstream{state + "/filler", std::ios::app} << std::string(4096, 'x');
            std::this_thread::sleep_for(std::chrono::milliseconds{10});
        }
    }};
    cli.signal(SIGCONT);
    const auto run = cli.finish();
    ended = true;
    keepFull.join();
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find(jobs), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("No space left on device"), std::string::npos) << run.err;
    const std::vector<std::string> made = test::filesIn(home.videos());
    ASSERT_FALSE(made.empty()) << run.err;
    for (const auto& name : made)
        EXPECT_TRUE(test::probeMedia(home.videos() + "/" + name).ok) << name;

    // A harmless look at the queue, with the disk still full and once it is not.
    EXPECT_EQ(test::runCli({"--queue"}).status, 0);
    EXPECT_EQ(test::filesIn(home.videos()), made);
    fs::remove(state + "/filler");
    const auto queue = test::runCli({"--queue"});
    EXPECT_EQ(queue.status, 0) << queue.err;
    EXPECT_EQ(test::filesIn(home.videos()), made);
    const std::vector<std::string> shown = test::lines(queue.out);
    for (const auto& name : made) {
        const auto line =
            std::find_if(shown.begin(), shown.end(), [&](const std::string& l) { return l.ends_with("/" + name); });
        ASSERT_NE(line, shown.end()) << queue.out;
        EXPECT_NE(line->find("converted"), std::string::npos) << queue.out;
    }
}

} // namespace
} // namespace ondrel
