// The journal: jobs written down and read back exactly, and what the next
// start does with the jobs an Ondrel left running.
#include "core/job_journal.h"
#include "core/part_file.h"
#include "support/test_support.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace ondrel {
namespace {

namespace fs = std::filesystem;
using test::TempHome;

PlannedFile fileAt(const std::string& source, const std::string& output, FileState state)
{
    PlannedFile file;
    file.item = {source, 0, false};
    file.output = output;
    file.workFolder = "/private/job-x/1";
    file.passes = {{"'ffmpeg' -i '" + source + "' '" + output + "' 2>> '/private/job-x/1'/OD.log", 100}};
    file.frameCount = 250;
    file.durationSeconds = 10;
    file.state = state;
    return file;
}

Job jobWith(std::vector<PlannedFile> files)
{
    Job job;
    job.id = "20250131-140509-3fa2";
    job.status = JobStatus::Running;
    job.request.settings.format = "MP3";
    job.request.settings.quality = "High";
    job.request.settings.twoPass = true;
    job.request.routingFormat = "MP3";
    job.request.tempDirectory = "/private";
    for (const auto& file : files)
        job.request.items.push_back(file.item);
    job.files = std::move(files);
    job.planned = true;
    job.createdAt = "2025-01-31 14:05:09";
    return job;
}

TEST(JobDocumentTest, EveryNameComesBackByteForByte)
{
    // Names need not be UTF-8; the commands that hold them come back as they were.
    const std::string odd = "/music/bad\xff name 'quoted' \"and\" $(no).wav";
    Job job = jobWith({fileAt(odd, "/out/bad\xff name.mp3", FileState::Running),
                       fileAt("/music/caf\xc3\xa9.wav", "/out/caf\xc3\xa9.mp3", FileState::Converted)});
    job.files[0].partFile = "/out/.bad\xff name.part.mp3";
    job.files[0].reserved = {42, 4242, 3000000000U};
    job.files[0].engineErrors = {"Invalid data found \xfe"};
    const auto back = jobFromDocument(jobDocument(job));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->id, job.id);
    EXPECT_EQ(back->status, JobStatus::Running);
    EXPECT_EQ(back->request.settings, job.request.settings);
    ASSERT_EQ(back->files.size(), 2u);
    EXPECT_EQ(back->files[0].item.path, odd);
    EXPECT_EQ(back->files[0].output, job.files[0].output);
    EXPECT_EQ(back->files[0].passes[0].commandLine, job.files[0].passes[0].commandLine);
    EXPECT_EQ(back->files[0].partFile, job.files[0].partFile);
    EXPECT_EQ(back->files[0].reserved, job.files[0].reserved);
    EXPECT_EQ(back->files[0].engineErrors, job.files[0].engineErrors);
    EXPECT_EQ(back->files[1].state, FileState::Converted);
    EXPECT_EQ(back->createdAt, job.createdAt);
}

TEST(JobDocumentTest, WhatIsNoJobIsRefused)
{
    EXPECT_FALSE(jobFromDocument(""));
    EXPECT_FALSE(jobFromDocument("{\"version\": 1, \"id\": \"../../etc\", \"kind\": \"conversion\"}"));
    EXPECT_FALSE(jobFromDocument("[1, 2, 3]"));
    std::string document = jobDocument(jobWith({fileAt("/a.wav", "/a.mp3", FileState::Pending)}));
    document.replace(document.find("\"pending\""), 9, "\"someday\"");
    EXPECT_FALSE(jobFromDocument(document));
}

class RecoveryTest : public ::testing::Test {
  protected:
    TempHome m_home{false};
    std::string m_out = m_home.dir("out");
};

// What a killed Ondrel's engines were writing goes at the next start, found
// by the journal or, when the kill came before the journal heard of it, by
// the record in the file's work folder; a file someone put at a part-file's
// name, and every finished output, stay.
TEST_F(RecoveryTest, JobOfAGoneOndrelIsInterruptedAndOnlyItsOwnPartFilesGo)
{
    Job job = jobWith({fileAt("/a.wav", m_out + "/a.mp3", FileState::Converted),
                       fileAt("/c.wav", m_out + "/c.mp3", FileState::Running),
                       fileAt("/d.wav", m_out + "/d.mp3", FileState::Running),
                       fileAt("/e.wav", m_out + "/e.mp3", FileState::Pending)});
    job.folder = m_home.dir("private/job-" + job.id);
    test::writeText(m_out + "/a.mp3", "converted");
    for (std::size_t i = 1; i < job.files.size(); ++i) {
        job.files[i].workFolder = m_home.dir("private/job-" + job.id + "/" + std::to_string(i + 1));
        job.files[i].partFile = partFileFor(job.files[i].output);
    }
    const PartFile journaled = makePartFile(job.files[1].partFile, partRecordIn(job.files[1].workFolder));
    test::writeText(journaled.path, "half written");
    job.files[1].reserved = journaled.identity;
    const PartFile recordedOnly = makePartFile(job.files[2].partFile, partRecordIn(job.files[2].workFolder));
    test::writeText(recordedOnly.path, "half written");
    test::writeText(job.files[3].partFile, "someone else's");
    {
        JobJournal journal;
        journal.save(job);
        journal.flush();
    }
    JobJournal next;
    std::vector<std::string> interrupted;
    const auto jobs = next.recover(&interrupted);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(interrupted, std::vector<std::string>{jobs[0].id});
    EXPECT_EQ(jobs[0].status, JobStatus::Interrupted);
    EXPECT_EQ(jobs[0].files[0].state, FileState::Converted);
    EXPECT_EQ(jobs[0].files[1].state, FileState::Interrupted);
    EXPECT_EQ(jobs[0].files[3].state, FileState::Pending);
    EXPECT_EQ(test::filesIn(m_out), (std::vector<std::string>{".e.part.mp3", "a.mp3"}));
    EXPECT_EQ(test::readText(job.files[3].partFile), "someone else's");
    EXPECT_FALSE(test::exists(job.folder));
    // Written down as interrupted: the start after that finds nothing new.
    interrupted.clear();
    EXPECT_EQ(JobJournal{}.recover(&interrupted).front().status, JobStatus::Interrupted);
    EXPECT_TRUE(interrupted.empty());
}

// A join handed whole to a cluster runs on there when its Ondrel is gone:
// the next start follows it, with its joining job and its joined file, rather
// than calling it interrupted. A local join's step has nobody to take it on.
TEST_F(RecoveryTest, AJoinLeftOnAClusterIsFollowedAgainAndALocalJoinStepIsNot)
{
    const auto joinJob = [&](bool onCluster, const std::string& id) {
        Job job = jobWith({fileAt("/a.mov", m_out + "/a.vob", FileState::Converted),
                           fileAt("/b.mov", m_out + "/b.vob", FileState::Running)});
        job.id = id;
        job.request.joinStepOne = true;
        job.request.joinOutputFolder = "/shared/out";
        job.request.joinSameFolder = true;
        job.request.cluster.slurm = onCluster;
        job.batchJob = "101";
        job.joinBatchJob = "102";
        PlannedFile joined;
        joined.joinedFile = true;
        joined.item = {m_out + "/JoinedVideo.vob", -1, false};
        job.files.push_back(joined);
        return job;
    };
    {
        JobJournal journal;
        journal.save(joinJob(true, "20250131-140509-aaaa"));
        journal.save(joinJob(false, "20250131-140509-bbbb"));
        journal.flush();
    }
    JobJournal next;
    next.recover();
    const auto followed = next.followable();
    ASSERT_EQ(followed.size(), 1u);
    const Job& job = followed.front();
    EXPECT_EQ(job.id, "20250131-140509-aaaa");
    EXPECT_EQ(job.status, JobStatus::Running);
    EXPECT_EQ(job.joinBatchJob, "102");
    EXPECT_EQ(job.request.joinOutputFolder, "/shared/out");
    EXPECT_TRUE(job.request.joinSameFolder);
    ASSERT_EQ(job.files.size(), 3u);
    EXPECT_FALSE(job.files[1].joinedFile);
    EXPECT_TRUE(job.files[2].joinedFile);
    EXPECT_EQ(next.find("20250131-140509-bbbb")->status, JobStatus::Interrupted);
}

TEST_F(RecoveryTest, JobAnotherOndrelStillRunsIsLeftAlone)
{
    const PartFile output = makePartFile(m_out + "/.c.part.mp3", "");
    auto running = fileAt("/c.wav", m_out + "/c.mp3", FileState::Running);
    running.partFile = output.path;
    running.reserved = output.identity;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t other = fork();
    if (other == 0) {
        JobJournal journal;
        journal.claim("20250131-140509-3fa2");
        journal.save(jobWith({running}));
        journal.flush();
        [[maybe_unused]] const auto n = write(ready[1], "x", 1);
        pause();
        _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    JobJournal mine;
    const auto jobs = mine.recover();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].status, JobStatus::Running);
    EXPECT_TRUE(mine.isHeldElsewhere(jobs[0].id));
    EXPECT_TRUE(test::exists(output.path));
    kill(other, SIGKILL);
    waitpid(other, nullptr, 0);
    // Its Ondrel is gone now.
    EXPECT_EQ(mine.recover().front().status, JobStatus::Interrupted);
    EXPECT_FALSE(test::exists(output.path));
}

TEST_F(RecoveryTest, ClearingForgetsFinishedJobsButNotInterruptedOnes)
{
    JobJournal journal;
    Job done = jobWith({fileAt("/a.wav", "/a.mp3", FileState::Converted)});
    done.status = JobStatus::Converted;
    Job cut = jobWith({fileAt("/b.wav", "/b.mp3", FileState::Interrupted)});
    cut.id = "20250131-140510-0001";
    cut.status = JobStatus::Interrupted;
    journal.save(done);
    journal.save(cut);
    journal.flush();
    EXPECT_EQ(journal.clearFinished(), 1);
    const auto left = journal.load();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].id, cut.id);
}

} // namespace
} // namespace ondrel
