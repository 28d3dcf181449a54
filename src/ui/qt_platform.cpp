/*
 * Carries out the application's requests to the desktop through Qt. Timers are kept in m_timers
 * under ids that count up from 1; stopTimer and the firing of a one-shot both take them out. The
 * change handler is optional, and without a quit handler the application itself is ended.
 */
#include "ui/qt_platform.h"

#include "ui/alert_presenter.h"
#include "ui/desktop_notifier.h"

#include <QApplication>
#include <QDesktopServices>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace ondrel::ui {

QtPlatform::QtPlatform(AlertPresenter& alerts, DesktopNotifier& notifier, QObject* parent)
    : QObject(parent), m_alerts(alerts), m_notifier(notifier)
{
}

QtPlatform::~QtPlatform()
{
    // A deleted child leaves its parent's list, so the QObject destructor does not delete it a
    // second time.
    for (auto& [id, timer] : m_timers)
        delete timer;
}

void QtPlatform::showAlert(const Alert& alert, std::function<void(int)> answered)
{
    m_alerts.present(alert, m_window, std::move(answered));
}

void QtPlatform::postToMain(std::function<void()> fn)
{
    // Queued onto this object, which lives on the main thread; work posted
    // after the window is gone is dropped with it.
    QMetaObject::invokeMethod(this, std::move(fn), Qt::QueuedConnection);
}

int QtPlatform::startTimer(double seconds, bool repeating, std::function<void()> fn)
{
    const int id = m_nextTimer++;
    auto* timer = new QTimer(this);
    timer->setSingleShot(!repeating);
    // 0.25 seconds give 250 ms; anything under a millisecond gives 0, which fires on the event
    // loop's next turn.
    timer->setInterval(static_cast<int>(seconds * 1000.0));
    connect(timer, &QTimer::timeout, this, [this, id, repeating, fn = std::move(fn)] {
        if (!repeating) {
            // The timer is forgotten before it runs, so the work may start a new one.
            if (auto it = m_timers.find(id); it != m_timers.end()) {
                // Deleted later, since the running lambda belongs to this timer's connection.
                it->second->deleteLater();
                m_timers.erase(it);
            }
        }
        fn();
    });
    m_timers.emplace(id, timer);
    timer->start();
    return id;
}

void QtPlatform::stopTimer(int timerId)
{
    // A repeating timer may be stopped from its own callback, hence deleteLater here too. An
    // unknown id, such as that of a one-shot already fired, is ignored.
    if (auto it = m_timers.find(timerId); it != m_timers.end()) {
        it->second->stop();
        it->second->deleteLater();
        m_timers.erase(it);
    }
}

void QtPlatform::requestAttention()
{
    // The guarded pointer is null once the window is destroyed. A duration of 0 lets the alert
    // last until the window is activated.
    if (m_window) QApplication::alert(m_window->window(), 0);
}

void QtPlatform::notify(const std::string& text, const std::string& folderToOpen)
{
    m_notifier.notify(QString::fromStdString(text), QString::fromStdString(folderToOpen));
}

Alert QtPlatform::cannotOpenAlert(const std::string& what)
{
    return {"Cannot open link...",
            "Your desktop has no program set to open " + what +
                ". Set a default web browser or file manager in your desktop's settings, or open it yourself.",
            {"OK"}};
}

void QtPlatform::openUrl(const std::string& url)
{
    if (!QDesktopServices::openUrl(QUrl{QString::fromStdString(url)})) m_alerts.present(cannotOpenAlert(url), m_window);
}

void QtPlatform::quit()
{
    if (m_onQuit)
        m_onQuit();
    else
        QApplication::quit();
}

void QtPlatform::windowChanged()
{
    if (m_onChange) m_onChange();
}

} // namespace ondrel::ui
