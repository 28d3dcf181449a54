// Where the keeper's program is missing, the keeper is a fork of Ondrel
// running the same code: a program standing where no helpers are runs a
// command as Ondrel does and keeps the same promises.
#include "support/test_support.h"

#include <climits>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>

namespace ondrel {
namespace {

using test::TempHome;

std::string realPath(const std::string& path)
{
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string{resolved} : path;
}

// Its status, its log and its output come back; the shell's parent, the
// keeper, is the program itself, not ondrel-keeper.
TEST(ForkedKeeperTest, ReportsTheExitStatusOutputAndLog)
{
    TempHome home{false};
    const std::string work = home.dir("work");
    struct Case {
        const char* command;
        const char* status;
    };
    for (const Case& c : {Case{"exit 3", "exit=3 signal=0"}, Case{"kill -KILL $$", "exit=137 signal=9"}}) {
        SCOPED_TRACE(c.command);
        const auto run = test::runProgram(
            {ONDREL_COMMAND_RUNNER_PATH, work,
             std::string{"{ echo 'frame=  1' >&2; echo out; readlink /proc/$PPID/exe; "} + c.command + "; } 2>> OD.log"});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, std::string{c.status} + "\nout\n" + realPath(ONDREL_COMMAND_RUNNER_PATH) + "\n");
        EXPECT_EQ(test::readText(work + "/OD.log"), "frame=  1\n");
        std::remove((work + "/OD.log").c_str());
    }
}

// Killed outright, its command goes with it, and so does what the command started.
TEST(ForkedKeeperTest, TheCommandEndsWhenItsOndrelIsKilled)
{
    TempHome home{false};
    const std::string pidFile = home.path() + "/pid";
    test::CliProcess runner{{home.dir("work"), "sleep 600 & echo $! > '" + pidFile + "'; wait"}, home.dir("logs"),
                            ONDREL_COMMAND_RUNNER_PATH};
    pid_t sleeper = -1;
    ASSERT_TRUE(test::waitFor(
        [&] {
            const std::string text = test::readText(pidFile);
            if (text.empty() || text.back() != '\n') return false;
            sleeper = std::stoi(text);
            return true;
        },
        60))
        << runner.errSoFar();
    ASSERT_TRUE(test::processRuns(sleeper));
    runner.signal(SIGKILL);
    runner.finish();
    EXPECT_TRUE(test::waitFor([&] { return !test::processRuns(sleeper); }, 60));
}

} // namespace
} // namespace ondrel
