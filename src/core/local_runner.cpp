// A job whose files run here: each on a worker thread of its own through the
// executor, its events carried to the main thread.
#include "core/job_runner.h"

namespace ondrel {
namespace {

// What a file's worker needs of its job's request: all of it but the list of
// sources, which a large job would otherwise copy once a file.
RunRequest requestForFile(RunRequest& request)
{
    std::vector<RunItem> items = std::move(request.items);
    RunRequest forFile = request;
    request.items = std::move(items);
    return forFile;
}

// Carries one file's events from its worker to the main thread.
class FileRelay final : public FileExecutionListener {
  public:
    FileRelay(std::shared_ptr<WorkerMailbox> box, RunnerEvents& events, std::string id, std::size_t index,
              std::function<void(const std::string&)> commandFinished)
        : m_box(std::move(box)), m_events(events), m_id(std::move(id)), m_index(index),
          m_commandFinished(std::move(commandFinished))
    {
    }
    void commandsEnded() override
    {
        post([](RunnerEvents& events, const std::string& id, std::size_t index) { events.engineDone(id, index); });
    }
    void partFileMade(const std::string& path, const FileIdentity& identity) override
    {
        post([path, identity](RunnerEvents& events, const std::string& id, std::size_t index) {
            events.partFileMade(id, index, path, identity);
        });
    }
    void passStarting(std::size_t pass) override
    {
        post([pass](RunnerEvents& events, const std::string& id, std::size_t index) {
            events.passStarting(id, index, pass);
        });
    }
    void passEnded(std::size_t pass, int) override
    {
        post([pass](RunnerEvents& events, const std::string& id, std::size_t index) {
            events.passEnded(id, index, pass);
        });
    }
    void stalled(bool stalledNow) override
    {
        post([stalledNow](RunnerEvents& events, const std::string& id, std::size_t index) {
            events.stalled(id, index, stalledNow);
        });
    }
    void commandFinished(const std::string& workFolder) override
    {
        if (m_commandFinished) m_commandFinished(workFolder);
    }
    void progress(std::size_t pass, const ProgressReading& reading) override
    {
        post([pass, reading](RunnerEvents& events, const std::string& id, std::size_t index) {
            events.progressRead(id, index, pass, reading);
        });
    }
    void finished(EndedFile ended)
    {
        post([ended = std::move(ended)](RunnerEvents& events, const std::string& id, std::size_t index) mutable {
            events.fileFinished(id, index, std::move(ended));
        });
    }

  private:
    // The events reach the queue only while it is there; the runner itself may be gone.
    void post(std::function<void(RunnerEvents&, const std::string&, std::size_t)> work)
    {
        m_box->post([box = m_box, &events = m_events, id = m_id, index = m_index, work = std::move(work)] {
            if (box->isOpen()) work(events, id, index);
        });
    }

    std::shared_ptr<WorkerMailbox> m_box;
    RunnerEvents& m_events;
    std::string m_id;
    std::size_t m_index;
    std::function<void(const std::string&)> m_commandFinished;
};

} // namespace

LocalRunner::LocalRunner(std::shared_ptr<WorkerMailbox> box, RunnerEvents& events, std::shared_ptr<Executor> executor)
    : m_box(std::move(box)), m_events(events), m_executor(std::move(executor))
{
}

void LocalRunner::startFile(Job& job, std::size_t index, const LocalFileSettings& settings)
{
    // A dry run runs nothing: its file's events are posted from here, as a
    // worker would post them, without a thread to start and wake up for each
    // of thousands of files one after the other.
    if (job.request.dryRun) {
        FileRelay relay{m_box, m_events, job.id, index, {}};
        ChildControl control;
        relay.finished(executePlannedFile(job.kind, job.request, job.files[index], *m_executor, control, relay, {},
                                          nullptr));
        return;
    }
    auto control = std::make_shared<ChildControl>();
    // Stopped or held while the listener heard of the start.
    if (m_stopped) control->stop();
    if (m_paused) control->pause();
    m_controls[index] = control;
    std::function<void(const std::string&)> commandFinished;
    if (settings.commandFinished)
        commandFinished = [hook = settings.commandFinished, twoPass = job.files[index].twoPass](
                              const std::string& folder) { hook(folder, twoPass); };
    WorkerMailbox::spawn(m_box, [box = m_box, &events = m_events, id = job.id, index, kind = job.kind,
                                 request = requestForFile(job.request), file = job.files[index], control,
                                 executor = m_executor, stall = settings.stall, probe = settings.probe,
                                 commandFinished = std::move(commandFinished)] {
        FileRelay relay{box, events, id, index, commandFinished};
        relay.finished(executePlannedFile(kind, request, file, *executor, *control, relay, stall, probe.get()));
    });
}

void LocalRunner::stop()
{
    m_stopped = true;
    for (auto& [index, control] : m_controls)
        control->stop();
}

void LocalRunner::stopFile(std::size_t index)
{
    if (const auto running = m_controls.find(index); running != m_controls.end()) running->second->stop();
}

void LocalRunner::pause()
{
    m_paused = true;
    for (auto& [index, control] : m_controls)
        control->pause();
}

void LocalRunner::resume()
{
    m_paused = false;
    for (auto& [index, control] : m_controls)
        control->resume();
}

void LocalRunner::abandon(Job&)
{
    for (auto& [index, control] : m_controls)
        control->kill();
}

} // namespace ondrel
