/*
 * Checks how command text is built and what comes back when a shell runs it. Values enter a
 * command through fillTemplate or shellQuoted, and ShellRunner hands back the output with the exit
 * status or signal. The commands really run, so the cases rely on a POSIX shell and on tools such
 * as printf, sleep and cat.
 */
#include "core/command_template.h"
#include "core/shell_runner.h"

#include <csignal>
#include <gtest/gtest.h>
#include <thread>

namespace ondrel {
namespace {

TEST(FillTemplateTest, FillsSlotsInOrderAndKeepsPercentSigns)
{
    EXPECT_EQ(fillTemplate("'%@'/mediainfo --Inform='Video;%%Width%%' '%@'", {"/r", "/s"}),
              "'/r'/mediainfo --Inform='Video;%Width%' '/s'");
    EXPECT_EQ(fillTemplate("scale=%i:%d %lu%%", {640LL, 360LL, 7LL}), "scale=640:360 7%");
    // A value is inserted unchanged, even when it holds template characters.
    EXPECT_EQ(fillTemplate("a %@ b", {"%@ %d"}), "a %@ %d b");
}

class ShellQuotingTest : public ::testing::TestWithParam<std::string> {};

// Every awkward name reaches the program exactly as it was, and nothing in it runs.
TEST_P(ShellQuotingTest, PathReachesTheProgramUnchanged)
{
    const std::string& name = GetParam();
    // shellQuoted leaves the enclosing single quotes to its caller, so the command supplies them
    // here. printf '%s' adds no newline, which lets the output be compared with the name byte for
    // byte.
    const ShellResult result = ShellRunner::run("printf '%s' '" + shellQuoted(name) + "'");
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
    EXPECT_EQ(ShellRunner::run("echo out; echo err >&2").output, "out\n");
    EXPECT_FALSE(ShellRunner::probe("echo partial; exit 1").has_value());
    // A command that succeeds in silence gives an empty string; the fallback "x" would show up if
    // there were no value.
    EXPECT_EQ(ShellRunner::probe("true").value_or("x"), "");
}

TEST(ShellRunnerTest, RunsInTheGivenWorkingDirectory)
{
    EXPECT_EQ(ShellRunner::run("pwd", {"/usr"}).output, "/usr\n");
}

TEST(ShellRunnerTest, KillingTheGroupEndsTheWholeCommand)
{
    ProcessGroupSlot slot;
    // The killer can start before there is a group to kill, so it tries again every 10 ms, up to
    // 200 times or about two seconds.
    std::thread killer([&] {
        for (int i = 0; i < 200 && !slot.killGroup(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds{10});
    });
    const ShellResult result = ShellRunner::run("sleep 30 | cat", {{}, &slot});
    killer.join();
    EXPECT_EQ(result.signal, SIGKILL);
    EXPECT_FALSE(result.succeeded());
}

} // namespace
} // namespace ondrel
