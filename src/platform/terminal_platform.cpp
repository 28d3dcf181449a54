/*
 * Runs callbacks on the thread that calls runUntil. postToMain queues work under m_mutex and wakes
 * the loop, while startTimer files a due time under the same lock. Each pass of runUntil collects
 * both with the lock held and calls them after releasing it, so a callback may itself post work or
 * start and stop timers.
 */
#include "platform/terminal_platform.h"

#include <cstdio>
#include <fmt/format.h>
#include <unistd.h>

namespace ondrel {

void TerminalPlatform::showAlert(const Alert& alert, std::function<void(int)> answered)
{
    // On a terminal the alert replaces the progress line it interrupts.
    if (isatty(STDERR_FILENO)) fmt::print(stderr, "\r\033[J");
    fmt::print(stderr, "{}\n{}\n", alert.title, alert.message);
    if (!alert.details.empty()) fmt::print(stderr, "{}", alert.details);
    std::fflush(stderr);
    if (answered) answered(0);
}

void TerminalPlatform::openUrl(const std::string& url)
{
    fmt::print(stderr, "See {}\n", url);
}

void TerminalPlatform::postToMain(std::function<void()> fn)
{
    {
        std::lock_guard lock{m_mutex};
        m_posted.push_back(std::move(fn));
    }
    m_wake.notify_one();
}

int TerminalPlatform::startTimer(double seconds, bool repeating, std::function<void()> fn)
{
    const auto interval = std::chrono::duration<double>(seconds);
    const auto due =
        std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(interval);
    std::lock_guard lock{m_mutex};
    const int id = m_nextTimer++;
    m_timers.emplace(id, Timer{due, interval, repeating, std::move(fn)});
    return id;
}

void TerminalPlatform::stopTimer(int timerId)
{
    std::lock_guard lock{m_mutex};
    m_timers.erase(timerId);
}

void TerminalPlatform::runUntil(const std::function<bool()>& done, const std::function<void()>& idle,
                                std::chrono::milliseconds pollInterval)
{
    while (!m_quit && !done()) {
        std::deque<std::function<void()>> work;
        std::vector<std::function<void()>> dueTimers;
        {
            std::unique_lock lock{m_mutex};
            // New timers do not end this wait, so a 10 ms timer may run only when the default 100
            // ms poll is over.
            m_wake.wait_for(lock, pollInterval, [this] { return !m_posted.empty(); });
            // Takes the whole queue at once; work posted from here on waits for the next pass,
            // after done() is asked again.
            work.swap(m_posted);
            const auto now = std::chrono::steady_clock::now();
            for (auto it = m_timers.begin(); it != m_timers.end();) {
                if (it->second.due > now) {
                    ++it;
                    continue;
                }
                // A copy, because the entry may be erased before the callback runs.
                dueTimers.push_back(it->second.fn);
                if (it->second.repeating) {
                    // Counted from now, not from the old due time, so missed turns are dropped: a
                    // 1 s timer held up for 3.5 s runs once, then again 1 s later.
                    it->second.due =
                        now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(it->second.interval);
                    ++it;
                } else {
                    it = m_timers.erase(it);
                }
            }
        }
        // A signal's Stop is heard between two pieces of work, not behind
        // every piece a long job has posted.
        for (auto& fn : work) {
            fn();
            if (idle) idle();
        }
        for (auto& fn : dueTimers)
            fn();
        if (idle) idle();
    }
}

} // namespace ondrel
