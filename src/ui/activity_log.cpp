/*
 * Shows the tail of a log in a read-only view, reading it on a pool thread and putting the text on
 * screen back on the GUI thread. follow() and the one-second timer call reread(), which starts at
 * most one read at a time for the current file. Each read carries the value m_following had when
 * it started, and its queued result reaches showText() only if that value still holds.
 */
#include "ui/activity_log.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontDatabase>
#include <QPointer>
#include <QScrollBar>
#include <QThreadPool>
#include <QTimer>

namespace ondrel::ui {
namespace {

// The engine rewrites its progress line with carriage returns; each becomes a line here.
QString readTail(const QString& path)
{
    QFile file{path};
    if (!file.open(QIODevice::ReadOnly)) return {};
    const qint64 size = file.size();
    // A log of 100 KiB is read from 36 KiB on, up to its end.
    if (size > ActivityLog::kTailBytes) file.seek(size - ActivityLog::kTailBytes);
    QByteArray bytes = file.read(ActivityLog::kTailBytes);
    // A cut at the front leaves half a line, which is dropped.
    if (size > ActivityLog::kTailBytes) {
        const auto end = bytes.indexOf('\n');
        bytes = end < 0 ? QByteArray{} : bytes.mid(end + 1);
    }
    // Pairs go first: the other way round, "\r\n" would become two newlines and show an empty line
    // after each line.
    bytes.replace("\r\n", "\n");
    bytes.replace('\r', '\n');
    return QString::fromUtf8(bytes);
}

} // namespace

ActivityLog::ActivityLog(QWidget* parent) : QPlainTextEdit(parent)
{
    setObjectName("activityLog");
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setPlaceholderText(tr("Select a file to see what the engine says about it."));
    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &ActivityLog::reread);
}

void ActivityLog::follow(const QString& logPath, const QStringList& fallback)
{
    const bool sameFile = logPath == m_logPath && fallback == m_fallback;
    m_logPath = logPath;
    m_fallback = fallback;
    if (!sameFile) {
        m_shown.clear();
        // A read still running for the previous log now carries an old number, so its text is
        // dropped. m_reading goes false with it, or reread() below would return without starting a
        // read of the new log.
        ++m_following;
        m_reading = false;
    }
    if (!m_logPath.isEmpty()) m_timer->start();
    reread();
}

void ActivityLog::clearFile()
{
    m_timer->stop();
    m_logPath.clear();
    m_fallback.clear();
    m_shown.clear();
    ++m_following;
    m_reading = false;
    clear();
}

void ActivityLog::reread()
{
    if (m_logPath.isEmpty()) {
        showText({});
        return;
    }
    if (m_reading) return;
    m_reading = true;
    QThreadPool::globalInstance()->start(
        [log = QPointer<ActivityLog>{this}, path = m_logPath, following = m_following] {
            QString text = readTail(path);
            // Only the path is used on the pool thread. The QPointer is looked at on the GUI
            // thread, where the view is destroyed, so it cannot vanish between the test and its
            // use.
            QMetaObject::invokeMethod(
                qApp,
                [log, following, text = std::move(text)] {
                    // A late result leaves m_reading alone, since by then the flag may stand for a
                    // newer read.
                    if (!log || log->m_following != following) return;
                    log->m_reading = false;
                    log->showText(text);
                },
                Qt::QueuedConnection);
        });
}

void ActivityLog::showText(const QString& read)
{
    QString text = read;
    if (text.isEmpty()) text = m_fallback.join('\n');
    if (text.isEmpty()) text = tr("The engine has said nothing about this file yet.");
    // Setting the same text every second would lose the reader's selection for nothing.
    if (text == m_shown) return;
    // The view follows the newest lines unless the reader scrolled up.
    QScrollBar* bar = verticalScrollBar();
    // Both values are taken before setPlainText(), which moves the scroll bar.
    const bool atEnd = m_shown.isEmpty() || bar->value() >= bar->maximum();
    const int kept = bar->value();
    m_shown = text;
    setPlainText(text);
    if (atEnd)
        bar->setValue(bar->maximum());
    else
        bar->setValue(kept);
}

} // namespace ondrel::ui
