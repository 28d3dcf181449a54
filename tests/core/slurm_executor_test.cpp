// What Ondrel makes of Slurm's answers: squeue's task lines, a task Slurm
// ended (never a converted file), and the extra sbatch options as words.
#include "core/slurm_executor.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

TEST(SlurmExecutorTest, SqueueLinesGiveEachArrayTaskItsStateAndReason)
{
    // Five lines give three tasks: N/A is no array index and the garbage line has no fields, so
    // both are passed over without losing the line after them.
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
    // A task with no state, as when squeue lists nothing for it, does not count as ended.
    EXPECT_FALSE(slurmTaskEnded({}));
}

TEST(SlurmExecutorTest, ATaskSlurmEndedIsFailedOrInterruptedWithSlurmsReason)
{
    struct Case {
        SlurmTask task;
        // Tells the two CANCELLED rows apart: asked for, the file is Stopped; otherwise it is
        // Interrupted.
        bool cancelAsked;
        bool stoppedOnNode; // the outcome the node wrote said stopped; else it wrote none
        FileEnd becomes;
        // A part of the joined error lines. An empty string is found in any text, so the Stopped
        // row checks no wording here.
        std::string words;
    };
    const std::vector<Case> cases{
        {{"TIMEOUT", "TimeLimit"}, false, true, FileEnd::Failed, "at its time limit"},
        {{"NODE_FAIL", "None"}, false, false, FileEnd::Interrupted, "node converting the file failed"},
        {{"PREEMPTED", "None"}, false, true, FileEnd::Interrupted, "preempted"},
        {{"OUT_OF_MEMORY", "None"}, false, false, FileEnd::Failed, "ran out of memory"},
        {{"CANCELLED", "None"}, true, false, FileEnd::Stopped, ""},
        {{"CANCELLED", "None"}, false, true, FileEnd::Interrupted, "cancelled on the cluster"},
        {{"COMPLETED", "None"}, false, true, FileEnd::Interrupted, "before it was converted"},
        {{"FAILED", "NonZeroExitCode"}, false, false, FileEnd::Failed, "without converting it"},
        {{}, false, false, FileEnd::Failed, "no longer knows"},
    };
    for (const Case& c : cases) {
        // The file passed in is empty, so the engineErrors read below hold just what endedBySlurm
        // put there.
        const EndedFile ended = endedBySlurm({}, c.task, c.cancelAsked, c.stoppedOnNode, "ondrel-cli: not found");
        EXPECT_EQ(ended.end, c.becomes) << c.task.state;
        std::string all;
        for (const auto& line : ended.file.engineErrors)
            all += line + "\n";
        EXPECT_NE(all.find(c.words), std::string::npos) << c.task.state << ": " << all;
        // Slurm's "None" and an empty reason tell the user nothing, so just the rows with a real
        // one, such as TimeLimit, must quote it.
        if (c.task.reason != "None" && !c.task.reason.empty()) {
            EXPECT_NE(all.find("Slurm's reason: " + c.task.reason), std::string::npos) << all;
        }
        // What the task printed helps only where nothing else says why.
        EXPECT_EQ(all.find("not found") != std::string::npos, c.becomes == FileEnd::Failed) << c.task.state;
    }
}

TEST(SlurmExecutorTest, ExtraSbatchOptionsAreWordsAndNothingElse)
{
    struct Case {
        std::string given;
        std::vector<std::string> words;
    };
    // Spaces outside quotes separate words, and quotes group text and then vanish: --mem="4G"
    // becomes --mem=4G. Shell syntax stays plain text, so the semicolon remains part of
    // "--wrap=x;" and $(id) is not expanded. Empty input gives no words, while a pair of quotes
    // gives one empty word.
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
