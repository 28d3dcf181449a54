// What the queue's worker threads share with it: work they post after the
// queue is gone is dropped, and the queue waits for them before it goes.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace ondrel {

class WorkerMailbox {
  public:
    using Poster = std::function<void(std::function<void()>)>;

    explicit WorkerMailbox(Poster post) : m_post(std::move(post)) {}

    void post(std::function<void()> fn)
    {
        const std::lock_guard lock{m_mutex};
        if (m_open) m_post(std::move(fn));
    }
    bool isOpen()
    {
        const std::lock_guard lock{m_mutex};
        return m_open;
    }
    void close()
    {
        const std::lock_guard lock{m_mutex};
        m_open = false;
    }

    static void spawn(const std::shared_ptr<WorkerMailbox>& box, std::function<void()> work)
    {
        {
            const std::lock_guard lock{box->m_mutex};
            ++box->m_workers;
        }
        std::thread([box, work = std::move(work)] {
            work();
            const std::lock_guard lock{box->m_mutex};
            --box->m_workers;
            box->m_idle.notify_all();
        }).detach();
    }

    // Only at the queue's end, after every child was killed.
    void waitForWorkers(std::chrono::milliseconds limit)
    {
        std::unique_lock lock{m_mutex};
        m_idle.wait_for(lock, limit, [this] { return m_workers == 0; });
    }

  private:
    Poster m_post;
    std::mutex m_mutex;
    std::condition_variable m_idle;
    int m_workers = 0;
    bool m_open = true;
};

} // namespace ondrel
