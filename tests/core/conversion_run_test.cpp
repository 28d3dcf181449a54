// The run loop end to end through ondrel-cli with the real engine.
#include "support/test_support.h"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace ondrel {
namespace {

using test::TempHome;
namespace fs = std::filesystem;

TEST(ConversionRunTest, TakenNamesGetTheNextFreeNumber)
{
    TempHome home;
    const std::string source = test::makeClip(home.dir("src") + "/name.mov", {.seconds = 0.3});
    for (int i = 0; i < 3; ++i) {
        const auto result =
            test::runCli({"--format", "iPad", "--quality", "Normal", "--output", home.videos(), source});
        ASSERT_EQ(result.status, 0) << result.err;
    }
    EXPECT_EQ(test::filesIn(home.videos()), (std::vector<std::string>{"name-OD01.m4v", "name-OD02.m4v", "name.m4v"}));
}

// A name of the longest length a folder takes still gets its numbered form,
// shortened before a whole character.
TEST(ConversionRunTest, LongNameKeepsItsNumberWithinTheLengthAFileNameMayHave)
{
    TempHome home;
    std::string stem = std::string(199, 'a');
    for (int i = 0; i < 25; ++i)
        stem += "\xc3\xa9";
    stem += "xy"; // 251 bytes: with ".mov", the longest name there is
    const std::string source = test::makeClip(home.dir("src") + "/" + stem + ".mov", {.seconds = 0.3});
    for (int i = 0; i < 2; ++i) {
        const auto result =
            test::runCli({"--format", "QuickTime", "--quality", "Normal", "--output", home.videos(), source});
        ASSERT_EQ(result.status, 0) << result.err;
    }
    // 246 bytes would end inside a character, so 245 stay before the number.
    EXPECT_EQ(test::filesIn(home.videos()),
              (std::vector<std::string>{stem.substr(0, 245) + "-OD01.mov", stem + ".mov"}));
}

TEST(ConversionRunTest, BrokenMiddleFileFailsAloneAndLeavesNoOutput)
{
    TempHome home;
    const std::string folder = home.dir("src");
    const std::string first = test::makeClip(folder + "/first.mov", {.seconds = 0.3});
    const std::string broken = folder + "/broken.avi";
    test::writeText(broken, "this is not a video");
    const std::string third = test::makeClip(folder + "/third.mov", {.seconds = 0.3});

    const auto result =
        test::runCli({"--format", "MPEG-4", "--quality", "Normal", "--output", home.videos(), first, broken, third});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("There were some errors..."), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("broken.avi"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("All files finished!"), std::string::npos) << result.err;
    EXPECT_EQ(test::filesIn(home.videos()), (std::vector<std::string>{"first.mp4", "third.mp4"}));
}

TEST(ConversionRunTest, FailedEngineLeavesNoHalfWrittenOutput)
{
    TempHome home;
    const std::string source = test::makeClip(home.dir("src") + "/clip.mov", {.seconds = 0.3});
    // A crop larger than the picture is refused before the engine opens the output, naming the source's size.
    const auto result = test::runCli(
        {"--format", "MPEG-4", "--quality", "Normal", "--crop-top", "5000", "--output", home.videos(), source});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("which leaves nothing: the source is"), std::string::npos) << result.err;
    EXPECT_TRUE(test::filesIn(home.videos()).empty());
}

TEST(ConversionRunTest, AwkwardNamesConvertAndRunNothing)
{
    TempHome home;
    const std::string folder = home.dir("src");
    const std::vector<std::string> names{
        "Bob's Movie",  "say \"cheese\"",           "back\\slash",
        "cost $HOME",   "tick `touch canary` tock", "$(touch canary)",
        "two\nlines",   "caf\xc3\xa9 cr\xc3\xa8me", "-leading dash",
        "bad\xff byte",
    };
    const std::string clip = test::makeClip(folder + "/plain.mov", {.seconds = 0.3});
    std::vector<std::string> args{"--format", "MPEG-4", "--quality", "Normal", "--output", home.videos(), "--"};
    for (const auto& name : names) {
        fs::copy_file(clip, folder + "/" + name + ".mov");
        args.push_back(folder + "/" + name + ".mov");
    }
    const auto result = test::runCli(args);
    EXPECT_EQ(result.status, 0) << result.err;
    for (const auto& name : names)
        EXPECT_TRUE(test::exists(home.videos() + "/" + name + ".mp4")) << name;
    for (const auto& entry : fs::recursive_directory_iterator(home.path()))
        EXPECT_NE(entry.path().filename(), "canary") << entry.path();
}

// A pipe or a device is refused before anything opens it, which would wait
// or read for ever; the files beside it convert.
TEST(ConversionRunTest, SourcesThatAreNoFilesAreRefusedWithTheirKind)
{
    TempHome home;
    const std::string pipe = home.dir("src") + "/pipe.mov";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::string clip = test::makeClip(home.dir("src") + "/clip.mov", {.seconds = 0.3});
    for (const bool dryRun : {true, false}) {
        std::vector<std::string> args{"--format",    "MPEG-4", "--quality", "Normal", "--output",
                                      home.videos(), pipe,     "/dev/zero", clip};
        if (dryRun) args.insert(args.begin(), "--dry-run");
        const auto result = test::runCli(args);
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.err.find("pipe.mov is a named pipe, not a file that Ondrel can convert."), std::string::npos)
            << result.err;
        EXPECT_NE(result.err.find("zero is a device"), std::string::npos) << result.err;
    }
    EXPECT_EQ(test::filesIn(home.videos()), std::vector<std::string>{"clip.mp4"});
}

TEST(ConversionRunTest, SameFolderPutsEachOutputBesideItsSource)
{
    TempHome home;
    const std::string a = test::makeClip(home.dir("a") + "/one.mov", {.seconds = 0.3});
    const std::string b = test::makeClip(home.dir("b") + "/two.mov", {.seconds = 0.3});
    const auto result = test::runCli({"--format", "QuickTime", "--quality", "Normal", "--same-folder", a, b});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(test::exists(home.path() + "/a/one-OD01.mov"));
    EXPECT_TRUE(test::exists(home.path() + "/b/two-OD01.mov"));
}

// A resources folder whose mediainfo notes each of its runs, a line a run,
// in the file named count.
struct CountedProbe {
    std::string resources;
    std::string count;
};

CountedProbe countedProbe(TempHome& home)
{
    CountedProbe probe{home.dir("resources"), home.path() + "/probe-runs"};
    test::writeText(probe.resources + "/mediainfo", "#!/bin/sh\necho run >> '" + probe.count + "'\nexec '" ONDREL_RESOURCES_DIR
                                                    "/mediainfo' \"$@\"\n");
    fs::permissions(probe.resources + "/mediainfo", fs::perms::owner_all);
    return probe;
}

// Each source is asked about once, for all its steps, and each output once,
// for its check, alone or in one run with the next file's when that one ends
// soon after; a dry run makes no output to ask about.
TEST(ConversionRunTest, OneProbeRunForEachSourceAndEachOutput)
{
    TempHome home;
    const auto [resources, count] = countedProbe(home);
    const std::string a = test::makeClip(home.dir("src") + "/a.mov", {.seconds = 0.3});
    const std::string b = test::makeClip(home.dir("src") + "/b.mov", {.seconds = 0.3});
    setenv("ONDREL_RESOURCES", resources.c_str(), 1);
    auto runs = [&](std::vector<std::string> args) {
        fs::remove(count);
        const auto result = test::runCli(args);
        EXPECT_EQ(result.status, 0) << result.err;
        const std::string text = test::readText(count);
        return std::count(text.begin(), text.end(), '\n');
    };
    const std::vector<std::string> convert{"--format", "iPad", "--quality", "Normal", "--output", home.videos(), a, b};
    const auto converting = runs(convert);
    EXPECT_GE(converting, 3);
    EXPECT_LE(converting, 4);
    std::vector<std::string> dryRun = convert;
    dryRun.insert(dryRun.begin(), "--dry-run");
    EXPECT_EQ(runs(dryRun), 2);
    unsetenv("ONDREL_RESOURCES");
}

// Sources whose names together pass what one command line may hold are
// still asked about many to a probe run, never one by one.
TEST(ConversionRunTest, SourcesOfLongNamesShareProbeRuns)
{
    TempHome home;
    const auto [resources, count] = countedProbe(home);
    // Names near the longest a path may be: a batch of 64 of them is twice
    // what the system takes as one argument.
    std::string folder = home.dir("src");
    while (folder.size() < 3700)
        folder += "/" + std::string(200, 'd');
    fs::create_directories(folder);
    const std::string clip = test::makeClip(folder + "/0.wav", {.seconds = 0.2, .video = false, .audioCodec = "pcm_s16le"});
    std::vector<std::string> args{"--dry-run", "--format", "MP3", "--quality", "Normal", "--output", home.videos()};
    args.push_back(clip);
    constexpr int kSources = 128;
    for (int i = 1; i < kSources; ++i) {
        const std::string name = folder + "/" + std::to_string(i) + ".wav";
        fs::create_hard_link(clip, name);
        args.push_back(name);
    }
    setenv("ONDREL_RESOURCES", resources.c_str(), 1);
    const auto result = test::runCli(args);
    unsetenv("ONDREL_RESOURCES");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), kSources);
    const std::string runs = test::readText(count);
    EXPECT_LT(std::count(runs.begin(), runs.end(), '\n'), kSources / 8);
}

bool processAlive(pid_t pid)
{
    return kill(pid, 0) == 0;
}

pid_t parentOf(pid_t pid)
{
    const std::string stat = test::readText("/proc/" + std::to_string(pid) + "/stat");
    const auto close = stat.rfind(')');
    int parent = 0;
    if (close != std::string::npos) std::sscanf(stat.c_str() + close + 2, "%*c %d", &parent);
    return parent;
}

// The engines started, directly or through a shell, by the given process.
std::vector<pid_t> enginesUnder(pid_t ancestor)
{
    std::vector<pid_t> pids;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string pidText = entry.path().filename().string();
        if (pidText.find_first_not_of("0123456789") != std::string::npos) continue;
        if (test::readText(entry.path().string() + "/comm") != "ffmpeg\n") continue;
        const pid_t pid = std::stoi(pidText);
        for (pid_t p = parentOf(pid); p > 1; p = parentOf(p))
            if (p == ancestor) pids.push_back(pid);
    }
    return pids;
}

TEST(ConversionRunTest, InterruptStopsOnlyOurEngineAndPassesOverTheRest)
{
    TempHome home;
    const std::string folder = home.dir("src");
    // Cheap to make, slow to convert: a still picture blown up to a large size.
    const std::string slow =
        test::makeClip(folder + "/slow.mov", {.seconds = 60, .width = 160, .height = 120, .audio = false});
    const std::string next = test::makeClip(folder + "/next.mov", {.seconds = 0.3});

    const pid_t bystander = fork();
    if (bystander == 0) {
        execl("/bin/sh", "sh", "-c",
              "exec ffmpeg -hide_banner -loglevel quiet -re -f lavfi -i nullsrc=s=16x16 -f null -", nullptr);
        _exit(127);
    }

    const pid_t cli = fork();
    if (cli == 0) {
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, STDOUT_FILENO);
        dup2(devNull, STDERR_FILENO);
        execl(ONDREL_CLI_PATH, "ondrel-cli", "--format", "Matroska", "--quality", "High", "--size-width", "1920",
              "--output", home.videos().c_str(), slow.c_str(), next.c_str(), nullptr);
        _exit(127);
    }
    // Wait until our engine is converting.
    std::vector<pid_t> engines;
    for (int i = 0; i < 300 && engines.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds{50});
        engines = enginesUnder(cli);
    }
    ASSERT_FALSE(engines.empty());
    std::this_thread::sleep_for(std::chrono::milliseconds{500});
    kill(cli, SIGINT);
    int status = 0;
    waitpid(cli, &status, 0);

    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_TRUE(test::filesIn(home.videos()).empty()) << "no half-written or passed-over output";
    EXPECT_TRUE(processAlive(bystander)) << "another ffmpeg must keep running";
    for (pid_t engine : engines)
        EXPECT_FALSE(processAlive(engine) && parentOf(engine) != 1) << "our engine ended";
    kill(bystander, SIGKILL);
    waitpid(bystander, nullptr, 0);
}

} // namespace
} // namespace ondrel
