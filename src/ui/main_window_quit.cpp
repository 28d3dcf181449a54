// Quitting: the question while a conversion runs, closing the window, and
// the end asked for from outside.
#include "ui/main_window.h"

#include "ui/advanced_panel.h"
#include "ui/alert_presenter.h"
#include "ui/info_panel.h"
#include "ui/preview_panel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QTimer>
#include <chrono>

namespace ondrel::ui {

void MainWindow::requestQuit(std::function<void()> agreed)
{
    if (m_quitting) {
        agreed();
        return;
    }
    if (!m_delegate.pleaseWait()) {
        agreeToQuit();
        agreed();
        return;
    }
    // One question at a time: asked again meanwhile, the answer is already awaited.
    if (m_askingToQuit) return;
    m_askingToQuit = true;
    // Going on is the default and what Escape means: a quit needs its own button.
    constexpr int kKeepConverting = 0;
    m_services.alerts.present(
        {"Conversion in Progress!",
         "Are you sure you want to quit before your conversion is finished? It stops now, and the next time "
         "Ondrel starts it offers to finish the files not yet converted.",
         {"Keep Converting", "Quit"}},
        this, kKeepConverting, [window = QPointer{this}, agreed = std::move(agreed)](int answer) {
            if (!window) return;
            window->m_askingToQuit = false;
            // Quitting from outside took over meanwhile, or the answer was to go on.
            if (window->m_quitting || answer == kKeepConverting) return;
            // The run may have ended while the question was up.
            if (window->m_delegate.pleaseWait()) {
                window->m_delegate.leaveClusterJobs();
                // Kept as interrupted, as the message promises, not stopped for good.
                window->m_delegate.killConversion(true);
            }
            window->agreeToQuit();
            agreed();
        });
}

void MainWindow::agreeToQuit()
{
    m_quitting = true;
    willTerminate();
}

void MainWindow::closePanelsNow()
{
    // Qt ends its event loop only when every window agrees to close, and the
    // panels answer a close with a fade-out instead.
    m_advancedPanel->closeNow();
    m_infoPanel->closeNow();
}

void MainWindow::quitOndrel()
{
    requestQuit([this] {
        closePanelsNow();
        QApplication::quit();
    });
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Closing the main window quits; during a quit already agreed to it only closes.
    if (m_quitting) {
        event->accept();
        return;
    }
    if (!m_delegate.pleaseWait()) {
        agreeToQuit();
        event->accept();
        closePanelsNow();
        QApplication::quit();
        return;
    }
    // Asked first: the window stays until the answer, and a quit then closes
    // it, after this close has been refused.
    event->ignore();
    requestQuit([this] {
        QMetaObject::invokeMethod(
            this,
            [this] {
                close();
                closePanelsNow();
                QApplication::quit();
            },
            Qt::QueuedConnection);
    });
}

void MainWindow::stopFromOutside()
{
    // The session or the terminal is ending: the conversions stop as they
    // would for a Stop, and are kept to be offered again at the next start.
    m_delegate.killConversion(true);
    m_quitting = true;
    willTerminate();
    auto* waiting = new QTimer(this);
    const auto started = std::chrono::steady_clock::now();
    connect(waiting, &QTimer::timeout, this, [this, started] {
        if (m_delegate.isRunning() && std::chrono::steady_clock::now() - started < std::chrono::seconds{3}) return;
        closePanelsNow();
        QApplication::quit();
    });
    waiting->start(20);
}

} // namespace ondrel::ui
