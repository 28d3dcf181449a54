// The journal: jobs written down and read back exactly, and what the next
// start does with the jobs an Ondrel left running.
#include "core/job_journal.h"
#include "core/part_file.h"
#include "core/state_change.h"
#include "external/media_probe.h"
#include "process/made_files.h"
#include "support/test_support.h"

#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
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
    file.promise.container = "MPEG Audio";
    file.promise.needsAudio = true;
    file.promise.seconds = 10;
    file.promise.audioSeconds = 10;
    return file;
}

// What the probe says of each output, by its name; the rest it cannot read.
class ProbeTable final : public SummaryProbe {
  public:
    explicit ProbeTable(std::map<std::string, MediaSummary> rows) : m_rows(std::move(rows)) {}
    std::vector<MediaSummary> summaries(const std::vector<std::string>& paths) const override
    {
        std::vector<MediaSummary> found;
        for (const auto& path : paths) {
            const auto row = m_rows.find(fs::path{path}.filename().string());
            found.push_back(row == m_rows.end() ? MediaSummary{} : row->second);
        }
        return found;
    }

  private:
    std::map<std::string, MediaSummary> m_rows;
};

MediaSummary soundOf(long long milliseconds)
{
    MediaSummary summary;
    summary.answered = true;
    summary.container = "MPEG Audio";
    summary.audioCount = 1;
    summary.audioFormat = "MPEG Audio";
    summary.durationMs = milliseconds;
    return summary;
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
    job.files[0].reserved = {42, 4242, 3000000000U};
    job.files[0].engineErrors = {"Invalid data found \xfe"};
    job.request.simultaneous = 3;
    const auto back = jobFromDocument(jobDocument(job));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->id, job.id);
    EXPECT_EQ(back->status, JobStatus::Running);
    EXPECT_EQ(back->request.settings, job.request.settings);
    ASSERT_EQ(back->files.size(), 2u);
    EXPECT_EQ(back->files[0].item.path, odd);
    EXPECT_EQ(back->files[0].output, job.files[0].output);
    EXPECT_EQ(back->files[0].passes[0].commandLine, job.files[0].passes[0].commandLine);
    EXPECT_EQ(back->files[0].reserved, job.files[0].reserved);
    EXPECT_EQ(back->files[0].engineErrors, job.files[0].engineErrors);
    EXPECT_EQ(back->files[1].state, FileState::Converted);
    EXPECT_EQ(back->createdAt, job.createdAt);
    EXPECT_EQ(back->request.simultaneous, 3);

    // Written before a job kept how many files it converted at once.
    auto older = nlohmann::json::parse(jobDocument(job));
    older["request"].erase("simultaneous");
    const auto old = jobFromDocument(older.dump());
    ASSERT_TRUE(old);
    EXPECT_EQ(old->request.simultaneous, 0);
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

TEST(JobDocumentTest, TheStatusAloneIsReadAsTheWholeDocumentHasIt)
{
    // A name that looks like the document's last lines cannot stand for them.
    Job job = jobWith({fileAt("/a\n \"status\": \"stopped\",\n \"version\": 1\n}\n.wav", "/a.mp3", FileState::Pending)});
    for (const JobStatus status : {JobStatus::Waiting, JobStatus::Running, JobStatus::Converted, JobStatus::Failed,
                                   JobStatus::Stopped, JobStatus::Interrupted}) {
        job.status = status;
        const std::string written = jobDocument(job);
        EXPECT_EQ(jobStatusFromDocument(written), status) << written;
        // The same document written another way is read through.
        EXPECT_EQ(jobStatusFromDocument(nlohmann::json::parse(written).dump()), status);
    }
    EXPECT_FALSE(jobStatusFromDocument(""));
    EXPECT_FALSE(jobStatusFromDocument("{\"version\": 1, \"status\": \"someday\"}"));
    EXPECT_FALSE(jobStatusFromDocument("{\"version\": 7, \"status\": \"converted\"}"));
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
    job.request.tempDirectory = m_home.dir("private");
    job.folder = m_home.dir("private/job-" + job.id);
    test::writeText(m_out + "/a.mp3", "converted");
    for (std::size_t i = 0; i < job.files.size(); ++i) {
        job.files[i].workFolder = m_home.dir("private/job-" + job.id + "/" + std::to_string(i + 1));
        job.files[i].listIndex = static_cast<int>(i);
        job.files[i].partFile = partFileFor(job.files[i].output);
    }
    const PartFile journaled = makePartFile(job.files[1].partFile, recordsOf(job.request, job.files[1]).partFile);
    test::writeText(journaled.path, "half written");
    job.files[1].reserved = journaled.identity;
    const PartFile recordedOnly = makePartFile(job.files[2].partFile, recordsOf(job.request, job.files[2]).partFile);
    test::writeText(recordedOnly.path, "half written");
    test::writeText(job.files[3].partFile, "someone else's");
    {
        JobJournal journal;
        journal.save(job);
        journal.flush();
    }
    JobJournal next;
    std::vector<std::string> interrupted;
    const ProbeTable probe{{}};
    const auto jobs = next.recover(&interrupted, &probe);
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
    EXPECT_EQ(JobJournal{}.recover(&interrupted, &probe).front().status, JobStatus::Interrupted);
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
    const PartFile output = makePartFile(m_out + "/c.mp3", "");
    auto running = fileAt("/c.wav", output.path, FileState::Running);
    running.reserved = output.identity;
    // A second file whose part-file only its record beside the journal names yet.
    auto starting = fileAt("/d.wav", m_out + "/d.mp3", FileState::Running);
    starting.workFolder = m_home.dir("private/job-20250131-140509-3fa2/2");
    RunRequest recorded;
    recorded.recordFolder = JobJournal{}.folder();
    const PartFile started = makePartFile(partFileFor(starting.output), recordsOf(recorded, starting).partFile);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t other = fork();
    if (other == 0) {
        JobJournal journal;
        journal.claim("20250131-140509-3fa2");
        journal.save(jobWith({running, starting}));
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
    EXPECT_TRUE(test::exists(started.path));
    kill(other, SIGKILL);
    waitpid(other, nullptr, 0);
    // Its Ondrel is gone now.
    EXPECT_EQ(mine.recover().front().status, JobStatus::Interrupted);
    EXPECT_FALSE(test::exists(output.path));
    EXPECT_FALSE(test::exists(started.path));
    EXPECT_FALSE(test::exists(recordsOf(recorded, starting).partFile));
}

// What the files of a job were making beside their outputs is written down
// beside the journal before it appears, so the next start finds it even when
// a reboot emptied the temporary folder and the journal never heard of it:
// a part-file and a DVD folder being authored go, and only while they are
// still what was made there.
TEST_F(RecoveryTest, RecordsBesideTheJournalOutliveTheTemporaryFolder)
{
    const std::string journalFolder = JobJournal{}.folder();
    RunRequest request;
    request.recordFolder = journalFolder;
    const std::string temp = m_home.dir("private");
    const auto fileNumber = [&](int n) {
        PlannedFile file;
        file.workFolder = m_home.dir("private/job-20250131-140509-3fa2/" + std::to_string(n));
        return recordsOf(request, file);
    };
    const PartFile part = makePartFile(m_out + "/.a.part.mp4", fileNumber(1).partFile);
    test::writeText(part.path, "half written");

    const std::string authoring = m_out + "/.DVD-aaaaaa";
    fs::create_directories(authoring + "/DVD/VIDEO_TS");
    test::writeText(authoring + "/DVD/VIDEO_TS/VTS_01_1.VOB", "half authored");
    ASSERT_TRUE(writeMadeRecord(fileNumber(2).dvdFolder, authoring, *identityAt(authoring)));

    // Moved away and a link to someone's folder put at its name.
    const std::string precious = m_home.dir("precious");
    test::writeText(precious + "/keep", "keep");
    const std::string swapped = m_out + "/.DVD-bbbbbb";
    fs::create_directories(swapped + "/DVD");
    test::writeText(swapped + "/DVD/x", "x");
    ASSERT_TRUE(writeMadeRecord(fileNumber(3).dvdFolder, swapped, *identityAt(swapped)));
    fs::rename(swapped, m_home.path() + "/moved");
    fs::create_directory_symlink(precious, swapped);

    const std::string unrecorded = m_out + "/.DVD-cccccc";
    fs::create_directories(unrecorded);
    test::writeText(unrecorded + "/mine", "mine");

    fs::remove_all(temp);
    JobJournal{}.recover();
    EXPECT_EQ(test::filesIn(m_out), (std::vector<std::string>{".DVD-bbbbbb", ".DVD-cccccc"}));
    EXPECT_EQ(test::readText(precious + "/keep"), "keep");
    EXPECT_EQ(test::readText(m_home.path() + "/moved/DVD/x"), "x");
    EXPECT_EQ(test::readText(unrecorded + "/mine"), "mine");
    EXPECT_TRUE(test::filesIn(journalFolder).empty());
}

// A job let go stays held until what was handed over for it is down, and
// one claimed again meanwhile (resumed at once) is not let go by the
// release before.
TEST_F(RecoveryTest, AReleasedJobGoesOnceWrittenAndAClaimMeanwhileKeepsIt)
{
    Job job = jobWith({fileAt("/a.wav", "/out/a.mp3", FileState::Converted)});
    const std::string lock = JobJournal::defaultFolder() + "/" + job.id + ".lock";
    JobJournal journal;
    ASSERT_TRUE(journal.claim(job.id));
    journal.begin(job);
    changeJob(job, JobStatus::Converted);
    journal.save(job);
    journal.release(job.id);
    EXPECT_FALSE(journal.isHeldElsewhere(job.id));
    journal.flush();
    EXPECT_FALSE(test::exists(lock));
    EXPECT_EQ(JobJournal{}.find(job.id)->status, JobStatus::Converted);

    ASSERT_TRUE(journal.claim(job.id));
    journal.release(job.id);
    ASSERT_TRUE(journal.claim(job.id));
    journal.flush();
    EXPECT_TRUE(test::exists(lock));
    EXPECT_TRUE(JobJournal{}.isHeldElsewhere(job.id));
    EXPECT_FALSE(journal.claim(job.id)); // held, and not let go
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
    // A start looks only at the jobs that may go on; the queue lists them all.
    const auto recovered = journal.recover();
    ASSERT_EQ(recovered.size(), 1u);
    EXPECT_EQ(recovered[0].id, cut.id);
    EXPECT_EQ(journal.load().size(), 2u);
    EXPECT_EQ(journal.clearFinished(), 1);
    const auto left = journal.load();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].id, cut.id);
}

// A running job is a record of changes: its start, then a line a change. The
// next start reads the state the last whole line left, whatever an Ondrel
// killed mid-write cut short, and an ended job becomes one document again.
TEST(JobRecordTest, ChangesReplayInOrderATornLineIsDroppedAndTheEndIsOneDocument)
{
    TempHome home{false};
    Job job = jobWith({fileAt("/a.wav", "/out/a.mp3", FileState::Pending)});
    job.planned = false;
    job.status = JobStatus::Waiting;
    std::string record = jobRecordStart(job);
    PlannedFile second = fileAt("/b.wav", "/out/b.mp3", FileState::Pending);
    record += fileRecordLine(1, second);
    job.files.push_back(second);
    changeFile(job, 0, FileState::Running);
    record += fileStateLine(0, job.files[0]);
    changeJob(job, JobStatus::Running);
    job.planned = true;
    record += jobStateLine(job);
    job.files[0].engineErrors = {"no space"};
    changeFile(job, 0, FileState::Failed);
    record += fileRecordLine(0, job.files[0]);
    const std::string whole = record;
    record += fileStateLine(1, job.files[1]).substr(0, 9);

    const auto back = jobFromRecord(record);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->status, JobStatus::Running);
    EXPECT_TRUE(back->planned);
    ASSERT_EQ(back->files.size(), 2u);
    EXPECT_EQ(back->files[0].state, FileState::Failed);
    EXPECT_EQ(back->files[0].engineErrors, std::vector<std::string>{"no space"});
    EXPECT_EQ(back->files[0].changedAt, job.files[0].changedAt);
    EXPECT_EQ(back->files[1].output, "/out/b.mp3");
    EXPECT_EQ(jobDocument(*back), jobDocument(*jobFromRecord(whole)));
    // A change to a file the record never had is no change of this job.
    EXPECT_EQ(jobFromRecord(jobRecordStart(job) + fileStateLine(7, second))->files.size(), 2u);

    // Through the journal: begun, appended, then ended as one document.
    const std::string folder = JobJournal::defaultFolder();
    {
        JobJournal journal;
        journal.begin(jobWith({fileAt("/a.wav", "/out/a.mp3", FileState::Pending)}));
        Job running = jobWith({fileAt("/a.wav", "/out/a.mp3", FileState::Running)});
        journal.append(running.id, fileStateOf(0, running.files[0]));
        journal.flush();
        EXPECT_TRUE(fs::exists(folder + "/" + running.id + ".journal"));
        EXPECT_EQ(journal.find(running.id)->files[0].state, FileState::Running);
        changeJob(running, JobStatus::Converted);
        journal.save(running);
        journal.flush();
        EXPECT_FALSE(fs::exists(folder + "/" + running.id + ".journal"));
        EXPECT_EQ(journal.find(running.id)->status, JobStatus::Converted);
    }
    // The document an earlier Ondrel wrote, without stamps, still reads.
    std::string older = jobDocument(jobWith({fileAt("/c.wav", "/out/c.mp3", FileState::Interrupted)}));
    for (std::size_t at; (at = older.find("\"at\"")) != std::string::npos;)
        older.erase(at, older.find('\n', at) - at + 1);
    Job olderJob = *jobFromDocument(older);
    olderJob.id = "20240101-000000-0001";
    test::writeText(folder + "/" + olderJob.id + ".json", jobDocument(olderJob));
    chmod((folder + "/" + olderJob.id + ".json").c_str(), 0600);
    EXPECT_EQ(JobJournal{}.find(olderJob.id)->files[0].state, FileState::Interrupted);
}

// The journal names commands to run: what others could have written is not
// read, and the next start says so.
TEST(JobRecordTest, AJournalOthersCouldChangeIsIgnoredWithAWarning)
{
    if (geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
    TempHome home{false};
    const std::string folder = JobJournal::defaultFolder();
    const Job job = jobWith({fileAt("/a.wav", "/out/a.mp3", FileState::Interrupted)});
    const std::string elsewhere = home.dir("elsewhere") + "/planted";
    struct Case {
        const char* name;
        std::function<void(const std::string& path, const std::string& text)> make;
        const char* warning;
    };
    const std::vector<Case> cases{
        {"open to everyone",
         [](const std::string& path, const std::string& text) {
             test::writeText(path, text);
             chmod(path.c_str(), 0666);
         },
         "others may change it"},
        {"someone else's",
         [](const std::string& path, const std::string& text) {
             test::writeText(path, text);
             chmod(path.c_str(), 0600);
             ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
         },
         "belongs to someone else"},
        {"a link",
         [&](const std::string& path, const std::string& text) {
             test::writeText(elsewhere, text);
             chmod(elsewhere.c_str(), 0600);
             fs::create_symlink(elsewhere, path);
         },
         "it is a link"},
    };
    {
        JobJournal made;
    }
    for (const Case& c : cases) {
        for (const std::string extension : {".json", ".journal"}) {
            const std::string path = folder + "/" + job.id + extension;
            c.make(path, extension == ".json" ? jobDocument(job) : jobRecordStart(job));
            JobJournal journal;
            const ProbeTable probe{{}};
            EXPECT_TRUE(journal.recover(nullptr, &probe).empty()) << c.name << extension;
            EXPECT_FALSE(journal.find(job.id)) << c.name << extension;
            const auto warnings = journal.takeWarnings();
            ASSERT_EQ(warnings.size(), 1u) << c.name << extension;
            EXPECT_NE(warnings[0].find(c.warning), std::string::npos) << warnings[0];
            EXPECT_NE(warnings[0].find(path), std::string::npos) << warnings[0];
            fs::remove(path);
        }
    }
}

TEST(JobRecordTest, AJobsFolderThatIsALinkIsNeitherUsedNorChanged)
{
    TempHome home{false};
    const std::string target = home.dir("someone-elses");
    chmod(target.c_str(), 0755);
    test::writeText(target + "/" + std::string{"20250131-140509-3fa2.json"},
                    jobDocument(jobWith({fileAt("/a.wav", "/out/a.mp3", FileState::Interrupted)})));
    const std::string folder = JobJournal::defaultFolder();
    fs::create_directories(fs::path{folder}.parent_path());
    fs::create_symlink(target, folder);

    JobJournal journal;
    EXPECT_NE(journal.fault().find("link"), std::string::npos) << journal.fault();
    EXPECT_NE(journal.fault().find(folder), std::string::npos) << journal.fault();
    EXPECT_TRUE(journal.load().empty());
    EXPECT_FALSE(journal.claim("20250131-140509-3fa2"));
    EXPECT_EQ(journal.takeWarnings().size(), 1u);
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms::owner_all | fs::perms::group_read |
                                                                     fs::perms::group_exec | fs::perms::others_read |
                                                                     fs::perms::others_exec);
}

// What a job left at its names is judged by the files themselves: the
// journal may be behind what the job did (its writes failed, or it was
// killed before the last change went down).
TEST(JobRecordTest, RecoveryKeepsWhatPassesItsCheckAndRemovesOnlyItsOwnFilesThatFail)
{
    TempHome home{false};
    const std::string out = home.dir("out");
    struct Case {
        const char* name;
        FileState journaled;
        long long probedMs; // 0: the probe reads nothing there; -1: it reads no length
        bool someoneElses;
        FileState becomes;
        bool stays;
    };
    const std::vector<Case> cases{
        {"good.mp3", FileState::Pending, 10000, false, FileState::Converted, true},
        {"good-running.mp3", FileState::Running, 10000, false, FileState::Converted, true},
        {"short.mp3", FileState::Running, 4000, false, FileState::Interrupted, false},
        {"unreadable.mp3", FileState::Interrupted, 0, false, FileState::Interrupted, false},
        {"no-length.mp3", FileState::Running, -1, false, FileState::Interrupted, false},
        {"theirs.mp3", FileState::Pending, 0, true, FileState::Pending, true},
        {"empty.mp3", FileState::Pending, 0, false, FileState::Pending, false},
        {"stopped.mp3", FileState::Stopped, 0, false, FileState::Stopped, true},
    };
    std::vector<PlannedFile> files;
    std::map<std::string, MediaSummary> probed;
    for (const Case& c : cases) {
        const PartFile held = makePartFile(out + "/" + c.name, "");
        PlannedFile file = fileAt("/src.wav", held.path, c.journaled);
        file.reserved = held.identity;
        if (c.someoneElses) {
            fs::remove(held.path);
            test::writeText(held.path, "theirs");
        } else if (std::string{c.name} != "empty.mp3") {
            test::writeText(held.path, "sound");
        }
        if (c.probedMs != 0) probed[c.name] = soundOf(std::max(0LL, c.probedMs));
        files.push_back(file);
    }
    {
        JobJournal journal;
        journal.begin(jobWith(files));
        journal.flush();
    }
    JobJournal next;
    const ProbeTable probe{probed};
    const auto jobs = next.recover(nullptr, &probe);
    ASSERT_EQ(jobs.size(), 1u);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(jobs[0].files[i].state, cases[i].becomes) << cases[i].name;
        EXPECT_EQ(test::exists(out + "/" + cases[i].name), cases[i].stays) << cases[i].name;
    }
    // What it found is what the journal says from now on.
    EXPECT_EQ(next.find(jobs[0].id)->files[0].state, FileState::Converted);
}

// The journal's folder on a full disk: the write that fails is reported at
// once, naming the folder and the cause, and nothing more of that job is
// written; the next start still finds what went down before.
TEST(JobRecordTest, AFailedWriteIsToldOnceWithTheFolderAndTheCause)
{
    TempHome home{false};
    const std::string state = home.dir("state");
    const test::MountedTmpfs disk{state, "64k"};
    if (!disk.mounted()) GTEST_SKIP() << "a small file system of its own needs the right to mount one";
    const std::string folder = state + "/jobs";
    std::mutex mutex;
    std::vector<std::string> told;
    {
        JobJournal journal{folder};
        journal.setFailureHandler([&](const std::string& id, const std::string& message) {
            const std::lock_guard lock{mutex};
            told.push_back(id + ": " + message);
        });
        Job job = jobWith({fileAt("/a.wav", "/out/a.mp3", FileState::Pending)});
        journal.begin(job);
        journal.flush();
        test::writeText(state + "/filler", std::string(128 * 1024, 'x'));
        for (int i = 0; i < 200; ++i) {
            changeFile(job, 0, i % 2 ? FileState::Running : FileState::Pending);
            journal.append(job.id, FileChange{0, job.files[0]});
            journal.flush();
        }
        ASSERT_EQ(told.size(), 1u);
        EXPECT_NE(told[0].find(job.id + ": "), std::string::npos) << told[0];
        EXPECT_NE(told[0].find(folder), std::string::npos) << told[0];
        EXPECT_NE(told[0].find("No space left on device"), std::string::npos) << told[0];
        EXPECT_TRUE(journal.find(job.id));
    }
}

} // namespace
} // namespace ondrel
