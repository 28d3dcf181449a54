// The desktop services the application logic asks for, on Qt's event loop:
// posted work and timers on the main thread, alerts, attention, notifications.
#pragma once

#include "platform/platform.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <map>

class QTimer;
class QWidget;

namespace ondrel::ui {

class AlertPresenter;
class DesktopNotifier;

class QtPlatform final : public QObject, public Platform {
    Q_OBJECT
  public:
    QtPlatform(AlertPresenter& alerts, DesktopNotifier& notifier, QObject* parent = nullptr);
    ~QtPlatform() override;

    void showAlert(const Alert& alert, std::function<void(int)> answered = {}) override;
    void postToMain(std::function<void()> fn) override;
    int startTimer(double seconds, bool repeating, std::function<void()> fn) override;
    void stopTimer(int timerId) override;
    void requestAttention() override;
    void notify(const std::string& text, const std::string& folderToOpen) override;
    // Says so in the window when the desktop has nothing to open the link with.
    void openUrl(const std::string& url) override;
    // The alert for a link or folder the desktop could not open.
    static Alert cannotOpenAlert(const std::string& what);
    void quit() override;
    void windowChanged() override;

    // The window alerts are shown over and whose attention is requested.
    void setWindow(QWidget* window) { m_window = window; }
    void setChangeHandler(std::function<void()> fn) { m_onChange = std::move(fn); }
    void setQuitHandler(std::function<void()> fn) { m_onQuit = std::move(fn); }
    AlertPresenter& alerts() { return m_alerts; }

  private:
    AlertPresenter& m_alerts;
    DesktopNotifier& m_notifier;
    QPointer<QWidget> m_window;
    std::map<int, QTimer*> m_timers;
    int m_nextTimer = 1;
    std::function<void()> m_onChange;
    std::function<void()> m_onQuit;
};

} // namespace ondrel::ui
