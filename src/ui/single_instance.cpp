#include "ui/single_instance.h"

#include "app/folders.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>

namespace ondrel::ui {
namespace {

constexpr int kTimeoutMs = 2000;
constexpr quint32 kMaxMessageBytes = 64 * 1024 * 1024;

} // namespace

SingleInstance::SingleInstance(QString socketPath, QObject* parent)
    : QObject(parent), m_socketPath(std::move(socketPath))
{
}

QString SingleInstance::defaultSocketPath()
{
    const TempFolderResult folder = AppPaths::privateTempFolder();
    return folder.path ? QString::fromStdString(*folder.path) + QStringLiteral("/instance") : QString{};
}

bool SingleInstance::handOver(const QStringList& files)
{
    if (m_socketPath.isEmpty()) return false;
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(kTimeoutMs)) return false;
    QByteArray payload;
    QDataStream out{&payload, QIODevice::WriteOnly};
    out << files;
    QDataStream header{&socket};
    header << static_cast<quint32>(payload.size());
    socket.write(payload);
    if (!socket.waitForBytesWritten(kTimeoutMs)) return false;
    socket.waitForReadyRead(kTimeoutMs); // the running window says it took them
    return socket.readAll() == "ok";
}

bool SingleInstance::listen()
{
    if (m_socketPath.isEmpty()) return false;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_socketPath)) {
        // Nobody answered handOver, so the socket is left over from a crash.
        QLocalServer::removeServer(m_socketPath);
        if (!m_server->listen(m_socketPath)) return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
                if (socket->bytesAvailable() < static_cast<qint64>(sizeof(quint32))) return;
                QDataStream in{socket};
                in.startTransaction();
                quint32 size = 0;
                in >> size;
                if (size > kMaxMessageBytes) {
                    socket->abort();
                    return;
                }
                if (socket->bytesAvailable() < size) {
                    in.rollbackTransaction();
                    return;
                }
                const QByteArray payload = socket->read(size);
                in.commitTransaction();
                QDataStream message{payload};
                QStringList files;
                message >> files;
                // The sender places the names; a relative one would be read against our working folder.
                files.removeIf([](const QString& file) { return !QDir::isAbsolutePath(file); });
                socket->write("ok");
                socket->flush();
                // Told once this handler has returned: what hears it may open a
                // modal alert, whose loop would otherwise free the socket (its
                // sender gone) while the socket is still reading here.
                QMetaObject::invokeMethod(
                    this,
                    [this, files = std::move(files)] {
                        emit activationRequested();
                        if (!files.isEmpty()) emit filesReceived(files);
                    },
                    Qt::QueuedConnection);
            });
        }
    });
    return true;
}

} // namespace ondrel::ui
