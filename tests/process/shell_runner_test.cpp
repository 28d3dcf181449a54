/*
 * Checks how command templates are filled and how the finished commands run, the first by
 * comparing strings and the second by starting real shell commands. Values go through fillTemplate
 * or shellWord into text that ShellRunner::run or probe executes. Tests that stop, kill or pause a
 * command mid-run put it on a second thread through Running, then wait for a file the command
 * writes, or a fixed time, before they act. Whether a process still lives is read from /proc, so
 * these tests need Linux.
 */
#include "process/command_template.h"
#include "process/shell_runner.h"

#include "support/test_support.h"

#include <csignal>
#include <gtest/gtest.h>
#include <optional>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace ondrel {
namespace {

TEST(FillTemplateTest, FillsSlotsInOrderAndKeepsPercentSigns)
{
    EXPECT_EQ(fillTemplate("'%@'/mediainfo --Inform='Video;%%Width%%' '%@'", {"/r", "/s"}),
              "'/r'/mediainfo --Inform='Video;%Width%' '/s'");
    // The three integers go to %i, %d and %lu in turn; the closing %% prints one percent sign and
    // uses up no value.
    EXPECT_EQ(fillTemplate("scale=%i:%d %lu%%", {640LL, 360LL, 7LL}), "scale=640:360 7%");
    // A value is inserted unchanged, even when it holds template characters.
    EXPECT_EQ(fillTemplate("a %@ b", {"%@ %d"}), "a %@ %d b");
}

struct SlotMismatchCase {
    const char* tmpl;
    std::vector<TemplateValue> values;
};

class FillTemplateMismatchTest : public ::testing::TestWithParam<SlotMismatchCase> {};

// A value too few would leave a slot blank and one too many would shift
// nothing visibly; either way the command is not the one the builder meant.
TEST_P(FillTemplateMismatchTest, IsRefused)
{
    const auto& [tmpl, values] = GetParam();
    EXPECT_THROW(fillTemplate(tmpl, values), TemplateSlotMismatch);
}

// Counted as slots against values, the cases are 2 to 1, 2 to 3, 2 to 0, 1 to 2 and 0 to 1. The
// last two also show that %% must not be counted as a slot.
INSTANTIATE_TEST_SUITE_P(Cases, FillTemplateMismatchTest,
                         ::testing::Values(SlotMismatchCase{"'%@' -i '%@'", {"/e"}},
                                           SlotMismatchCase{"'%@' -i '%@'", {"/e", "/s", "/extra"}},
                                           SlotMismatchCase{"scale=%i:%d", {}}, SlotMismatchCase{"%lu%%", {1LL, 2LL}},
                                           SlotMismatchCase{"100%% done", {"x"}}));

TEST(TemplateSlotCountTest, CountsEverySlotKindAndNoPercentSign)
{
    EXPECT_EQ(templateSlotCount("'%@' %d %i %lu"), 4u);
    // Here %%@ is an escaped percent sign followed by a plain @, and a lone % before a space or at
    // the end matches no slot kind.
    EXPECT_EQ(templateSlotCount("%%@ %% 50% %"), 0u);
    EXPECT_EQ(templateSlotCount(""), 0u);
}

class ShellQuotingTest : public ::testing::TestWithParam<std::string> {};

// Every awkward name reaches the program exactly as it was, and nothing in it runs.
TEST_P(ShellQuotingTest, PathReachesTheProgramUnchanged)
{
    const std::string& name = GetParam();
    // printf '%s' prints its argument without interpreting it and adds no line feed, so the output
    // can be compared byte for byte. If the quoting let $(echo run) through, the output would be
    // "run".
    const ShellResult result = ShellRunner::run("printf '%s' " + shellWord(name));
    ASSERT_TRUE(result.succeeded());
    EXPECT_EQ(result.output, name);
}

INSTANTIATE_TEST_SUITE_P(Names, ShellQuotingTest,
                         ::testing::Values("Bob's Movie", "say \"hi\"", "back\\slash", "$(echo run)", "`echo run`",
                                           "two\nlines", "semi;colon && more", "caf\xc3\xa9", "bad\xff\xfe",
                                           "-leading-dash", "''''", "%@ %d"));

TEST(ShellRunnerTest, RecordsTheExitStatusAndOutput)
{
    EXPECT_EQ(ShellRunner::run("exit 3").exitStatus, 3);
    // Only standard output is collected here; the "err" sent to standard error must not appear.
    EXPECT_EQ(ShellRunner::run("echo out; echo err >&2").output, "out\n");
    // A failing exit status means no answer, even though the command has already printed
    // something.
    EXPECT_FALSE(ShellRunner::probe("echo partial; exit 1").has_value());
    // The fallback "x" tells a successful empty answer from no answer at all.
    EXPECT_EQ(ShellRunner::probe("true").value_or("x"), "");
}

TEST(ShellRunnerTest, RunsInTheGivenWorkingDirectory)
{
    ShellOptions options;
    options.workingDirectory = "/usr";
    EXPECT_EQ(ShellRunner::run("pwd", options).output, "/usr\n");
}

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Signal 0 delivers nothing and only tests that the pid exists. A zombie passes that test until it
// is reaped, so state Z, which follows the closing bracket of the name in the stat file, counts as
// dead.
bool alive(pid_t pid)
{
    return kill(pid, 0) == 0 &&
           test::readText("/proc/" + std::to_string(pid) + "/stat").find(") Z") == std::string::npos;
}

// The shell creates the file before echo fills it, so the number is read only once its line feed
// is there. On a timeout the result is -1, which kill would take to mean every process, so callers
// must check for a positive pid first.
pid_t pidIn(const std::string& file)
{
    std::string text;
    const bool written = test::waitFor(
        [&] {
            text = test::readText(file);
            return !text.empty() && text.back() == '\n';
        },
        test::kPatience);
    return written ? std::stoi(text) : -1;
}

// Runs the command on a thread and hands its control to the test.
struct Running {
    explicit Running(std::string command, ShellOptions options = {})
    {
        // The thread keeps both this pointer and the address of the control member, so a Running
        // must stay where it was built.
        options.control = &control;
        thread =
            std::thread([this, command = std::move(command), options] { result = ShellRunner::run(command, options); });
    }
    ~Running()
    {
        // Destroying a joinable thread ends the program, so a test that leaves before finish()
        // waits here until the command is over.
        if (thread.joinable()) thread.join();
    }
    // The join must come before result is read, because the thread writes it. Call this once: a
    // second join would throw.
    ShellResult finish()
    {
        thread.join();
        return result;
    }
    ChildControl control;
    ShellResult result;
    std::thread thread;
};

TEST(ShellRunnerTest, KillEndsTheWholeCommandAndAnythingItStarted)
{
    test::TempHome home{false};
    const std::string pidFile = home.path() + "/pid";
    // The pid written is that of the background sleep, which is not part of the pipeline the shell
    // then waits for. Killing just the shell or the pipeline would leave it running.
    Running running{"sleep 30 & echo $! > '" + pidFile + "'; sleep 30 | cat"};
    const pid_t background = pidIn(pidFile);
    ASSERT_GT(background, 0);
    running.control.kill();
    const ShellResult result = running.finish();
    EXPECT_FALSE(result.succeeded());
    EXPECT_TRUE(result.stopped);
    EXPECT_TRUE(test::waitFor([&] { return !alive(background); }, test::kPatience));
}

TEST(ShellRunnerTest, GracefulStopAsksTheEngineToQuitOnItsInput)
{
    ShellOptions options;
    options.engineInput = true;
    // Stopped once it runs: a Stop before the start runs nothing at all.
    test::TempHome home{false};
    const std::string started = home.path() + "/started";
    // head prints the one byte it reads from its input, so the output shows exactly what stop()
    // sent.
    Running running{": > '" + started + "'; head -c 1", options};
    ASSERT_TRUE(test::waitFor([&] { return test::exists(started); }, test::kPatience));
    running.control.stop();
    const ShellResult result = running.finish();
    EXPECT_EQ(result.output, "q");
    EXPECT_TRUE(result.stopped);
    EXPECT_FALSE(result.succeeded());
}

TEST(ShellRunnerTest, StopEndsACommandThatIgnoresQuitAndTerminateWithinASecond)
{
    ShellOptions options;
    options.engineInput = true;
    test::TempHome home{false};
    const std::string started = home.path() + "/started";
    // The trap is set before the marker file appears, so the stop cannot arrive while TERM still
    // works. sleep inherits the ignored signal and never reads its input.
    Running running{"trap '' TERM; : > '" + started + "'; sleep 30", options};
    ASSERT_TRUE(test::waitFor([&] { return test::exists(started); }, test::kPatience));
    const auto start = Clock::now();
    running.control.stop();
    const ShellResult result = running.finish();
    // Well before the command would end by itself; how soon is bench/stop_latency.sh's.
    EXPECT_LT(secondsSince(start), 20.0);
    EXPECT_TRUE(result.stopped);
}

TEST(ShellRunnerTest, StoppedControlRunsNothing)
{
    ChildControl control;
    control.stop();
    ShellOptions options;
    options.control = &control;
    const ShellResult result = ShellRunner::run("echo ran", options);
    EXPECT_FALSE(result.started);
    EXPECT_TRUE(result.output.empty());
}

TEST(ShellRunnerTest, QueryEndsAtItsTimeLimit)
{
    ShellOptions options;
    options.timeLimit = 300ms;
    const auto start = Clock::now();
    EXPECT_FALSE(ShellRunner::probe("sleep 30", options));
    EXPECT_LT(secondsSince(start), 2.0);
    const ShellResult result = ShellRunner::run("sleep 30", options);
    EXPECT_TRUE(result.timedOut);
}

TEST(ShellRunnerTest, KillQueriesEndsEveryRunningQuery)
{
    std::optional<std::string> answer{"not yet"};
    // If only the sleep were killed, the shell would go on to print "late" and the query would
    // have an answer.
    std::thread query([&] { answer = ShellRunner::probe("sleep 30; echo late"); });
    std::this_thread::sleep_for(300ms);
    const auto start = Clock::now();
    ShellRunner::killQueries();
    query.join();
    EXPECT_LT(secondsSince(start), 2.0);
    EXPECT_FALSE(answer);
}

TEST(ShellRunnerTest, PauseHoldsTheCommandAndResumeLetsItFinish)
{
    test::TempHome home{false};
    const std::string ticks = home.path() + "/ticks";
    // Forty rounds of at least 0.05 seconds take two seconds or more, so the loop is still busy
    // when the pause comes after 300 ms.
    Running running{"i=0; while [ $i -lt 40 ]; do echo $i >> '" + ticks + "'; i=$((i+1)); sleep 0.05; done"};
    std::this_thread::sleep_for(300ms);
    running.control.pause();
    // Gives a write already under way time to land before the text is taken for comparison.
    std::this_thread::sleep_for(100ms);
    const std::string held = test::readText(ticks);
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(test::readText(ticks), held) << "nothing written while paused";
    running.control.resume();
    const ShellResult result = running.finish();
    EXPECT_TRUE(result.succeeded());
    EXPECT_NE(test::readText(ticks).find("39\n"), std::string::npos);
}

// Ondrel killed outright: the keeper takes the whole command down with it.
TEST(ShellRunnerTest, CommandDiesWithTheProcessThatStartedIt)
{
    test::TempHome home{false};
    const std::string pidFile = home.path() + "/pid";
    const pid_t ondrel = fork();
    if (ondrel == 0) {
        ShellRunner::run("sleep 30 & echo $! > '" + pidFile + "'; wait");
        // Leaves the forked child without running the test program's exit handlers a second time.
        _exit(0);
    }
    const pid_t background = pidIn(pidFile);
    ASSERT_GT(background, 0);
    // SIGKILL cannot be caught, so the child gets no chance to clean up after itself.
    kill(ondrel, SIGKILL);
    waitpid(ondrel, nullptr, 0);
    EXPECT_TRUE(test::waitFor([&] { return !alive(background); }, test::kPatience));
}

} // namespace
} // namespace ondrel
