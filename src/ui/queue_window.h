// The Queue window: every conversion job, in the queue now or in the journal,
// with its Format, Quality, destination, state and files, the actions on a
// file (stop, retry, remove, show its output) and on a job (resume, forget),
// and the activity log of the selected file.
#pragma once

#include <QWidget>

#include <functional>
#include <string>

class QLabel;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace ondrel {
class OndrelAppDelegate;
struct Job;
} // namespace ondrel

namespace ondrel::ui {

class ActivityLog;

class QueueWindow final : public QWidget {
    Q_OBJECT
  public:
    enum Column { kNameColumn, kFormatColumn, kQualityColumn, kDestinationColumn, kStateColumn };
    // The item data that names a row: its job's id and the file's place (-1 for the job).
    static constexpr int kJobRole = Qt::UserRole;
    static constexpr int kFileRole = Qt::UserRole + 1;

    // reveal shows a file in the file manager, or says why it cannot.
    QueueWindow(OndrelAppDelegate& delegate, std::function<void(const QString&)> reveal, QWidget* parent);

    // Reads the queue (and, after a job ended, the journal) again.
    void refresh();
    void showWindow();

    QTreeWidget& tree() { return *m_tree; }
    ActivityLog& activityLog() { return *m_log; }
    QPushButton& button(const QString& objectName) const;
    // The row of a job, or of one of its files.
    QTreeWidgetItem* itemOf(const QString& jobId, int file = -1) const;
    void select(const QString& jobId, int file = -1);

    // The actions on the selected row.
    void stopFile();
    void retryFile();
    void removeFile();
    void showOutput();
    void resumeJob();
    void forgetJob();

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    struct Selected;
    Selected selected() const;
    void fillJob(const Job& job, bool live, int order);
    void updateButtons();
    void followSelection();

    OndrelAppDelegate& m_delegate;
    std::function<void(const QString&)> m_reveal;
    QTreeWidget* m_tree = nullptr;
    ActivityLog* m_log = nullptr;
    QLabel* m_summary = nullptr;
    QTimer* m_timer = nullptr;
};

} // namespace ondrel::ui
