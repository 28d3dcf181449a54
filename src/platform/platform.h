// What the application logic needs from a desktop, as small interfaces. The
// window implements them with Qt; the terminal front-end with its own loop.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace ondrel {

struct Alert {
    std::string title;
    std::string message;
    std::vector<std::string> buttons{"OK"}; // the first is the default
    std::string details{};                  // the engine's own words, when there are any
};

class Platform {
  public:
    virtual ~Platform() = default;

    // Shows a modal alert on the main thread and returns at once: no event
    // loop runs under the caller. answered gets the index of the button
    // pressed, later, from the main loop (or at once where nobody is asked);
    // it never comes when the alert goes unanswered with its window.
    virtual void showAlert(const Alert& alert, std::function<void(int)> answered = {}) = 0;
    // Runs fn on the main thread, from any thread.
    virtual void postToMain(std::function<void()> fn) = 0;
    virtual int startTimer(double seconds, bool repeating, std::function<void()> fn) = 0;
    virtual void stopTimer(int timerId) = 0;

    virtual void requestAttention() = 0;
    // The "All files finished!" notification; its default action opens the folder.
    virtual void notify(const std::string& text, const std::string& folderToOpen) = 0;
    virtual void openUrl(const std::string& url) = 0;
    virtual void quit() = 0;
    // The window model (status, badge, Convert/Stop, rows) changed.
    virtual void windowChanged() = 0;
};

// User defaults: the preferences, remembered settings and folders.
class Defaults {
  public:
    virtual ~Defaults() = default;
    virtual bool contains(const std::string& key) const = 0;
    virtual std::string string(const std::string& key, const std::string& fallback = {}) const = 0;
    virtual bool boolean(const std::string& key, bool fallback = false) const = 0;
    virtual void setString(const std::string& key, const std::string& value) = 0;
    virtual void setBoolean(const std::string& key, bool value) = 0;
    virtual void remove(const std::string& key) = 0;
    virtual void sync() {}
};

} // namespace ondrel
