// What Ondrel makes of Slurm's answers: squeue's task lines, a task Slurm
// ended (never a converted file), and the extra sbatch options as words.
#include "core/slurm_executor.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

TEST(SlurmExecutorTest, SqueueLinesGiveEachArrayTaskItsStateAndReason)
{
    const auto tasks = parseSlurmTasks("3|RUNNING|None\n"
                                       "5|PENDING|Resources\n"
                                       "N/A|PENDING|Dependency\n"
                                       "garbage\n"
                                       "7|TIMEOUT|TimeLimit\n");
    ASSERT_EQ(tasks.size(), 3u);
    EXPECT_EQ(tasks.at(3).state, "RUNNING");
    EXPECT_EQ(tasks.at(5).reason, "Resources");
    EXPECT_EQ(tasks.at(7).state, "TIMEOUT");
    EXPECT_FALSE(slurmTaskEnded(tasks.at(3)));
    EXPECT_FALSE(slurmTaskEnded(tasks.at(5)));
    EXPECT_TRUE(slurmTaskEnded(tasks.at(7)));
    EXPECT_FALSE(slurmTaskEnded({}));
}

TEST(SlurmExecutorTest, ATaskSlurmEndedIsFailedOrInterruptedWithSlurmsReason)
{
    struct Case {
        SlurmTask task;
        bool cancelAsked;
        FileState nodeLeft; // the outcome the node wrote, or Pending for none
        FileState becomes;
        std::string words;
    };
    const std::vector<Case> cases{
        {{"TIMEOUT", "TimeLimit"}, false, FileState::Stopped, FileState::Failed, "at its time limit"},
        {{"NODE_FAIL", "None"}, false, FileState::Pending, FileState::Interrupted, "node converting the file failed"},
        {{"PREEMPTED", "None"}, false, FileState::Stopped, FileState::Interrupted, "preempted"},
        {{"OUT_OF_MEMORY", "None"}, false, FileState::Pending, FileState::Failed, "ran out of memory"},
        {{"CANCELLED", "None"}, true, FileState::Pending, FileState::Stopped, ""},
        {{"CANCELLED", "None"}, false, FileState::Stopped, FileState::Interrupted, "cancelled on the cluster"},
        {{"COMPLETED", "None"}, false, FileState::Stopped, FileState::Interrupted, "before it was converted"},
        {{"FAILED", "NonZeroExitCode"}, false, FileState::Pending, FileState::Failed, "without converting it"},
        {{}, false, FileState::Pending, FileState::Failed, "no longer knows"},
    };
    for (const Case& c : cases) {
        PlannedFile file;
        file.state = c.nodeLeft;
        const PlannedFile ended = endedBySlurm(file, c.task, c.cancelAsked, "ondrel-cli: not found");
        EXPECT_EQ(ended.state, c.becomes) << c.task.state;
        std::string all;
        for (const auto& line : ended.engineErrors)
            all += line + "\n";
        EXPECT_NE(all.find(c.words), std::string::npos) << c.task.state << ": " << all;
        if (c.task.reason != "None" && !c.task.reason.empty()) {
            EXPECT_NE(all.find("Slurm's reason: " + c.task.reason), std::string::npos) << all;
        }
        // What the task printed helps only where nothing else says why.
        EXPECT_EQ(all.find("not found") != std::string::npos, c.becomes == FileState::Failed) << c.task.state;
    }
}

TEST(SlurmExecutorTest, ExtraSbatchOptionsAreWordsAndNothingElse)
{
    struct Case {
        std::string given;
        std::vector<std::string> words;
    };
    const std::vector<Case> cases{
        {"", {}},
        {"  --time=2:00:00   --qos=low ", {"--time=2:00:00", "--qos=low"}},
        {"--comment='two words' --mem=\"4G\"", {"--comment=two words", "--mem=4G"}},
        {"--wrap=x; rm -rf ~ $(id) `id`", {"--wrap=x;", "rm", "-rf", "~", "$(id)", "`id`"}},
        {"''", {""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sbatchWords(c.given), c.words) << c.given;
}

} // namespace
} // namespace ondrel
