// One Ondrel per user: a second start hands its files to the running window
// over a local socket in the user's private folder, and ends.
#pragma once

#include <QObject>
#include <QStringList>

class QLocalServer;

namespace ondrel::ui {

class SingleInstance final : public QObject {
    Q_OBJECT
  public:
    explicit SingleInstance(QString socketPath, QObject* parent = nullptr);

    // The socket in the user's private temporary folder; empty when there is none.
    static QString defaultSocketPath();
    // True when another Ondrel took the files (this one should end).
    bool handOver(const QStringList& files);
    // Starts listening; false when it cannot.
    bool listen();

  signals:
    void filesReceived(const QStringList& files);
    void activationRequested();

  private:
    QString m_socketPath;
    QLocalServer* m_server = nullptr;
};

} // namespace ondrel::ui
