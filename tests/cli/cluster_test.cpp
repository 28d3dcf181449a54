// Jobs handed to a real one-node Slurm cluster through ondrel-cli: a batch
// converted there with a broken file among them, Stop cancelling every task,
// Ondrel killed while its job runs there and following it again, a join run
// whole there as dependent jobs, and the shared folder's rules.
#include "core/job.h"
#include "core/job_journal.h"
#include "support/slurm_cluster.h"
#include "support/test_support.h"

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace ondrel {
namespace {

using test::TempHome;
namespace fs = std::filesystem;

// Puts the cluster options and the output folder first and extra after them, so extra may end with
// the sources, and callers may append more sources to the result.
std::vector<std::string> clusterArgs(const std::string& shared, const std::string& output,
                                     std::vector<std::string> extra = {})
{
    std::vector<std::string> args{"--cluster",        "slurm", "--cpus-per-file", "1",
                                  "--cluster-folder", shared,  "--output",        output};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

// A new JobJournal is made for each call, so a test that polls sees what the ondrel-cli process
// has written in the meantime.
std::vector<Job> journalJobs()
{
    return JobJournal{}.load();
}

// The only job of the journal, once it was handed to the cluster.
std::optional<Job> submittedJob()
{
    // The loop keeps the returned vector alive while it runs, and the job leaves as a copy, so the
    // result stays valid afterwards. A job without a batchJob was not handed over yet and is
    // passed over.
    for (Job& job : journalJobs())
        if (!job.batchJob.empty()) return job;
    return std::nullopt;
}

// Every file of these tests lies in the home's shared folder, which the one node shares with Ondrel.
class ClusterTest : public ::testing::Test {
  protected:
    // extraConf is handed to the cluster as further configuration. It has to come through the
    // constructor, because the cluster is a member and is built before SetUp runs.
    explicit ClusterTest(std::string extraConf = {}) : cluster(std::move(extraConf)) {}
    void SetUp() override
    {
        ONDREL_NEED_CLUSTER(cluster);
        // Just the folder for the sources is made here. The output folder is left for the run to
        // make.
        fs::create_directories(sources);
    }
    std::string clip(const std::string& name, const test::ClipSpec& spec)
    {
        return test::makeClip(sources + "/" + name, spec);
    }
    // Runs ondrel-cli with args and kills it once its job runs on the cluster.
    void killedOnceATaskRuns(const std::vector<std::string>& args)
    {
        test::CliProcess cli{args, home.dir("logs")};
        // Both conditions are needed before the kill: the journal must already hold the cluster's
        // job, or the next start would have nothing to follow, and a task must be running for the
        // kill to fall in the middle of the work.
        ASSERT_TRUE(test::waitFor([&] { return submittedJob() && cluster.count({"RUNNING"}) >= 1; }, test::kPatience))
            << cli.errSoFar();
        // SIGKILL cannot be caught, so Ondrel gets no chance to cancel its tasks or tidy up,
        // unlike the SIGINT of the Stop tests.
        cli.signal(SIGKILL);
        cli.finish();
    }
    // A join whose second part is no film: its words, and nothing waiting on the cluster.
    void expectABrokenPartFailsTheJoin();
    // A whole second of tolerance allows for the container and for the rounding of frames. It is
    // still small beside the 6 to 60 seconds the tests expect, so a lost part or a cut file shows.
    void expectLengths(const std::vector<std::string>& names, double seconds)
    {
        for (const auto& name : names)
            EXPECT_NEAR(test::probeMedia(output + "/" + name).duration, seconds, 1.0) << name;
    }

    TempHome home;
    test::SlurmCluster cluster; // ends before the home goes, with every task it ran
    // Members are initialised in the order they are declared, so shared must follow home, and
    // sources and output must follow shared.
    const std::string shared = home.dir("shared");
    const std::string sources = shared + "/sources";
    const std::string output = shared + "/out";
};

TEST_F(ClusterTest, BatchConvertsOnTheClusterAndABrokenFileFailsWithTheEnginesWords)
{
    std::vector<std::string> files;
    // Names a shell would read as more than a name still only name the file.
    for (const char* name : {"one", "two's", "three $(touch pwned)", "four;ls", "five", "six", "seven"})
        files.push_back(clip(std::string{name} + ".wav", {.seconds = 2, .video = false, .audioCodec = "pcm_s16le"}));
    const std::string broken = sources + "/broken.wav";
    // The text begins with the letters of a WAV header but holds no sound, so the extension is
    // accepted and it is the engine that has to refuse the file.
    test::writeText(broken, "RIFF....WAVEfmt this is no sound at all");
    files.push_back(broken);

    auto args = clusterArgs(shared, output, {"--format", "MP3", "--quality", "Normal"});
    args.insert(args.end(), files.begin(), files.end());
    const auto result = test::runCli(args);
    // One failed file is enough for status 1, although the other seven are converted.
    EXPECT_EQ(result.status, 1) << result.err;
    for (const char* name : {"one", "two's", "three $(touch pwned)", "four;ls", "five", "six", "seven"}) {
        const auto media = test::probeMedia(output + "/" + name + ".mp3");
        EXPECT_TRUE(media.ok) << name << "\n" << result.err;
        EXPECT_NEAR(media.duration, 2.0, 0.2) << name;
    }
    EXPECT_FALSE(test::exists(output + "/broken.mp3"));
    // Had a shell run the text inside the third name, touch would have left pwned in its working
    // folder, so the folders where a task might have run are searched for it.
    EXPECT_FALSE(test::exists(sources + "/pwned"));
    EXPECT_FALSE(test::exists(shared + "/.ondrel-jobs/pwned"));
    // The engine's own words for the broken file, read from its outcome on the node.
    EXPECT_NE(result.err.find("broken.wav:\n"), std::string::npos) << result.err;
    // The file's own line is indented by two spaces and gives the full path before the engine's
    // words.
    EXPECT_NE(result.err.find("  " + broken + ": "), std::string::npos) << result.err;

    const auto jobs = journalJobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_FALSE(jobs[0].batchJob.empty());
    EXPECT_EQ(jobs[0].status, JobStatus::Failed);
    EXPECT_EQ(jobs[0].count(FileState::Converted), 7);
    EXPECT_EQ(jobs[0].count(FileState::Failed), 1);
    // The job's folder on the shared storage goes with the job; the one for every job stays private.
    EXPECT_TRUE(test::filesIn(shared + "/.ondrel-jobs").empty());
    struct stat info {};
    ASSERT_EQ(stat((shared + "/.ondrel-jobs").c_str(), &info), 0);
    // The mask leaves the permission bits, and 0700 lets the owner alone in. A folder others can
    // write to is refused, as ClusterRulesTest shows.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(ClusterTest, StopCancelsEveryTaskAndResumeSubmitsOnlyWhatWasNotConverted)
{
    // One second of film is finished long before the three clips of 60 seconds, so the Stop finds
    // one file converted and the others still under way.
    const std::string quick = clip("quick.mov", {.seconds = 1});
    std::vector<std::string> args = clusterArgs(shared, output, {"--format", "Matroska", "--quality", "High", quick});
    for (const char* name : {"a.mov", "b.mov", "c.mov"})
        args.push_back(clip(name, {.seconds = 60, .width = 640, .height = 480}));
    test::CliProcess cli{args, home.dir("logs")};
    ASSERT_TRUE(test::waitFor([&] { return test::exists(output + "/quick.mkv") && cluster.count({"RUNNING"}) >= 1; },
                              test::kPatience))
        << cli.errSoFar();
    // The output may appear before the journal records it. Stopping between the two could leave
    // quick.mov uncounted, so the test also waits for the journal to say one file is converted.
    ASSERT_TRUE(test::waitFor(
        [&] {
            const auto job = submittedJob();
            return job && job->count(FileState::Converted) == 1;
        },
        test::kPatience));
    cli.signal(SIGINT);
    const auto stopped = cli.finish();
    EXPECT_EQ(stopped.status, 1) << stopped.err;
    // Every task is over, cancelled, and left nothing at its name.
    EXPECT_TRUE(test::waitFor(
        [&] {
            // COMPLETING counts as not over yet, since Slurm is still ending such a task.
            return cluster.count({"RUNNING", "PENDING", "COMPLETING"}) == 0;
        },
        test::kPatience));
    EXPECT_GE(cluster.count({"CANCELLED"}), 1);
    EXPECT_EQ(test::filesIn(output), (std::vector<std::string>{"quick.mkv"}));
    auto job = submittedJob();
    ASSERT_TRUE(job);
    EXPECT_EQ(job->status, JobStatus::Stopped);
    EXPECT_EQ(job->count(FileState::Stopped), 3);
    // Kept because resuming submits again and the journal's batchJob is replaced. The last checks
    // compare the two.
    const std::string firstArray = job->batchJob;
    struct stat before {};
    stat((output + "/quick.mkv").c_str(), &before);

    // Naming the job by its id resumes this one. The three stopped files are submitted again, and
    // quick.mov is not.
    const auto resumed = test::runCli({"--resume", job->id});
    EXPECT_EQ(resumed.status, 0) << resumed.err;
    EXPECT_EQ(test::filesIn(output), (std::vector<std::string>{"a.mkv", "b.mkv", "c.mkv", "quick.mkv"}));
    expectLengths({"a.mkv", "b.mkv", "c.mkv"}, 60.0);
    struct stat after {};
    stat((output + "/quick.mkv").c_str(), &after);
    // The same inode and the same nanoseconds show that quick.mkv was left alone. Writing it anew
    // and renaming it into place would give another inode.
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(after.st_ino, before.st_ino);
    job = JobJournal{}.find(job->id);
    ASSERT_TRUE(job);
    EXPECT_NE(job->batchJob, firstArray);
    EXPECT_EQ(job->status, JobStatus::Converted);
}

TEST_F(ClusterTest, OndrelKilledWhileItsJobRunsFollowsItAgainAtTheNextStart)
{
    std::vector<std::string> args = clusterArgs(shared, output, {"--format", "Matroska", "--quality", "High"});
    for (const char* name : {"a.mov", "b.mov", "c.mov", "d.mov"})
        args.push_back(clip(name, {.seconds = 30, .width = 640, .height = 480}));
    killedOnceATaskRuns(args);
    // The cluster goes on without Ondrel, and the journal does not call the job interrupted.
    EXPECT_GE(cluster.count({"RUNNING", "PENDING", "COMPLETING", "COMPLETED"}), 1);
    // Listing the queue starts Ondrel again without resuming, and that alone must not mark a job
    // as interrupted while the cluster still has it.
    const auto listed = test::runCli({"--queue"});
    EXPECT_EQ(listed.out.find("interrupted"), std::string::npos) << listed.out;

    const auto resumed = test::runCli({"--resume"});
    EXPECT_EQ(resumed.status, 0) << resumed.err;
    // The message tells following from submitting again: the tasks already handed over are waited
    // for, and their results are taken.
    EXPECT_NE(resumed.err.find("Following 1 job on the cluster."), std::string::npos) << resumed.err;
    EXPECT_EQ(test::filesIn(output), (std::vector<std::string>{"a.mkv", "b.mkv", "c.mkv", "d.mkv"}));
    expectLengths({"a.mkv", "b.mkv", "c.mkv", "d.mkv"}, 30.0);
    const auto job = submittedJob();
    ASSERT_TRUE(job);
    EXPECT_EQ(job->status, JobStatus::Converted);
}

TEST_F(ClusterTest, DvdAuthoringAndTheSourcesDatesAreDoneOnTheNode)
{
    std::vector<std::string> dvd =
        clusterArgs(shared, shared + "/dvd", {"--format", "DVD-NTSC", "--quality", "Normal", "--create-dvd"});
    for (const char* name : {"one.mov", "two.mov"})
        dvd.push_back(clip(name, {.seconds = 0.5}));
    const auto authored = test::runCli(dvd);
    ASSERT_EQ(authored.status, 0) << authored.err;
    // Without --join-videos each source gets a DVD folder of its own, and the second takes -OD01
    // because the name DVD is taken.
    EXPECT_EQ(test::filesIn(shared + "/dvd"), (std::vector<std::string>{"DVD", "DVD-OD01"}));
    for (const char* folder : {"/DVD", "/DVD-OD01"})
        EXPECT_TRUE(test::exists(shared + "/dvd" + folder + "/VIDEO_TS/VIDEO_TS.IFO")) << folder;

    const std::string source = clip("old.mov", {.seconds = 0.5});
    // The first entry is the access time and the second the modification time. A date this far
    // back cannot be that of a freshly written output, so finding it there means it was copied
    // from the source.
    const timespec old[2] = {{978307200, 0}, {978307200, 0}}; // 2001-01-01
    ASSERT_EQ(utimensat(AT_FDCWD, source.c_str(), old, 0), 0);
    const auto dated = test::runCli(
        clusterArgs(shared, output, {"--format", "MPEG-4", "--quality", "Normal", "--keep-original-date", source}));
    ASSERT_EQ(dated.status, 0) << dated.err;
    struct stat info {};
    ASSERT_EQ(stat((output + "/old.mp4").c_str(), &info), 0);
    EXPECT_EQ(info.st_mtim.tv_sec, 978307200);
}

TEST_F(ClusterTest, AJoinRunsWholeOnTheClusterAndGivesWhatTheLocalJoinGives)
{
    // The lengths differ, 2, 3 and 1 seconds, and add up to the 6 expected of the joined film. Two
    // of the names hold characters a shell would act on, as the paths of parts go through commands
    // too.
    std::vector<std::string> parts;
    for (const auto& [name, seconds] : std::vector<std::pair<std::string, double>>{
             {"one.mov", 2.0}, {"two's.mov", 3.0}, {"three $(touch pwned).mov", 1.0}})
        parts.push_back(clip(name, {.seconds = seconds}));
    // Both runs share these options, so the cluster and the output folder are all that differs
    // between them.
    const std::vector<std::string> join{"--format", "MPEG-4", "--quality", "Normal", "--join-videos"};
    auto args = clusterArgs(shared, output, join);
    args.insert(args.end(), parts.begin(), parts.end());
    const auto result = test::runCli(args);
    ASSERT_EQ(result.status, 0) << result.err;
    ASSERT_EQ(test::filesIn(output), (std::vector<std::string>{"JoinedVideo.mp4"})) << result.err;
    expectLengths({"JoinedVideo.mp4"}, 6.0);
    EXPECT_FALSE(test::exists(sources + "/pwned"));
    // Three parts, then the job that joined them and converted the joined file: all on the node.
    // Slurm may still list the last task as completing for a moment after Ondrel heard its end.
    EXPECT_TRUE(test::waitFor([&] { return cluster.count({"COMPLETED"}) == 4; }, test::kPatience))
        << cluster.count({"COMPLETED"});
    const auto job = submittedJob();
    ASSERT_TRUE(job);
    EXPECT_EQ(job->status, JobStatus::Converted);
    // A join is two submissions: batchJob names the parts and joinBatchJob the job that depends on
    // them.
    EXPECT_FALSE(job->joinBatchJob.empty());
    // The job's folder and the parts' folder on the shared storage go with the join.
    EXPECT_TRUE(test::filesIn(shared + "/.ondrel-jobs").empty());

    const std::string local = home.dir("local");
    std::vector<std::string> here{"--output", local};
    here.insert(here.end(), join.begin(), join.end());
    here.insert(here.end(), parts.begin(), parts.end());
    const auto joinedHere = test::runCli(here);
    ASSERT_EQ(joinedHere.status, 0) << joinedHere.err;
    const std::string made = test::readText(output + "/JoinedVideo.mp4");
    // Two files that could not be read might both give empty text and compare as equal, so the
    // first is checked to hold something.
    EXPECT_FALSE(made.empty());
    // The films must match byte for byte. Comparing inside EXPECT_TRUE keeps GoogleTest from
    // printing two whole films when they differ.
    EXPECT_TRUE(made == test::readText(local + "/JoinedVideo.mp4")) << "the cluster's join differs from the local one";
}

// Slurm cancels a job whose dependency can never be met only when told to;
// otherwise it leaves it waiting for ever.
class ClusterKillingInvalidDependenciesTest : public ClusterTest {
  protected:
    // Gives the same cluster with this one setting, so the same broken join can be run where Slurm
    // itself cancels the waiting job. The line ends with a newline because it becomes a line of
    // Slurm's configuration.
    ClusterKillingInvalidDependenciesTest() : ClusterTest("DependencyParameters=kill_invalid_depend\n") {}
};

// Both broken join tests run this body, so the words and the final state must be the same whether
// Slurm or Ondrel cancels the joining job.
void ClusterTest::expectABrokenPartFailsTheJoin()
{
    const std::string broken = sources + "/broken.mov";
    test::writeText(broken, "this is no film at all");
    // The broken part stands between two good ones. Those two can be converted, yet the output
    // folder must stay empty, because a join gives one whole film or nothing.
    auto args = clusterArgs(shared, output, {"--format", "MPEG-4", "--quality", "Normal", "--join-videos",
                                             clip("one.mov", {.seconds = 1}), broken, clip("two.mov", {.seconds = 1})});
    const auto result = test::runCli(args);
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_TRUE(test::filesIn(output).empty());
    // The part's own words, and why nothing was joined.
    EXPECT_NE(result.err.find("broken.mov:\n"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("  " + broken + ": "), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("The parts were not all converted, so they were not joined."), std::string::npos)
        << result.err;
    // The joining job, which could never run, was cancelled rather than left waiting.
    EXPECT_TRUE(test::waitFor(
        [&] {
            // PENDING matters most here: a job whose dependency can no longer be met would stay in
            // that state.
            return cluster.count({"PENDING", "RUNNING", "COMPLETING"}) == 0;
        },
        test::kPatience));
    // Just the joining job is cancelled. The broken part ends as failed, and the two good parts
    // run to their end.
    EXPECT_EQ(cluster.count({"CANCELLED"}), 1);
    const auto job = submittedJob();
    ASSERT_TRUE(job);
    EXPECT_EQ(job->status, JobStatus::Failed);
    EXPECT_TRUE(test::filesIn(shared + "/.ondrel-jobs").empty());
}

TEST_F(ClusterTest, AJoinWithABrokenPartFailsWithTheEnginesWordsAndLeavesNoJobWaiting)
{
    // With Slurm's default setting the joining job would stay pending, so it is Ondrel that has to
    // cancel it.
    expectABrokenPartFailsTheJoin();
}

TEST_F(ClusterKillingInvalidDependenciesTest, AJoinWithABrokenPartFailsWithTheEnginesWords)
{
    expectABrokenPartFailsTheJoin();
}

TEST_F(ClusterTest, StopCancelsAJoinsPartsAndTheJobWaitingForThem)
{
    std::vector<std::string> args =
        clusterArgs(shared, output, {"--format", "Matroska", "--quality", "High", "--join-videos"});
    // Parts of 60 seconds are long enough that neither is finished when the signal comes, which
    // the count of cancelled jobs below relies on.
    for (const char* name : {"a.mov", "b.mov"})
        args.push_back(clip(name, {.seconds = 60, .width = 640, .height = 480}));
    test::CliProcess cli{args, home.dir("logs")};
    ASSERT_TRUE(test::waitFor([&] { return cluster.count({"RUNNING"}) >= 1; }, test::kPatience)) << cli.errSoFar();
    cli.signal(SIGINT);
    const auto stopped = cli.finish();
    EXPECT_EQ(stopped.status, 1) << stopped.err;
    EXPECT_TRUE(test::waitFor(
        [&] {
            return cluster.count({"RUNNING", "PENDING", "COMPLETING"}) == 0;
        },
        test::kPatience));
    // Two parts and the joining job that waits for them make three.
    EXPECT_EQ(cluster.count({"CANCELLED"}), 3);
    EXPECT_TRUE(test::filesIn(output).empty());
    EXPECT_TRUE(test::filesIn(shared + "/.ondrel-jobs").empty());
    const auto job = submittedJob();
    ASSERT_TRUE(job);
    EXPECT_EQ(job->status, JobStatus::Stopped);
}

TEST_F(ClusterTest, OndrelKilledInTheMiddleOfAJoinFollowsItToTheEndAtTheNextStart)
{
    std::vector<std::string> args =
        clusterArgs(shared, output, {"--format", "Matroska", "--quality", "Normal", "--join-videos"});
    // Three parts of 15 seconds give the 45 expected at the end, and leave time to kill Ondrel
    // before the joining job can start.
    for (const char* name : {"a.mov", "b.mov", "c.mov"})
        args.push_back(clip(name, {.seconds = 15, .width = 640, .height = 480}));
    killedOnceATaskRuns(args);
    // The chain goes on without Ondrel: the joining job waits for the parts.
    EXPECT_GE(cluster.count({"PENDING"}), 1);
    const auto resumed = test::runCli({"--resume"});
    EXPECT_EQ(resumed.status, 0) << resumed.err;
    // The parts and the joining job count as one job for Ondrel, so the message says 1 although
    // the cluster holds several.
    EXPECT_NE(resumed.err.find("Following 1 job on the cluster."), std::string::npos) << resumed.err;
    EXPECT_EQ(test::filesIn(output), (std::vector<std::string>{"JoinedVideo.mkv"}));
    expectLengths({"JoinedVideo.mkv"}, 45.0);
    const auto job = submittedJob();
    ASSERT_TRUE(job);
    EXPECT_EQ(job->status, JobStatus::Converted);
    // The folders on the shared storage are cleared by the Ondrel that followed the job, as the
    // one that made them was killed.
    EXPECT_TRUE(test::filesIn(shared + "/.ondrel-jobs").empty());
}

// Refused before anything is submitted, so no cluster is needed.
TEST(ClusterRulesTest, PathsTheNodesCannotReachAndAJobFolderOthersCanChangeAreRefused)
{
    TempHome home;
    const std::string shared = home.dir("shared");
    const std::string outside =
        test::makeClip(home.dir("elsewhere") + "/a.wav", {.video = false, .audioCodec = "pcm_s16le"});
    const std::string inside = test::makeClip(shared + "/a.wav", {.video = false, .audioCodec = "pcm_s16le"});
    // what names the case in a failure message, and words is the fragment expected in the error
    // output. The first case has its source outside the shared folder, the other two just their
    // output, so each refusal has a single cause.
    struct Case {
        std::string what;
        std::vector<std::string> args;
        std::string words;
    };
    const std::vector<Case> cases{
        {"source outside", clusterArgs(shared, shared + "/out", {"--format", "MP3", "--quality", "Normal", outside}),
         "is not in the shared folder"},
        {"output outside", clusterArgs(shared, home.videos(), {"--format", "MP3", "--quality", "Normal", inside}),
         "The output folder " + home.videos() + " is not in the shared folder"},
        {"a join's output outside",
         clusterArgs(shared, home.videos(), {"--format", "MPEG-4", "--quality", "Normal", "--join-videos", inside}),
         "The output folder " + home.videos() + " is not in the shared folder"},
    };
    for (const Case& c : cases) {
        const auto result = test::runCli(c.args);
        EXPECT_EQ(result.status, 1) << c.what;
        EXPECT_NE(result.err.find(c.words), std::string::npos) << c.what << ": " << result.err;
        // The one source that could give this name in the first case must not have been converted
        // after the refusal.
        EXPECT_FALSE(test::exists(shared + "/out/a.mp3")) << c.what;
    }
    fs::create_directories(shared + "/.ondrel-jobs");
    // The folder is made beforehand so that Ondrel meets one it did not make. chmod sets the mode
    // exactly, whereas a mode given at creation would be narrowed by the umask.
    chmod((shared + "/.ondrel-jobs").c_str(), 0777);
    const auto open =
        test::runCli(clusterArgs(shared, shared + "/out", {"--format", "MP3", "--quality", "Normal", inside}));
    EXPECT_EQ(open.status, 1);
    EXPECT_NE(open.err.find("others can change what is in it"), std::string::npos) << open.err;
    EXPECT_TRUE(test::filesIn(shared + "/.ondrel-jobs").empty());
}

// The node's side: a plan others could have changed is not run.
TEST(ClusterRulesTest, NodeRefusesAPlanOthersCouldHaveChanged)
{
    TempHome home;
    const std::string folder = home.dir("job");
    // The folder starts as its owner's alone, so the plan's own mode is the one reason for the
    // first refusal.
    chmod(folder.c_str(), 0700);
    Job job;
    job.id = "20250101-000000-abcd";
    job.folder = folder;
    PlannedFile file;
    // The pass would leave a file named ran in the folder, so a plan that was run in spite of the
    // refusal gives itself away.
    file.passes.push_back({"touch '" + folder + "/ran'", 100});
    job.files.push_back(file);
    test::writeText(folder + "/plan.json", jobDocument(job));
    chmod((folder + "/plan.json").c_str(), 0666);
    auto result = test::runCli({"--execute-planned-file", folder, "0"});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("others than its owner could have changed it"), std::string::npos) << result.err;
    // The two modes change places: the plan is now private and the folder open to its group. The
    // group could replace the plan by renaming another file over it, so the folder's mode is
    // checked as well.
    chmod((folder + "/plan.json").c_str(), 0600);
    chmod(folder.c_str(), 0770);
    result = test::runCli({"--execute-planned-file", folder, "0"});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("is not its owner's alone"), std::string::npos) << result.err;
    EXPECT_FALSE(test::exists(folder + "/ran"));
    // An index that is not a plain number is a usage error. The folder is still open to its group
    // here, so status 2 instead of 1 shows that the index is judged first.
    EXPECT_EQ(test::runCli({"--execute-planned-file", folder, "0; ls"}).status, 2);
}

} // namespace
} // namespace ondrel
