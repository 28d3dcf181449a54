// The desktop's notification service, launcher count and file manager, over
// D-Bus, each with a plain fallback when the service is not there.
#pragma once

#include <QMap>
#include <QObject>
#include <QString>

namespace ondrel::ui {

class DesktopNotifier : public QObject {
    Q_OBJECT
  public:
    explicit DesktopNotifier(QObject* parent = nullptr);

    // Shows text; clicking the notification opens folder.
    virtual void notify(const QString& text, const QString& folder);
    // The count docks and panels show on the launcher; empty hides it.
    virtual void setLauncherCount(const QString& count);
    // Shows the file selected in the file manager, else opens its folder;
    // false when the desktop could do neither.
    virtual bool reveal(const QString& path);
    virtual bool openFolder(const QString& folder);

    const QString& lastText() const { return m_lastText; }
    const QString& lastFolder() const { return m_lastFolder; }

  signals:
    void notified(const QString& text, const QString& folder);

  public slots:
    // The notification service reports a click on one of ours.
    void actionInvoked(uint id, const QString& action);

  private:
    QMap<uint, QString> m_folders;
    QString m_lastText;
    QString m_lastFolder;
};

} // namespace ondrel::ui
