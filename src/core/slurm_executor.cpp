/*
 * Submits a planned job to Slurm as an array with one task per file, then polls until the files
 * have ended or the caller leaves. The plan and the script go into the job folder before sbatch
 * runs, and the ids it returns are what squeue and scancel are given later. The polling loop
 * merges two sources: the status and outcome files in the job folder, and squeue's listing, which
 * settles tasks that left no outcome. A task's array index is its file's index in the job, which
 * ties the two together. A joined file goes into a second array that depends on the first.
 */
#include "core/slurm_executor.h"

#include "core/cluster_job_files.h"
#include "core/part_file.h"
#include "external/app_paths.h"
#include "process/command_template.h"
#include "process/progress.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace ondrel {
namespace {

using Clock = std::chrono::steady_clock;

// Slurm's own commands answer within its message timeout; one that does not
// is asked again at the next poll.
constexpr std::chrono::milliseconds kSlurmQueryLimit{20000};
// squeue may not list a task submitted a moment ago, nor one purged after it
// ended; this many polls without it and no outcome, and it is gone.
constexpr int kPollsUntilLost = 6;

// Each word goes through shellWord before it is joined, so callers add redirections such as 2>&1
// to the finished line and not as words.
std::string commandOf(const std::vector<std::string>& words)
{
    std::string line;
    for (const auto& word : words) {
        if (!line.empty()) line += ' ';
        line += shellWord(word);
    }
    return line;
}

// sbatch reads "%" in its file names as a pattern; the folder's own are kept.
std::string withoutPatterns(const std::string& path)
{
    std::string out;
    for (char c : path) {
        // A folder named "a%b" is passed as "a%%b", which sbatch turns back into a single percent
        // sign.
        if (c == '%') out += '%';
        out += c;
    }
    return out;
}

// Indices 0, 2 and 5 give "0,2,5". Slurm hands each task its number as SLURM_ARRAY_TASK_ID, so the
// task number is the file's index in job.files.
std::string arrayList(const std::vector<std::size_t>& indices)
{
    std::string list;
    for (std::size_t index : indices)
        list += (list.empty() ? "" : ",") + std::to_string(index);
    return list;
}

// Blank lines do not count. With five lines and a count of 3, from is 2 and the last three are
// kept; a file that cannot be opened gives an empty text.
std::string lastLines(const std::string& path, std::size_t count)
{
    std::ifstream in{path};
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    const std::size_t from = lines.size() > count ? lines.size() - count : 0;
    std::string text;
    for (std::size_t i = from; i < lines.size(); ++i)
        text += (text.empty() ? "" : "\n") + lines[i];
    return text;
}

bool writeScript(const Job& job, const std::string& nodeProgram)
{
    // The exec puts the node program in the shell's place, so its exit status becomes the task's,
    // and that status decides whether an afterok dependency is met. The task id stays a shell
    // variable because one script serves the whole array.
    const std::string script = fmt::format("#!/bin/sh\n"
                                           "# One file of Ondrel's job {} on this node: its plan is in this folder.\n"
                                           "exec {} --execute-planned-file {} \"$SLURM_ARRAY_TASK_ID\"\n",
                                           job.id, shellWord(nodeProgram), shellWord(job.folder));
    const std::string path = cluster_files::scriptPath(job.folder);
    // O_EXCL makes an existing file at this path an error, so a job folder takes its script once.
    // The mode gives access to the owner alone.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700);
    if (fd < 0) return false;
    // A short write, as on a full disk, counts as failure, and the job is then not submitted.
    const bool ok = write(fd, script.data(), script.size()) == static_cast<ssize_t>(script.size());
    close(fd);
    return ok;
}

// Why the job could not be submitted, or its Slurm job id.
struct Submission {
    std::string batchJob;
    std::string failure;
};

// Both files must be in place before sbatch is called, since a task may start at once.
bool writeJobFiles(const Job& job, const std::string& nodeProgram)
{
    return cluster_files::writePlan(job) && writeScript(job, nodeProgram);
}

// The array's tasks run the files at these indices; with afterOk, only once
// every task of that job has ended converted.
Submission submit(const Job& job, const std::vector<std::size_t>& indices, const std::string& afterOk = {})
{
    const ClusterSettings& cluster = job.request.cluster;
    // With --parsable sbatch prints the bare job id that is parsed below. The %a in the output
    // name is the array index, so file 3 prints to slurm-3.out; it is added after the folder's own
    // percent signs are doubled. A cpusPerFile below 1 still asks for one.
    std::vector<std::string> words{"sbatch",
                                   "--parsable",
                                   "--job-name=ondrel-" + job.id,
                                   "--array=" + arrayList(indices),
                                   "--chdir=" + job.folder,
                                   "--output=" + withoutPatterns(job.folder) + "/slurm-%a.out",
                                   "--cpus-per-task=" + std::to_string(std::max(1, cluster.cpusPerFile))};
    if (!afterOk.empty()) words.push_back("--dependency=afterok:" + afterOk);
    if (!cluster.partition.empty()) words.push_back("--partition=" + cluster.partition);
    for (auto& word : sbatchWords(cluster.sbatchOptions))
        words.push_back(std::move(word));
    // The script has to be the last word: sbatch passes whatever follows it to the script as
    // arguments.
    words.push_back(cluster_files::scriptPath(job.folder));
    ShellOptions options;
    options.timeLimit = kSlurmQueryLimit;
    // Standard error is folded in so that sbatch's reason for a refusal can be shown to the user.
    const ShellResult result = ShellRunner::run(commandOf(words) + " 2>&1", options);
    std::string answer = result.output;
    // Trailing line ends must go first, or the search for the last line would find an empty one.
    while (!answer.empty() && (answer.back() == '\n' || answer.back() == ' '))
        answer.pop_back();
    if (!result.started) return {{}, "Ondrel could not run sbatch: is Slurm installed here?"};
    if (!result.succeeded()) {
        // 127 is the shell's status for a command it cannot find.
        if (result.exitStatus == 127) return {{}, "Ondrel could not run sbatch: is Slurm installed here?"};
        return {{}, "Slurm did not take the job: " + (answer.empty() ? "sbatch gave no reason." : answer)};
    }
    // "12345" or "12345;cluster", after any warnings sbatch printed.
    const auto lineStart = answer.find_last_of('\n');
    // An answer of a warning line followed by "12345;alpha" is cut to "12345;alpha" here and to
    // "12345" by the next step. Without a semicolon, find gives npos and substr keeps the whole
    // line.
    std::string id = answer.substr(lineStart == std::string::npos ? 0 : lineStart + 1);
    id = id.substr(0, id.find(';'));
    if (id.empty() || !std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isdigit(c); }))
        return {{}, "Slurm did not say which job it made: " + answer};
    return {id, {}};
}

// The second id is empty for a job without a join, so "12" and "" give "12" with no stray comma.
std::string jobList(const std::vector<std::string>& batchJobs)
{
    std::string list;
    for (const auto& batchJob : batchJobs)
        if (!batchJob.empty()) list += (list.empty() ? "" : ",") + batchJob;
    return list;
}

// The tasks of the arrays, whose indices are the job's files; nothing when squeue could not be asked.
std::optional<std::map<std::size_t, SlurmTask>> askSqueue(const std::vector<std::string>& batchJobs)
{
    ShellOptions options;
    options.timeLimit = kSlurmQueryLimit;
    // The -r option gives each array element a line of its own, and -t all includes tasks that
    // have already ended. The format prints index, state and reason, which parseSlurmTasks splits
    // at the bars.
    const ShellResult result = ShellRunner::run(
        commandOf({"squeue", "-h", "-r", "-t", "all", "-j", jobList(batchJobs), "-o", "%K|%T|%r"}) + " 2>&1",
        options);
    if (result.succeeded()) return parseSlurmTasks(result.output);
    // A job Slurm has forgotten is no longer listed at all.
    if (result.started && result.output.find("Invalid job id") != std::string::npos)
        return std::map<std::size_t, SlurmTask>{};
    // No answer differs from an empty listing: run leaves its unseen counts alone for this poll,
    // so a Slurm that cannot be reached does not make tasks look lost.
    return std::nullopt;
}

void cancel(const std::vector<std::string>& batchJobs)
{
    std::vector<std::string> words{"scancel"};
    for (const auto& batchJob : batchJobs)
        if (!batchJob.empty()) words.push_back(batchJob);
    // Without an id there is nothing to cancel, and scancel is not run. Its result is ignored
    // otherwise, because the polls that follow show what became of the tasks.
    if (words.size() == 1) return;
    ShellOptions options;
    options.timeLimit = kSlurmQueryLimit;
    ShellRunner::run(commandOf(words) + " >/dev/null 2>&1", options);
}

// One file handed over, as far as Ondrel has heard of it.
struct Followed {
    std::size_t index = 0;
    bool started = false;
    // How many passes the listener has been told of. passesEnded stays equal to passesStarted or
    // one behind it.
    std::size_t passesStarted = 0;
    std::size_t passesEnded = 0;
    // Polls in a row that squeue answered without listing the task; being listed sets it back to
    // 0.
    int pollsUnseen = 0;
    // Set when fileEnded is reported, after which the polls skip the file, so its end is told
    // once.
    bool ended = false;
    bool converted = false;
    bool planReported = false; // a joined file's plan, made on its node
};

// A join's parts that all ended with one of them not converted: the joined
// file's job waits for nothing then (afterok), or Slurm cancelled it already.
bool joinCannotRun(const std::vector<Followed>& files, const Job& job)
{
    bool anyNotConverted = false;
    for (const Followed& file : files) {
        if (job.files[file.index].joinedFile) continue;
        // One part still open puts off the verdict. With the parts converted, failed and running
        // the result is false; once the third has ended it is true, however that one ended.
        if (!file.ended) return false;
        anyNotConverted = anyNotConverted || !file.converted;
    }
    return anyNotConverted;
}

// Passes can begin and end between two polls, so the missed calls are made up in order. A file
// first seen inside pass 1 has started 2 and ended 1: the listener gets the start of pass 0, its
// end, then the start of pass 1. When the status later leaves that pass, ended becomes 2 and the
// end of pass 1 follows.
void reportPasses(Followed& file, const cluster_files::TaskStatus& status, BatchListener& listener)
{
    const std::size_t started = status.pass + 1;
    const std::size_t ended = status.inPass ? status.pass : status.pass + 1;
    while (file.passesStarted < started) {
        while (file.passesEnded < file.passesStarted)
            listener.passEnded(file.index, file.passesEnded++);
        listener.passStarting(file.index, file.passesStarted++);
    }
    while (file.passesEnded < ended)
        listener.passEnded(file.index, file.passesEnded++);
}

} // namespace

// A line "3|RUNNING|None" becomes entry 3 with state "RUNNING" and reason "None". Lines without
// two bars or with an index that is not a number are skipped, which also drops messages mixed in
// from standard error. Further bars stay in the reason, and a repeated index keeps its last line.
std::map<std::size_t, SlurmTask> parseSlurmTasks(const std::string& squeueOutput)
{
    std::map<std::size_t, SlurmTask> tasks;
    std::istringstream in{squeueOutput};
    for (std::string line; std::getline(in, line);) {
        const auto first = line.find('|');
        const auto second = first == std::string::npos ? first : line.find('|', first + 1);
        if (second == std::string::npos) continue;
        const std::string index = line.substr(0, first);
        if (index.empty() || !std::all_of(index.begin(), index.end(), [](unsigned char c) { return std::isdigit(c); }))
            continue;
        tasks[std::stoul(index)] = {line.substr(first + 1, second - first - 1), line.substr(second + 1)};
    }
    return tasks;
}

bool slurmTaskEnded(const SlurmTask& task)
{
    // These are the states a task can still leave, so a name missing here counts as ended. An
    // empty state does not.
    static const std::set<std::string> going{
        "PENDING",   "RUNNING",   "COMPLETING",  "CONFIGURING",  "SUSPENDED",     "REQUEUED", "RESIZING",
        "SIGNALING", "STAGE_OUT", "REQUEUE_FED", "REQUEUE_HOLD", "RESV_DEL_HOLD", "STOPPED"};
    return !task.state.empty() && !going.contains(task.state);
}

// The table is searched first, so a time limit is reported as such even when the user had also
// asked to cancel. After it come the user's cancel, a cancel from elsewhere on the cluster, a stop
// on the node, and last a plain failure.
EndedFile endedBySlurm(PlannedFile file, const SlurmTask& task, bool cancelAsked, bool stoppedOnNode,
                       const std::string& logTail)
{
    struct Ending {
        const char* state;
        FileEnd becomes;
        const char* words;
    };
    static constexpr Ending kEndings[] = {
        {"TIMEOUT", FileEnd::Failed, "Slurm ended the file at its time limit."},
        {"DEADLINE", FileEnd::Failed, "Slurm ended the file at its deadline."},
        {"OUT_OF_MEMORY", FileEnd::Failed, "Slurm ended the file: it ran out of memory."},
        {"NODE_FAIL", FileEnd::Interrupted, "The node converting the file failed."},
        {"BOOT_FAIL", FileEnd::Interrupted, "The node for the file could not be started."},
        {"PREEMPTED", FileEnd::Interrupted, "Slurm preempted the file for other work."},
    };
    FileEnd end = FileEnd::Failed;
    file.exitStatus = -1;
    const auto known = std::find_if(std::begin(kEndings), std::end(kEndings),
                                    [&](const Ending& ending) { return task.state == ending.state; });
    std::string words;
    if (known != std::end(kEndings)) {
        end = known->becomes;
        words = known->words;
    } else if (cancelAsked) {
        // The user asked for this end, so no words are added to explain it.
        end = FileEnd::Stopped;
    } else if (task.state == "CANCELLED") {
        end = FileEnd::Interrupted;
        words = "The file was cancelled on the cluster.";
    } else if (stoppedOnNode) {
        // The node stopped it, but Slurm no longer says why.
        end = FileEnd::Interrupted;
        words = "Slurm ended the file before it was converted.";
    } else {
        words = task.state.empty() ? "Slurm no longer knows of the file's task, and the task left no outcome."
                                   : "The file's task ended on the cluster without converting it.";
    }
    // The file may come from the node's own outcome; its earlier errors make way for Slurm's
    // account.
    file.engineErrors.clear();
    if (!words.empty()) file.engineErrors.push_back(words);
    if (!task.reason.empty() && task.reason != "None") file.engineErrors.push_back("Slurm's reason: " + task.reason);
    // The task's printed lines are added for failures alone, as stopped and interrupted files are
    // explained by what was done to them.
    if (end == FileEnd::Failed && !logTail.empty()) {
        std::istringstream lines{logTail};
        for (std::string line; std::getline(lines, line);)
            file.engineErrors.push_back(line);
    }
    return {end, std::move(file)};
}

// The text --mem=4G --comment="two words" gives two words, the second being --comment=two words
// without its quotes. A quote left open runs to the end of the text, and what it gathered is still
// kept.
std::vector<std::string> sbatchWords(const std::string& options)
{
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    char quote = 0;
    for (char c : options) {
        if (quote) {
            if (c == quote)
                quote = 0;
            else
                word += c;
        } else if (c == '\'' || c == '"') {
            quote = c;
            // Opening a quote already counts as a word, so a pair of quotes with nothing between
            // them yields an empty word.
            inWord = true;
        } else if (c == ' ' || c == '\t' || c == '\n') {
            if (inWord) words.push_back(std::move(word));
            // A moved-from string has unspecified content, so it is cleared before the next word
            // is gathered.
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(std::move(word));
    return words;
}

SlurmExecutor::SlurmExecutor(std::string nodeProgram) : m_nodeProgram(std::move(nodeProgram)) {}

// The job script names this path, so the program must be found under the same path on the nodes.
std::string SlurmExecutor::defaultNodeProgram()
{
    const std::filesystem::path self{AppPaths::executablePath()};
    return (self.parent_path() / "ondrel-cli").string();
}

std::optional<std::string> SlurmExecutor::refusal(const RunRequest& request) const
{
    if (auto outside = outsideSharedFolder(request)) return outside;
    return privateClusterFolderFault(clusterJobsFolder(request));
}

std::string SlurmExecutor::jobFolder(const RunRequest& request, const std::string& jobId) const
{
    return clusterJobsFolder(request) + "/job-" + jobId;
}

// Blocks until the followed files have ended or control.leave is set. An empty job.batchJob means
// the job still has to be submitted; otherwise the earlier submission is taken up again and
// followed, with nothing written or submitted anew.
void SlurmExecutor::run(const Job& job, BatchControl& control, BatchListener& listener)
{
    std::vector<Followed> files;
    for (std::size_t i = 0; i < job.files.size(); ++i) {
        const FileState state = job.files[i].state;
        // A job picked up again follows what was running or waiting on the cluster.
        if (state == FileState::Pending || (state == FileState::Running && !job.batchJob.empty()))
            files.push_back({.index = i});
    }
    if (files.empty()) return;
    // The positions matter: the parts' array comes first and the joined file's second, and the
    // join is later cancelled by that position.
    std::vector<std::string> batchJobs{job.batchJob, job.joinBatchJob};
    if (job.batchJob.empty()) {
        const auto failAll = [&](const std::string& failure) {
            for (const Followed& file : files)
                listener.fileEnded(file.index, failedWith(job.files[file.index], failure));
        };
        if (!writeJobFiles(job, m_nodeProgram)) {
            failAll("Ondrel could not write the job's files into " + job.folder + ".");
            return;
        }
        std::vector<std::size_t> parts;
        std::vector<std::size_t> joined;
        for (const Followed& file : files)
            (job.files[file.index].joinedFile ? joined : parts).push_back(file.index);
        // With parts 0, 1, 2 and joined file 3, the first array is "0,1,2" and the second is "3",
        // held back until the first has succeeded.
        Submission submission = submit(job, parts);
        // The joined file's task starts once every part's task has ended converted.
        Submission joining;
        if (submission.failure.empty() && !joined.empty()) {
            joining = submit(job, joined, submission.batchJob);
            if (!joining.failure.empty()) {
                // The parts are already queued at this point; they are withdrawn so that the
                // cluster does not convert them for a join that cannot follow.
                cancel({submission.batchJob});
                submission.failure = joining.failure;
            }
        }
        if (!submission.failure.empty()) {
            failAll(submission.failure);
            return;
        }
        batchJobs = {submission.batchJob, joining.batchJob};
        control.settleSubmission(submission.batchJob, joining.batchJob);
        listener.submitted(submission.batchJob, joining.batchJob);
    }

    bool cancelled = false;
    // Kept across polls, so a task squeue has dropped can still be judged by the last state and
    // reason it showed.
    std::map<std::size_t, SlurmTask> lastSeen;
    // Plans made on the node for joined files; for the rest of the loop they take the place of the
    // one in job.
    std::map<std::size_t, PlannedFile> plannedThere;
    for (;;) {
        // Leaving cancels nothing: the tasks go on at the cluster, and a later run with the batch
        // job on record can follow them.
        if (control.leave) return;
        // scancel is sent once, and polling continues so that the files' ends are still collected.
        if (control.cancel && !cancelled) {
            cancel(batchJobs);
            cancelled = true;
        }
        const auto tasks = askSqueue(batchJobs);
        bool open = false;
        for (Followed& file : files) {
            if (file.ended) continue;
            if (job.files[file.index].joinedFile && !file.planReported) {
                if (auto plan = cluster_files::readJoinedPlan(job.folder, file.index)) {
                    file.planReported = true;
                    plannedThere[file.index] = *plan;
                    listener.joinedFilePlanned(file.index, *plan);
                }
            }
            const auto there = plannedThere.find(file.index);
            const PlannedFile& planned = there != plannedThere.end() ? there->second : job.files[file.index];
            // The empty iterator is a placeholder for a failed query; listed tests tasks first, so
            // it is not compared or read.
            const auto task = tasks ? tasks->find(file.index) : std::map<std::size_t, SlurmTask>::const_iterator{};
            const bool listed = tasks && task != tasks->end();
            const bool neverSatisfied = listed && task->second.reason == "DependencyNeverSatisfied";
            if (planned.joinedFile && !file.started && !cancelled && (neverSatisfied || joinCannotRun(files, job))) {
                // Left pending by Slurm for ever (DependencyNeverSatisfied) unless it cancelled it itself.
                cancel({batchJobs[1]});
                file.ended = true;
                listener.fileEnded(file.index,
                                   failedWith(planned, "The parts were not all converted, so they were not joined."));
                continue;
            }
            if (listed) lastSeen[file.index] = task->second;
            if (tasks && !listed) ++file.pollsUnseen;
            if (listed) file.pollsUnseen = 0;

            const auto status = cluster_files::readStatus(job.folder, file.index);
            // Either sign is enough, since the status file and squeue may lag behind one another.
            // The start is reported before the passes, so the listener hears of the file first.
            if ((status || (listed && task->second.state == "RUNNING")) && !file.started) {
                file.started = true;
                listener.fileStarted(file.index);
            }
            if (status) reportPasses(file, *status, listener);
            // The node writes the log onto the shared storage; it is read here, never on the main thread.
            if (status && status->inPass)
                listener.progress(file.index, status->pass, readProgressLog(planned.workFolder + "/OD.log"));

            // Six misses span five waits of 500 ms, so a task is given up after roughly 2.5
            // seconds plus the time of the queries. The outcome is read before this result is
            // acted on, so a task listed as ended is still judged by what its node recorded.
            const bool taskOver = (listed && slurmTaskEnded(task->second)) || file.pollsUnseen >= kPollsUntilLost;
            if (auto outcome = cluster_files::readOutcome(job.folder, file.index)) {
                // A file its node stopped without being told to was ended by
                // Slurm, which says why once the task is over.
                if (outcome->end == FileEnd::Stopped && !cancelled) {
                    if (!taskOver) {
                        open = true;
                        continue;
                    }
                    *outcome = endedBySlurm(std::move(outcome->file), lastSeen[file.index], false, true, {});
                }
                file.ended = true;
                // joinCannotRun reads this to tell whether the parts allow the join; the ends
                // reported without it leave the flag false.
                file.converted = outcome->end == FileEnd::Converted;
                listener.fileEnded(file.index, *outcome);
                continue;
            }
            // After a cancel two misses suffice in place of six, as the task is expected to
            // vanish. If squeue had not listed it at any poll, lastSeen supplies an empty state
            // here, which endedBySlurm takes as a stop after a cancel and otherwise as a task
            // Slurm no longer knows.
            if (taskOver || (cancelled && file.pollsUnseen >= 2)) {
                // Nothing of Ondrel's ran to its end there: what the task left beside the output goes.
                sweepWorkFolder(planned.workFolder);
                file.ended = true;
                listener.fileEnded(file.index,
                                   endedBySlurm(planned, lastSeen[file.index], cancelled, false,
                                                lastLines(cluster_files::taskLogPath(job.folder, file.index), 3)));
                continue;
            }
            // One file that reaches this point is enough to keep the loop polling.
            open = true;
        }
        if (!open) return;
        const auto until = Clock::now() + m_interval;
        // Sleeping in slices of 50 ms lets a leave or a first cancel cut the wait short. Once the
        // cancel has been sent, its flag no longer ends the wait, or the loop would query squeue
        // without a pause.
        while (Clock::now() < until && !control.leave && (cancelled || !control.cancel))
            std::this_thread::sleep_for(std::chrono::milliseconds{50});
    }
}

} // namespace ondrel
