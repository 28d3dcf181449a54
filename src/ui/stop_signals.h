// SIGTERM, SIGHUP and SIGINT, taken as Stop: the handler only writes the
// signal's number down, and the window hears of it on the main thread.
#pragma once

#include <QObject>

class QSocketNotifier;

namespace ondrel::ui {

class StopSignals final : public QObject {
    Q_OBJECT
  public:
    explicit StopSignals(QObject* parent = nullptr);
    ~StopSignals() override;

  signals:
    void received(int signal);

  private:
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace ondrel::ui
