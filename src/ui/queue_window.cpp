/*
 * Shows conversion jobs as a tree, each job above its files, with the chosen file's engine output
 * below and buttons that act on the choice. Rows hold no job pointers, only a job id and a file
 * index, and each action looks the job up anew. queueChanged gathers events, and applyChanges puts
 * them on screen together; refresh takes the same path at once for all jobs. Stamps kept on the
 * rows let unchanged ones be skipped. Jobs come from the live queue and from the journal, and a
 * live job hides the journal's entry of the same id.
 */
#include "ui/queue_window.h"

#include "app/formats.h"
#include "app/ondrel_app_delegate.h"
#include "ui/activity_log.h"
#include "ui/close_keys.h"
#include "ui/file_names.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace ondrel::ui {
namespace {

QString qs(const std::string& text)
{
    return QString::fromStdString(text);
}

QString jobState(const Job& job, bool live)
{
    switch (job.status) {
    case JobStatus::Waiting:
        return QueueWindow::tr("waiting");
    case JobStatus::Running:
        // Asked before live, so a cluster job known only from the journal still reads as running
        // on the cluster.
        if (job.runsOnCluster()) return QueueWindow::tr("running on the cluster");
        // In the journal only: another Ondrel runs it, or it was left to the cluster.
        return live ? QueueWindow::tr("running") : QueueWindow::tr("running in another Ondrel");
    case JobStatus::Converted:
        return QueueWindow::tr("finished");
    case JobStatus::Failed:
        return QueueWindow::tr("finished with errors");
    case JobStatus::Stopped:
        return QueueWindow::tr("stopped");
    case JobStatus::Interrupted:
        return QueueWindow::tr("interrupted");
    }
    // The switch has no default branch, so a compiler can warn of a state without a text. A value
    // that matches no case gives an empty string.
    return {};
}

QString fileState(const Job& job, const PlannedFile& file)
{
    switch (file.state) {
    case FileState::Pending:
        return QueueWindow::tr("waiting");
    case FileState::Running:
        return job.runsOnCluster() ? QueueWindow::tr("running on the cluster") : QueueWindow::tr("running");
    case FileState::Converted:
        return QueueWindow::tr("converted");
    case FileState::Failed:
        return QueueWindow::tr("failed");
    case FileState::Stopped:
        return QueueWindow::tr("stopped");
    case FileState::Interrupted:
        return QueueWindow::tr("interrupted");
    case FileState::PassedOver:
        return QueueWindow::tr("passed over");
    }
    return {};
}

QString destinationOf(const Job& job)
{
    if (job.request.sameFolder) return QueueWindow::tr("beside each source");
    return fileNameText(job.request.outputFolder);
}

QString lastName(const std::string& path)
{
    const QString text = fileNameText(path);
    const QString name = QFileInfo{text}.fileName();
    // A path that ends in a slash has no last part: "/data/clips/" is shown whole rather than as
    // an empty cell.
    return name.isEmpty() ? text : name;
}

void setTexts(QTreeWidgetItem& item, const QStringList& texts)
{
    // An empty text clears its cell; columns past the end of the list keep what they show.
    for (int column = 0; column < texts.size(); ++column)
        if (item.text(column) != texts[column]) item.setText(column, texts[column]);
}

QString engineWords(const PlannedFile& file)
{
    QStringList lines;
    for (const auto& line : file.engineErrors)
        lines << fileNameText(line);
    return lines.join('\n');
}

bool shownInQueue(const Job& job)
{
    return job.kind == JobKind::Conversion && !job.request.dryRun;
}

std::size_t fileCount(const Job& job)
{
    // files is the plan and items the request, and either may be the longer. With 3 items and
    // nothing planned the count is 3; with 3 items and 4 planned files it is 4.
    return std::max(job.files.size(), job.request.items.size());
}

// A job's row shows its state and its number of files; a job in the
// journal is not changed by anyone else while this window shows it.
QString stampOf(const Job& job, bool live)
{
    // showJobs leaves a row alone while its stamp is unchanged, unless everything is being
    // refreshed. Anything more that a job's row is made to show must therefore alter one of these
    // five values.
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(static_cast<int>(job.status))
        .arg(job.changedAt)
        .arg(fileCount(job))
        .arg(job.planned)
        .arg(live);
}

// The list's row of a job's file that has not started yet; none for one
// that has, or that is no row's.
std::optional<int> waitingRow(const Job& job, std::size_t index)
{
    // A planned file answers for itself, and past the end of the plan the request's item does.
    // With 2 files planned of 5, index 1 is read from files and index 3 from items.
    if (index < job.files.size()) {
        const PlannedFile& file = job.files[index];
        if (file.state != FileState::Pending || file.joinedFile || file.item.row < 0) return std::nullopt;
        return file.item.row;
    }
    if (index >= job.request.items.size() || job.request.items[index].passOver || job.request.items[index].row < 0)
        return std::nullopt;
    return job.request.items[index].row;
}

bool retryable(const Job& job, const PlannedFile& file)
{
    // Nothing that belongs to a join can be retried here, whatever its state: neither the joined
    // file nor a file of either joining step.
    if (file.joinedFile || job.request.joinStepOne || job.request.joinStepTwo) return false;
    return file.state == FileState::Failed || file.state == FileState::Stopped || file.state == FileState::Interrupted;
}

} // namespace

// What the tree's current row stands for. job points into the queue or the journal and must not be
// kept past a change of either; it is null when neither has the id. file is -1 on a job's own row.
// planned() is null for such a row, and also for a file that the plan does not reach yet.
struct QueueWindow::Selected {
    const Job* job = nullptr;
    bool live = false;
    int file = -1;
    const PlannedFile* planned() const
    {
        return job && file >= 0 && static_cast<std::size_t>(file) < job->files.size()
                   ? &job->files[static_cast<std::size_t>(file)]
                   : nullptr;
    }
};

QueueWindow::QueueWindow(OndrelAppDelegate& delegate, std::function<void(const QString&)> reveal, QWidget* parent)
    : QWidget(parent, Qt::Window), m_delegate(delegate), m_reveal(std::move(reveal))
{
    setObjectName("queueWindow");
    setWindowTitle(tr("Ondrel Queue"));
    auto* column = new QVBoxLayout(this);
    m_summary = new QLabel(this);
    m_summary->setObjectName("queueSummary");
    column->addWidget(m_summary);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    m_tree = new QTreeWidget(splitter);
    m_tree->setObjectName("queueTree");
    m_tree->setHeaderLabels({tr("Job"), tr("Format"), tr("Quality"), tr("Destination"), tr("State")});
    m_tree->setUniformRowHeights(true);
    m_tree->setAlternatingRowColors(true);
    m_tree->header()->setStretchLastSection(false);
    m_tree->header()->setSectionResizeMode(kNameColumn, QHeaderView::Stretch);
    m_tree->header()->setSectionResizeMode(kDestinationColumn, QHeaderView::Stretch);
    // As wide as the longest text each can hold: a column sized to its
    // contents measures every row at each change of one, which with
    // thousands of files holds the window up for seconds.
    QStringList formats{tr("Format")};
    // The name is handed over with its length, so it need not end in a zero byte.
    for (const auto& entry : allFormats())
        formats << QString::fromLatin1(entry.name.data(), static_cast<qsizetype>(entry.name.size()));
    const QStringList qualities{tr("Quality"), QStringLiteral("Normal"), QStringLiteral("High")};
    QStringList states{tr("State")};
    // The sample jobs go through jobState itself, so the width fits the translated texts and
    // follows a change of wording. Each status is tried live and not, on a cluster and not. A
    // status added later belongs in this list, or its text may not fit the column.
    for (const JobStatus status : {JobStatus::Waiting, JobStatus::Running, JobStatus::Converted, JobStatus::Failed,
                                   JobStatus::Stopped, JobStatus::Interrupted})
        for (const bool live : {true, false}) {
            Job job;
            job.status = status;
            states << jobState(job, live);
            job.request.cluster.slurm = true;
            states << jobState(job, live);
        }
    // The same for the files' states, which share the column with the jobs' and have texts of
    // their own, such as the one for a file passed over.
    for (const FileState state : {FileState::Pending, FileState::Running, FileState::Converted, FileState::Failed,
                                  FileState::Stopped, FileState::Interrupted, FileState::PassedOver}) {
        Job job;
        PlannedFile file;
        file.state = state;
        states << fileState(job, file);
        job.request.cluster.slurm = true;
        states << fileState(job, file);
    }
    // With a longest text of 90 pixels and a header margin of 4, the width is 90 + 16 + 16 = 122.
    const auto widest = [this](const QStringList& texts) {
        int width = 0;
        for (const QString& text : texts)
            width = std::max(width, m_tree->fontMetrics().horizontalAdvance(text));
        // The cell's and the header's margins, and a sort mark's room.
        return width + 4 * m_tree->style()->pixelMetric(QStyle::PM_HeaderMargin) + 16;
    };
    m_tree->header()->resizeSection(kFormatColumn, widest(formats));
    m_tree->header()->resizeSection(kQualityColumn, widest(qualities));
    m_tree->header()->resizeSection(kStateColumn, widest(states));
    m_log = new ActivityLog(splitter);
    // Height gained or lost is shared three to two between the tree and the log.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    column->addWidget(splitter, 1);

    auto* buttons = new QDialogButtonBox(this);
    // The object name is the key by which button() finds the button again, so the names given here
    // and those used in updateButtons must agree.
    const auto add = [&](const char* name, const QString& text, void (QueueWindow::*slot)()) {
        auto* button = buttons->addButton(text, QDialogButtonBox::ActionRole);
        button->setObjectName(QString::fromLatin1(name));
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, slot);
    };
    add("stopFile", tr("Stop File"), &QueueWindow::stopFile);
    add("retryFile", tr("Retry"), &QueueWindow::retryFile);
    add("removeFile", tr("Remove"), &QueueWindow::removeFile);
    add("showOutput", tr("Show Output"), &QueueWindow::showOutput);
    add("resumeJob", tr("Resume Job"), &QueueWindow::resumeJob);
    add("forgetJob", tr("Forget Job"), &QueueWindow::forgetJob);
    // Another Format or Quality for waiting files, as the main window's menus
    // give the rows selected there.
    auto* convertAs = buttons->addButton(tr("Convert As"), QDialogButtonBox::ActionRole);
    convertAs->setObjectName("convertAs");
    convertAs->setAutoDefault(false);
    m_choices = new QMenu(convertAs);
    m_choices->setToolTipsVisible(true);
    // Opened on the main loop, not in a loop of its own as a button's menu would be.
    connect(convertAs, &QPushButton::clicked, this,
            [this, convertAs] { m_choices->popup(convertAs->mapToGlobal(QPoint{0, convertAs->height()})); });
    // Filled anew at each opening, so the entries fit the rows that wait at that moment. Without a
    // filler set, the menu stays empty.
    connect(m_choices, &QMenu::aboutToShow, this, [this] {
        m_choices->clear();
        if (m_fillChoices) m_fillChoices(*m_choices, waitingRows());
    });
    column->addWidget(buttons);

    m_tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The current row decides which log is shown and what the buttons for a single file may do,
    // while the selection matters to Convert As. That is why a change of selection alone updates
    // the buttons but leaves the log where it is.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] {
        updateButtons();
        followSelection();
    });
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, &QueueWindow::updateButtons);
    // Events come a file at a time; many of them change the rows once.
    m_pending = new QTimer(this);
    m_pending->setSingleShot(true);
    m_pending->setInterval(100);
    connect(m_pending, &QTimer::timeout, this, [this] { applyChanges(); });
    m_delegate.setQueueObserver(
        [this](const std::string& jobId, std::optional<std::size_t> file) { queueChanged(jobId, file); });
    resize(720, 520);
    CloseKeys::install(*this, [this] { close(); });
}

QueueWindow::~QueueWindow()
{
    // The observer holds a pointer to this window, and the delegate would otherwise go on calling
    // it after the window is gone. The delegate has to outlive the window for this call.
    m_delegate.setQueueObserver({});
}

QPushButton& QueueWindow::button(const QString& objectName) const
{
    // The name must be one the constructor gave out: findChild returns null for an unknown one,
    // and the result is dereferenced.
    return *findChild<QPushButton*>(objectName);
}

void QueueWindow::showWindow()
{
    show();
    raise();
    activateWindow();
    // An already open window gets no show event from show(), so the rows are brought up to date
    // here as well.
    refresh();
}

void QueueWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Another Ondrel may have added to the journal since it was read.
    m_delegate.journalJobs(true);
    refresh();
}

void QueueWindow::hideEvent(QHideEvent* event)
{
    // A hidden window follows no log. The refresh at the next showing calls followSelection, which
    // takes the chosen file's log up again.
    m_log->clearFile();
    QWidget::hideEvent(event);
}

QTreeWidgetItem* QueueWindow::itemOf(const QString& jobId, int file) const
{
    // A negative file asks for the job's own row. Otherwise the file's index is the child's
    // position, an order that fillJob keeps. An unknown job or an index past the last row gives
    // null.
    QTreeWidgetItem* job = m_jobItems.value(jobId);
    if (!job || file < 0) return job;
    return file < job->childCount() ? job->child(file) : nullptr;
}

void QueueWindow::select(const QString& jobId, int file)
{
    // A job or file without a row leaves the selection as it was.
    if (QTreeWidgetItem* item = itemOf(jobId, file)) m_tree->setCurrentItem(item);
}

void QueueWindow::queueChanged(const std::string& jobId, std::optional<std::size_t> file)
{
    // A closed window reads everything again when it opens.
    if (!isVisible()) return;
    // An empty id has the whole list of jobs gone over, an id alone one job, and an id with an
    // index one file. Events for files 2, 5 and 2 of a job leave just 2 and 5 to be redrawn.
    if (jobId.empty())
        m_jobsChanged = true;
    else if (file)
        m_changedFiles[jobId].insert(*file);
    else
        m_changedJobs.insert(jobId);
    // A running timer is not started again, so a steady stream of events cannot put the update
    // off: it comes about 100 ms after the first of them.
    if (!m_pending->isActive()) m_pending->start();
}

void QueueWindow::refresh()
{
    applyChanges(true);
}

void QueueWindow::applyChanges(bool all)
{
    // The button actions also call this directly, and whatever is pending is dealt with now, so
    // the timer has nothing left to do.
    m_pending->stop();
    const QTreeWidgetItem* current = m_tree->currentItem();
    // The id is copied out first, because showJobs may delete the row that current points to.
    const QString currentJob = current ? current->data(0, kJobRole).toString() : QString{};
    bool currentChanged = all || m_jobsChanged;
    if (all || m_jobsChanged) showJobs(all);
    for (const std::string& id : m_changedJobs) {
        const Job* job = m_delegate.queue().find(id);
        // Rows for jobs are made in showJobs alone, so a job that has none yet is passed over
        // here.
        if (!job || !shownInQueue(*job) || !m_jobItems.contains(qs(id))) continue;
        fillJob(*job, true);
        currentChanged = currentChanged || currentJob == qs(id);
    }
    for (const auto& [id, files] : m_changedFiles) {
        const Job* job = m_delegate.queue().find(id);
        QTreeWidgetItem* item = m_jobItems.value(qs(id));
        // A job in m_changedJobs has just been filled with all its files, so its single files need
        // no second pass.
        if (!job || !item || !shownInQueue(*job) || m_changedJobs.contains(id)) continue;
        currentChanged = currentChanged || currentJob == qs(id);
        // A file more than the list had (a join's joined file) adds a row.
        if (static_cast<std::size_t>(item->childCount()) != fileCount(*job)) {
            fillJob(*job, true);
            continue;
        }
        // The number of rows is right, so only the job's row and those of the named files are
        // looked at: 2 changed files in a job of 5000 touch 3 rows.
        fillJobRow(*item, *job, true);
        for (const std::size_t index : files)
            if (index < fileCount(*job)) fillFileRow(*item->child(static_cast<int>(index)), *job, index);
    }
    m_jobsChanged = false;
    m_changedJobs.clear();
    m_changedFiles.clear();
    updateButtons();
    // Events of other jobs leave the log alone, so it is not set anew while the user reads it.
    if (currentChanged) followSelection();
}

void QueueWindow::showJobs(bool all)
{
    // The queue's jobs in the order added, then the journal's, newest first.
    std::vector<std::pair<const Job*, bool>> shown;
    for (const Job* job : m_delegate.liveJobs())
        if (shownInQueue(*job)) shown.emplace_back(job, true);
    // Starting with the live ids leaves out journal entries for jobs still in the queue. An insert
    // that finds the id already there also drops repeats within the journal, and since that is
    // walked backwards, the last entry is the one kept.
    std::set<std::string> ids;
    for (const auto& entry : shown)
        ids.insert(entry.first->id);
    // shown points into this list, which therefore has to stay unchanged until the loop over shown
    // has ended.
    const std::vector<Job>& past = m_delegate.journalJobs();
    for (auto it = past.rbegin(); it != past.rend(); ++it)
        if (ids.insert(it->id).second) shown.emplace_back(&*it, false);

    // Counting down keeps the rows still to be visited in their places when one is taken out. The
    // item also leaves m_jobItems before it is deleted, or a later lookup would return a dangling
    // pointer.
    for (int i = m_tree->topLevelItemCount(); i-- > 0;) {
        const QString id = m_tree->topLevelItem(i)->data(0, kJobRole).toString();
        if (ids.contains(id.toStdString())) continue;
        m_jobItems.remove(id);
        delete m_tree->takeTopLevelItem(i);
    }
    // Read only after the deletions above, so none of these pointers refers to a deleted row.
    const QList<QTreeWidgetItem*> selection = m_tree->selectedItems();
    QTreeWidgetItem* const current = m_tree->currentItem();
    bool moved = false;
    int running = 0, waiting = 0, interrupted = 0;
    // At each step the rows before this place are already in order, so only one row has to be made
    // or moved to put the next one right.
    for (std::size_t order = 0; order < shown.size(); ++order) {
        const auto [job, live] = shown[order];
        running += job->status == JobStatus::Running ? 1 : 0;
        waiting += job->status == JobStatus::Waiting ? 1 : 0;
        interrupted += job->status == JobStatus::Interrupted ? 1 : 0;
        const QString id = qs(job->id);
        QTreeWidgetItem* item = m_jobItems.value(id);
        const int place = static_cast<int>(order);
        if (!item) {
            item = new QTreeWidgetItem;
            item->setData(0, kJobRole, id);
            item->setData(0, kFileRole, -1);
            m_tree->insertTopLevelItem(place, item);
            m_jobItems.insert(id, item);
            // A job that needs the user is open; finished ones are one line.
            item->setExpanded(!isFinished(job->status) || job->status == JobStatus::Interrupted);
        } else if (m_tree->indexOfTopLevelItem(item) != place) {
            // A row loses its expanded state when it is taken out of the tree, so the state is
            // read before and set again after.
            const bool expanded = item->isExpanded();
            m_tree->takeTopLevelItem(m_tree->indexOfTopLevelItem(item));
            m_tree->insertTopLevelItem(place, item);
            item->setExpanded(expanded);
            moved = true;
        }
        // A new row has no stamp yet, which differs from any real one, so it is filled even when
        // all is false.
        if (all || item->data(0, kStampRole).toString() != stampOf(*job, live)) fillJob(*job, live);
    }
    // A row taken out and put back in its new place is no longer selected.
    if (moved) {
        // NoUpdate makes the row current without touching the selection, which is then put back
        // row by row.
        if (current) m_tree->setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
        for (QTreeWidgetItem* item : selection)
            item->setSelected(true);
    }

    // Five jobs of which one runs and two wait read "5 jobs — 1 running, 2 waiting"; finished jobs
    // count only in the total.
    QStringList parts;
    if (running > 0) parts << tr("%n running", nullptr, running);
    if (waiting > 0) parts << tr("%n waiting", nullptr, waiting);
    if (interrupted > 0) parts << tr("%n interrupted", nullptr, interrupted);
    const int count = static_cast<int>(shown.size());
    const QString jobs = count == 0 ? tr("The queue is empty.") : count == 1 ? tr("1 job") : tr("%1 jobs").arg(count);
    m_summary->setText(parts.isEmpty() ? jobs : jobs + QStringLiteral(" \u2014 ") + parts.join(QStringLiteral(", ")));
}

void QueueWindow::fillJob(const Job& job, bool live)
{
    // The job must already have its row in m_jobItems, since a missing one would give a null
    // pointer here. The callers see to it by checking for the row or making it first.
    QTreeWidgetItem& item = *m_jobItems.value(qs(job.id));
    fillJobRow(item, job, live);
    const std::size_t files = fileCount(job);
    for (std::size_t i = 0; i < files; ++i) {
        // Rows are added and removed at the end only, so a child's position equals its file's
        // index, which itemOf and applyChanges rely on.
        if (static_cast<int>(i) >= item.childCount()) {
            auto* child = new QTreeWidgetItem(&item);
            child->setData(0, kJobRole, qs(job.id));
            child->setData(0, kFileRole, static_cast<int>(i));
        }
        fillFileRow(*item.child(static_cast<int>(i)), job, i);
    }
    while (item.childCount() > static_cast<int>(files))
        delete item.takeChild(item.childCount() - 1);
}

void QueueWindow::fillJobRow(QTreeWidgetItem& item, const Job& job, bool live)
{
    const std::size_t files = fileCount(job);
    const QString count = files == 1 ? tr("1 file") : tr("%1 files").arg(files);
    const QString name = qs(job.createdAt) + QStringLiteral(" \u2014 ") + count;
    setTexts(item, {name, qs(job.request.settings.format), qs(job.request.settings.quality), destinationOf(job),
                    jobState(job, live)});
    // Saved along with the texts it stands for, so that showJobs can tell later whether they are
    // out of date.
    item.setData(0, kStampRole, stampOf(job, live));
}

void QueueWindow::fillFileRow(QTreeWidgetItem& item, const Job& job, std::size_t index)
{
    // A file's values change with its state, which is stamped at every change.
    const QString stamp = index < job.files.size() ? QStringLiteral("%1 %2")
                                                         .arg(static_cast<int>(job.files[index].state))
                                                         .arg(job.files[index].changedAt)
                                                   : QStringLiteral("not planned");
    // This holds in a full refresh too: an unchanged file costs one comparison and none of its
    // cells is written.
    if (item.data(0, kStampRole).toString() == stamp) return;
    item.setData(0, kStampRole, stamp);
    if (index >= job.files.size()) {
        // Not planned yet: no output name is chosen.
        setTexts(item, {lastName(job.request.items[index].path), {}, {}, {}, tr("waiting")});
        return;
    }
    const PlannedFile& file = job.files[index];
    const QString source = file.joinedFile ? tr("Joined file") : lastName(file.item.path);
    setTexts(item, {source, {}, {}, fileNameText(file.output), fileState(job, file)});
    const QString words = engineWords(file);
    // Qt takes a tooltip that looks like markup for rich text. The conversion escapes characters
    // such as < and &, so paths and engine output appear as they are.
    const QString tip = Qt::convertFromPlainText(words.isEmpty() ? fileNameText(file.item.path) : words);
    // The columns are given the same tip together, so comparing one of them is enough.
    if (item.toolTip(kNameColumn) != tip)
        for (int c = 0; c <= kStateColumn; ++c)
            item.setToolTip(c, tip);
}

std::vector<int> QueueWindow::waitingRows() const
{
    // A set, because a file can be selected along with its job, which brings in the same row
    // again. A job whose files wait in rows 4 and 7, chosen together with the file of row 4, gives
    // 4 and 7, in rising order.
    std::set<int> rows;
    for (const QTreeWidgetItem* item : m_tree->selectedItems()) {
        const Job* job = m_delegate.queue().find(item->data(0, kJobRole).toString().toStdString());
        // A job that is only in the journal is not in the queue and adds no rows.
        if (!job || !shownInQueue(*job)) continue;
        const int file = item->data(0, kFileRole).toInt();
        if (file >= 0) {
            if (const auto row = waitingRow(*job, static_cast<std::size_t>(file))) rows.insert(*row);
            continue;
        }
        for (std::size_t i = 0; i < fileCount(*job); ++i)
            if (const auto row = waitingRow(*job, i)) rows.insert(*row);
    }
    return {rows.begin(), rows.end()};
}

QueueWindow::Selected QueueWindow::selected() const
{
    Selected chosen;
    const QTreeWidgetItem* item = m_tree->currentItem();
    // Without a current row the result has no job and a file of -1, which the callers take as
    // nothing chosen.
    if (!item) return chosen;
    const std::string id = item->data(0, kJobRole).toString().toStdString();
    chosen.file = item->data(0, kFileRole).toInt();
    // The queue is searched first, so a job found in both places counts as live.
    for (const Job* job : m_delegate.liveJobs())
        if (job->id == id) {
            chosen.job = job;
            chosen.live = true;
            return chosen;
        }
    // The loop runs to the end, so the last entry of an id wins, the same one that showJobs puts
    // in the list.
    for (const Job& job : m_delegate.journalJobs())
        if (job.id == id) chosen.job = &job;
    return chosen;
}

void QueueWindow::updateButtons()
{
    const Selected chosen = selected();
    const PlannedFile* file = chosen.planned();
    const bool local = chosen.job && !chosen.job->runsOnCluster();
    // Stopping and removing need a planned file of a job in this process's queue that does not run
    // on the cluster. On a job's own row file is null, and both stay disabled.
    const bool liveLocal = chosen.live && local && file;
    button("stopFile")
        .setEnabled(liveLocal && (file->state == FileState::Running || file->state == FileState::Pending));
    button("removeFile").setEnabled(liveLocal && file->state == FileState::Pending);
    // Live or not does not matter here: a file of a journal job can be retried as well.
    button("retryFile").setEnabled(file && retryable(*chosen.job, *file));
    // The disk is asked at each update, so a result deleted meanwhile disables the button the next
    // time the buttons are updated.
    button("showOutput")
        .setEnabled(file && file->state == FileState::Converted && QFileInfo::exists(fileNameText(file->output)));
    const Job* job = chosen.job;
    // Resume and Forget are for jobs that only the journal still has and that are finished. Resume
    // also needs something left to do, so a fully converted job can only be forgotten.
    const bool past = job && !chosen.live && isFinished(job->status);
    button("resumeJob").setEnabled(past && job->resumable() && job->status != JobStatus::Converted);
    button("forgetJob").setEnabled(past);
    // Offered while a file chosen, or a job chosen, has files not started;
    // which of them wait is asked when the menu opens.
    bool someWait = false;
    if (m_delegate.canAddDuringRun())
        for (const QTreeWidgetItem* item : m_tree->selectedItems()) {
            const Job* live = m_delegate.queue().find(item->data(0, kJobRole).toString().toStdString());
            const int index = item->data(0, kFileRole).toInt();
            someWait = live && shownInQueue(*live) &&
                       (index < 0 ? !isFinished(live->status) : waitingRow(*live, static_cast<std::size_t>(index)));
            if (someWait) break;
        }
    button("convertAs").setEnabled(someWait);
}

void QueueWindow::followSelection()
{
    const Selected chosen = selected();
    const PlannedFile* file = chosen.planned();
    // A job's own row and a file not yet planned have no engine output, so the log is emptied
    // instead of keeping the previous file's.
    if (!file) {
        m_log->clearFile();
        return;
    }
    QStringList words;
    for (const auto& line : file->engineErrors)
        words << fileNameText(line);
    // The engine's own lines come first; these sentences stand in only when there are none. For
    // other states the words may stay empty.
    if (words.isEmpty() && file->state == FileState::Converted) words << tr("Converted.");
    if (words.isEmpty() && file->state == FileState::PassedOver)
        words << tr("Passed over: this job did not convert it.");
    // A file's work folder, with its log, lives as long as its job is in the queue.
    const QString log =
        chosen.live && !file->workFolder.empty() ? fileNameText(file->workFolder + "/OD.log") : QString{};
    // For a job from the journal the path is empty, and the saved words are all that is passed on.
    m_log->follow(log, words);
}

void QueueWindow::stopFile()
{
    // The choice is looked up again rather than trusting the button's state, since the job may
    // have left the queue after the buttons were last updated.
    const Selected chosen = selected();
    // The id is copied: the job may end, and go, while its file stops.
    if (chosen.live && chosen.file >= 0)
        m_delegate.stopFile(std::string{chosen.job->id}, static_cast<std::size_t>(chosen.file));
    // Shows at once what the stop changed, instead of when the timer runs out.
    applyChanges();
}

void QueueWindow::removeFile()
{
    const Selected chosen = selected();
    // The id is copied here for the same reason as in stopFile.
    if (chosen.live && chosen.file >= 0)
        m_delegate.removeWaitingFile(std::string{chosen.job->id}, static_cast<std::size_t>(chosen.file));
    applyChanges();
}

void QueueWindow::retryFile()
{
    const Selected chosen = selected();
    // The retry needs a planned file, but not a live job.
    if (!chosen.planned()) return;
    const Job job = *chosen.job; // the queue may change under a pointer while the retry starts
    m_delegate.retryFile(job, static_cast<std::size_t>(chosen.file));
    applyChanges();
}

void QueueWindow::showOutput()
{
    // Nothing is revealed for a job's own row or a file without a plan.
    if (const PlannedFile* file = selected().planned()) m_reveal(fileNameText(file->output));
}

void QueueWindow::resumeJob()
{
    const Selected chosen = selected();
    // A live job is still in the queue, so there is nothing to resume.
    if (!chosen.job || chosen.live) return;
    // Read afresh: another Ondrel may have taken it up since.
    auto job = m_delegate.journal().find(chosen.job->id);
    // An entry that is gone, no longer finished or held by another process means that the list on
    // screen is out of date, so it is read again and nothing is resumed.
    if (!job || !isFinished(job->status) || m_delegate.journal().isHeldElsewhere(job->id)) {
        refresh();
        return;
    }
    // The job is moved away, and chosen may point at a changed journal from here on; neither is
    // used again.
    m_delegate.resumeJob(std::move(*job));
    applyChanges();
}

void QueueWindow::forgetJob()
{
    const Selected chosen = selected();
    // Only a job from the journal is forgotten; for a live one this does nothing beyond applying
    // pending changes.
    if (chosen.job && !chosen.live) m_delegate.forgetJob(chosen.job->id);
    applyChanges();
}

} // namespace ondrel::ui
