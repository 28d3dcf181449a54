// The terminal front-end's own event loop: posted work and timers on the main
// thread, alerts printed on standard error.
#pragma once

#include "platform/platform.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>

namespace ondrel {

class TerminalPlatform final : public Platform {
  public:
    // Prints the alert and answers with its first button at once: nobody is
    // asked on a terminal, so the caller goes on as though it had been.
    void showAlert(const Alert& alert, std::function<void(int)> answered = {}) override;
    void postToMain(std::function<void()> fn) override;
    int startTimer(double seconds, bool repeating, std::function<void()> fn) override;
    void stopTimer(int timerId) override;
    void requestAttention() override {}
    void notify(const std::string&, const std::string&) override {}
    void openUrl(const std::string& url) override;
    void quit() override { m_quit = true; }
    void windowChanged() override
    {
        if (m_onChange) m_onChange();
    }

    void setChangeHandler(std::function<void()> fn) { m_onChange = std::move(fn); }
    // Runs posted work and timers until done() holds or quit() was called;
    // idle() runs after each piece of posted work and at least every pollInterval.
    void runUntil(const std::function<bool()>& done, const std::function<void()>& idle,
                  std::chrono::milliseconds pollInterval = std::chrono::milliseconds{100});

  private:
    struct Timer {
        std::chrono::steady_clock::time_point due;
        std::chrono::duration<double> interval;
        bool repeating;
        std::function<void()> fn;
    };

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_posted;
    std::map<int, Timer> m_timers;
    int m_nextTimer = 1;
    bool m_quit = false;
    std::function<void()> m_onChange;
};

} // namespace ondrel
