/*
 * Talks to the session bus with messages built by hand. notify sends a notification and remembers
 * the returned id with its folder; when the service later reports a click, actionInvoked looks up
 * the id and opens that folder. The launcher count goes out as a signal that waits for no answer,
 * while the Notify and ShowItems calls each block the caller for up to two seconds.
 */
#include "ui/desktop_notifier.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>
#include <QVariantMap>

namespace ondrel::ui {
namespace {

constexpr auto kNotifications = "org.freedesktop.Notifications";
constexpr auto kNotificationsPath = "/org/freedesktop/Notifications";
constexpr auto kFileManager = "org.freedesktop.FileManager1";

bool serviceRuns(const QString& name)
{
    // Counts a name only if something owns it on the bus now, so a service that is installed but
    // not started gives false.
    auto bus = QDBusConnection::sessionBus();
    return bus.isConnected() && bus.interface() && bus.interface()->isServiceRegistered(name).value();
}

} // namespace

DesktopNotifier::DesktopNotifier(QObject* parent) : QObject(parent)
{
    auto bus = QDBusConnection::sessionBus();
    if (bus.isConnected())
        bus.connect(kNotifications, kNotificationsPath, kNotifications, "ActionInvoked", this,
                    SLOT(actionInvoked(uint, QString)));
}

void DesktopNotifier::notify(const QString& text, const QString& folder)
{
    // Recorded and announced before the service check, so lastText, lastFolder and notified work
    // on a desktop without notifications too.
    m_lastText = text;
    m_lastFolder = folder;
    emit notified(text, folder);
    if (!serviceRuns(kNotifications)) return;
    QDBusMessage call = QDBusMessage::createMethodCall(kNotifications, kNotificationsPath, kNotifications, "Notify");
    // The types must match the Notify signature, hence uint{0} (a new notification, replacing
    // none) and int{-1} (the service picks the timeout). Actions come as pairs of key and label.
    call << QStringLiteral("Ondrel") << uint{0} << QStringLiteral("ondrel") << QStringLiteral("Ondrel") << text
         << QStringList{QStringLiteral("default"), QStringLiteral("Open Folder")}
         << QVariantMap{{QStringLiteral("sound-name"), QStringLiteral("complete")}} << int{-1};
    const QDBusReply<uint> reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 2000);
    if (reply.isValid()) m_folders.insert(reply.value(), folder);
}

void DesktopNotifier::actionInvoked(uint id, const QString& action)
{
    const auto it = m_folders.find(id);
    // The signal also reports clicks on other programs' notifications; their ids are not in the
    // map.
    if (it == m_folders.end()) return;
    const QString folder = it.value();
    m_folders.erase(it);
    if (action == QLatin1String("default") || action == QLatin1String("Open Folder")) openFolder(folder);
}

void DesktopNotifier::setLauncherCount(const QString& count)
{
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    QDBusMessage signal =
        QDBusMessage::createSignal("/com/ondrel/Ondrel", "com.canonical.Unity.LauncherEntry", "Update");
    bool ok = false;
    // "12" shows 12; "0", an empty string or text that is no number sends a hidden count.
    const qint64 number = count.toLongLong(&ok);
    signal << QStringLiteral("application://ondrel.desktop")
           << QVariantMap{{QStringLiteral("count"), ok ? number : qint64{0}},
                          {QStringLiteral("count-visible"), ok && number > 0}};
    bus.send(signal);
}

bool DesktopNotifier::reveal(const QString& path)
{
    if (serviceRuns(kFileManager)) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(kFileManager, "/org/freedesktop/FileManager1", kFileManager, "ShowItems");
        call << QStringList{QUrl::fromLocalFile(path).toString()} << QString{};
        if (QDBusConnection::sessionBus().call(call, QDBus::Block, 2000).type() != QDBusMessage::ErrorMessage)
            return true;
    }
    const QFileInfo info{path};
    return openFolder(info.isDir() ? path : info.absolutePath());
}

bool DesktopNotifier::openFolder(const QString& folder)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

} // namespace ondrel::ui
