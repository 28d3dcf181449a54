// The engine self-check in the window: the same table as the terminal's
// check, filled in row by row while a background thread converts.
#pragma once

#include "app/engine_check.h"

#include <QDialog>
#include <memory>
#include <thread>

class QLabel;
class QTableWidget;

namespace ondrel::ui {

class EngineCheckDialog final : public QDialog {
    Q_OBJECT
  public:
    explicit EngineCheckDialog(QWidget* parent = nullptr);
    ~EngineCheckDialog() override;

    // Clears the table and starts the check, unless one is running already.
    void start(EngineCheck check);
    // Instead of a check that cannot start.
    void showProblem(const QString& problem);
    bool isRunning() const { return m_running; }

    QTableWidget& table() { return *m_table; }
    QLabel& engineLabel() { return *m_engine; }
    QLabel& summaryLabel() { return *m_summary; }

  signals:
    void checkEnded();

  private:
    struct Relay;
    void addRow(const EngineCheckRow& row);
    void showEnd(const EngineCheckReport& report);

    QLabel* m_engine = nullptr;
    QTableWidget* m_table = nullptr;
    QLabel* m_summary = nullptr;
    bool m_running = false;
    std::shared_ptr<Relay> m_relay;
    std::thread m_worker;
};

} // namespace ondrel::ui
