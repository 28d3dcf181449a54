/*
 * Carries stop signals from the signal handler into the event loop. The handler sends the signal's
 * number as one byte through a socket pair, and a notifier at the other end reads it and emits
 * received, where ordinary Qt calls are allowed. The pair is global because a handler gets no
 * object pointer, so only one instance may exist at a time.
 */
#include "ui/stop_signals.h"

#include "app/processes.h"

#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace ondrel::ui {
namespace {

int g_pair[2] = {-1, -1};

void onStopSignal(int sig)
{
    // A query the main thread waits for ends now, so the window hears at once.
    ShellRunner::killQueries();
    const char number = static_cast<char>(sig);
    // Must not block or raise SIGPIPE inside the handler; a byte that cannot be sent is dropped.
    [[maybe_unused]] const ssize_t ignored = send(g_pair[0], &number, 1, MSG_DONTWAIT | MSG_NOSIGNAL);
}

} // namespace

StopSignals::StopSignals(QObject* parent) : QObject(parent)
{
    // Without the pair no handler is installed, and the signals keep their previous effect.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pair) != 0) return;
    m_notifier = new QSocketNotifier(g_pair[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        char number = 0;
        if (read(g_pair[1], &number, 1) == 1) emit received(number);
    });
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGHUP, SIGINT})
        sigaction(sig, &action, nullptr);
}

StopSignals::~StopSignals()
{
    // Handlers go first, so none can run with a closed descriptor.
    for (int sig : {SIGTERM, SIGHUP, SIGINT})
        std::signal(sig, SIG_DFL);
    for (int& fd : g_pair) {
        if (fd >= 0) close(fd);
        fd = -1;
    }
}

} // namespace ondrel::ui
