// The Queue window: every conversion job, in the queue now or in the journal,
// with its Format, Quality, destination, state and files, the actions on a
// file (stop, retry, remove, show its output) and on a job (resume, forget),
// and the activity log of the selected file. It follows the queue's events,
// changing only the rows they name, so a job of thousands of files costs
// nothing while it runs and the selection and scroll position stay.
#pragma once

#include <QHash>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QLabel;
class QMenu;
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
    // What a row was filled from; the same again needs no filling.
    static constexpr int kStampRole = Qt::UserRole + 2;

    // reveal shows a file in the file manager, or says why it cannot.
    QueueWindow(OndrelAppDelegate& delegate, std::function<void(const QString&)> reveal, QWidget* parent);
    ~QueueWindow() override;

    // Fills the menu of Convert As with the choices for these rows of the list.
    using ChoiceMenu = std::function<void(QMenu& menu, const std::vector<int>& rows)>;
    void setChoiceMenu(ChoiceMenu fill) { m_fillChoices = std::move(fill); }

    // Reads every job of the queue (and, after a job ended, the journal) again.
    void refresh();
    void showWindow();

    QTreeWidget& tree() { return *m_tree; }
    ActivityLog& activityLog() { return *m_log; }
    QPushButton& button(const QString& objectName) const;
    // The row of a job, or of one of its files.
    QTreeWidgetItem* itemOf(const QString& jobId, int file = -1) const;
    void select(const QString& jobId, int file = -1);

    // The list's rows of the selected files, and of the selected jobs'
    // files, that still wait in the queue.
    std::vector<int> waitingRows() const;
    QMenu& choiceMenu() { return *m_choices; }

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
    void queueChanged(const std::string& jobId, std::optional<std::size_t> file);
    // What the queue told since: the rows it named, or every job's row
    // (all, after the window was closed) when which jobs there are changed.
    void applyChanges(bool all = false);
    void showJobs(bool all);
    void fillJob(const Job& job, bool live);
    void fillJobRow(QTreeWidgetItem& item, const Job& job, bool live);
    void fillFileRow(QTreeWidgetItem& item, const Job& job, std::size_t index);
    void updateButtons();
    void followSelection();

    OndrelAppDelegate& m_delegate;
    std::function<void(const QString&)> m_reveal;
    ChoiceMenu m_fillChoices;
    QTreeWidget* m_tree = nullptr;
    ActivityLog* m_log = nullptr;
    QLabel* m_summary = nullptr;
    QMenu* m_choices = nullptr;
    QHash<QString, QTreeWidgetItem*> m_jobItems;
    // What the queue told that the rows do not show yet, shown together.
    QTimer* m_pending = nullptr;
    bool m_jobsChanged = false;
    std::set<std::string> m_changedJobs;
    std::map<std::string, std::set<std::size_t>> m_changedFiles;
};

} // namespace ondrel::ui
