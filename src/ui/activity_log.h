// The engine's own lines for one file, live while it converts: its log in the
// file's work folder, read again every second on a thread of the pool (a
// slow disk never holds up the window), or what the engine said about a
// file whose log has gone with its job.
#pragma once

#include <QPlainTextEdit>
#include <QStringList>

class QTimer;

namespace ondrel::ui {

class ActivityLog final : public QPlainTextEdit {
    Q_OBJECT
  public:
    // The log's last part shown; enough for the engine's recent lines.
    static constexpr qint64 kTailBytes = 64 * 1024;

    explicit ActivityLog(QWidget* parent);

    // Follows the log at logPath; shows fallback while there is none.
    void follow(const QString& logPath, const QStringList& fallback);
    void clearFile();
    const QString& followedLog() const { return m_logPath; }
    // Reads the log again (the timer does every second); what it holds is
    // shown once read.
    void reread();

  private:
    void showText(const QString& text);

    QTimer* m_timer = nullptr;
    QString m_logPath;
    QStringList m_fallback;
    QString m_shown;
    quint64 m_following = 0; // which follow a read belongs to; a read for an earlier one is dropped
    bool m_reading = false;  // a read is under way, so none is started beside it
};

} // namespace ondrel::ui
