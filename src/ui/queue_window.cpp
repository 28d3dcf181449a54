#include "ui/queue_window.h"

#include "app/ondrel_app_delegate.h"
#include "ui/activity_log.h"
#include "ui/close_keys.h"
#include "ui/file_names.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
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

bool onCluster(const Job& job)
{
    return job.request.cluster.slurm && !job.request.dryRun;
}

QString jobState(const Job& job, bool live)
{
    switch (job.status) {
    case JobStatus::Waiting:
        return QueueWindow::tr("waiting");
    case JobStatus::Running:
        if (onCluster(job)) return QueueWindow::tr("running on the cluster");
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
    return {};
}

QString fileState(const Job& job, const PlannedFile& file)
{
    switch (file.state) {
    case FileState::Pending:
        return QueueWindow::tr("waiting");
    case FileState::Running:
        return onCluster(job) ? QueueWindow::tr("running on the cluster") : QueueWindow::tr("running");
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
    return name.isEmpty() ? text : name;
}

void setTexts(QTreeWidgetItem& item, const QStringList& texts)
{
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

bool retryable(const Job& job, const PlannedFile& file)
{
    if (file.joinedFile || job.request.joinStepOne || job.request.joinStepTwo) return false;
    return file.state == FileState::Failed || file.state == FileState::Stopped || file.state == FileState::Interrupted;
}

} // namespace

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
    for (int c : {kFormatColumn, kQualityColumn, kStateColumn})
        m_tree->header()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    m_log = new ActivityLog(splitter);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    column->addWidget(splitter, 1);

    auto* buttons = new QDialogButtonBox(this);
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
    column->addWidget(buttons);

    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] {
        updateButtons();
        followSelection();
    });
    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &QueueWindow::refresh);
    resize(720, 520);
    CloseKeys::install(*this, [this] { close(); });
}

QPushButton& QueueWindow::button(const QString& objectName) const
{
    return *findChild<QPushButton*>(objectName);
}

void QueueWindow::showWindow()
{
    show();
    raise();
    activateWindow();
    refresh();
}

void QueueWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_timer->start();
    // Another Ondrel may have added to the journal since it was read.
    m_delegate.journalJobs(true);
    refresh();
}

void QueueWindow::hideEvent(QHideEvent* event)
{
    m_timer->stop();
    m_log->clearFile();
    QWidget::hideEvent(event);
}

QTreeWidgetItem* QueueWindow::itemOf(const QString& jobId, int file) const
{
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* job = m_tree->topLevelItem(i);
        if (job->data(0, kJobRole).toString() != jobId) continue;
        if (file < 0) return job;
        return file < job->childCount() ? job->child(file) : nullptr;
    }
    return nullptr;
}

void QueueWindow::select(const QString& jobId, int file)
{
    if (QTreeWidgetItem* item = itemOf(jobId, file)) m_tree->setCurrentItem(item);
}

void QueueWindow::refresh()
{
    std::set<std::string> shown;
    int order = 0;
    int running = 0, waiting = 0, interrupted = 0;
    const auto count = [&](const Job& job) {
        running += job.status == JobStatus::Running ? 1 : 0;
        waiting += job.status == JobStatus::Waiting ? 1 : 0;
        interrupted += job.status == JobStatus::Interrupted ? 1 : 0;
    };
    for (const Job* job : m_delegate.liveJobs()) {
        if (job->kind != JobKind::Conversion || job->request.dryRun) continue;
        shown.insert(job->id);
        fillJob(*job, true, order++);
        count(*job);
    }
    // The journal's jobs, newest first, after the queue's own.
    const std::vector<Job>& past = m_delegate.journalJobs();
    for (auto it = past.rbegin(); it != past.rend(); ++it) {
        if (!shown.insert(it->id).second) continue;
        fillJob(*it, false, order++);
        count(*it);
    }
    for (int i = m_tree->topLevelItemCount(); i-- > 0;)
        if (!shown.contains(m_tree->topLevelItem(i)->data(0, kJobRole).toString().toStdString()))
            delete m_tree->takeTopLevelItem(i);

    QStringList parts;
    if (running > 0) parts << tr("%n running", nullptr, running);
    if (waiting > 0) parts << tr("%n waiting", nullptr, waiting);
    if (interrupted > 0) parts << tr("%n interrupted", nullptr, interrupted);
    const QString jobs = order == 0 ? tr("The queue is empty.") : order == 1 ? tr("1 job") : tr("%1 jobs").arg(order);
    m_summary->setText(parts.isEmpty() ? jobs : jobs + QStringLiteral(" \u2014 ") + parts.join(QStringLiteral(", ")));
    updateButtons();
    followSelection();
}

void QueueWindow::fillJob(const Job& job, bool live, int order)
{
    const QString id = qs(job.id);
    QTreeWidgetItem* item = itemOf(id);
    if (!item) {
        item = new QTreeWidgetItem;
        item->setData(0, kJobRole, id);
        item->setData(0, kFileRole, -1);
        m_tree->insertTopLevelItem(order, item);
        // A job that needs the user is open; finished ones are one line.
        item->setExpanded(!isFinished(job.status) || job.status == JobStatus::Interrupted);
    } else if (m_tree->indexOfTopLevelItem(item) != order) {
        const bool expanded = item->isExpanded();
        const bool current =
            m_tree->currentItem() && (m_tree->currentItem() == item || m_tree->currentItem()->parent() == item);
        QTreeWidgetItem* currentItem = m_tree->currentItem();
        m_tree->takeTopLevelItem(m_tree->indexOfTopLevelItem(item));
        m_tree->insertTopLevelItem(order, item);
        item->setExpanded(expanded);
        if (current) m_tree->setCurrentItem(currentItem);
    }
    const std::size_t files = std::max(job.files.size(), job.request.items.size());
    const QString count = files == 1 ? tr("1 file") : tr("%1 files").arg(files);
    const QString name = qs(job.createdAt) + QStringLiteral(" \u2014 ") + count;
    setTexts(*item, {name, qs(job.request.settings.format), qs(job.request.settings.quality), destinationOf(job),
                     jobState(job, live)});

    for (std::size_t i = 0; i < files; ++i) {
        QTreeWidgetItem* child = static_cast<int>(i) < item->childCount() ? item->child(static_cast<int>(i)) : nullptr;
        if (!child) {
            child = new QTreeWidgetItem(item);
            child->setData(0, kJobRole, id);
            child->setData(0, kFileRole, static_cast<int>(i));
        }
        if (i < job.files.size()) {
            const PlannedFile& file = job.files[i];
            const QString source = file.joinedFile ? tr("Joined file") : lastName(file.item.path);
            setTexts(*child, {source, {}, {}, fileNameText(file.output), fileState(job, file)});
            const QString words = engineWords(file);
            const QString tip = words.isEmpty() ? fileNameText(file.item.path) : words;
            if (child->toolTip(kNameColumn) != Qt::convertFromPlainText(tip))
                for (int c = 0; c <= kStateColumn; ++c)
                    child->setToolTip(c, Qt::convertFromPlainText(tip));
        } else {
            // Not planned yet: no output name is chosen.
            setTexts(*child, {lastName(job.request.items[i].path), {}, {}, {}, tr("waiting")});
        }
    }
    while (item->childCount() > static_cast<int>(files))
        delete item->takeChild(item->childCount() - 1);
}

QueueWindow::Selected QueueWindow::selected() const
{
    Selected chosen;
    const QTreeWidgetItem* item = m_tree->currentItem();
    if (!item) return chosen;
    const std::string id = item->data(0, kJobRole).toString().toStdString();
    chosen.file = item->data(0, kFileRole).toInt();
    for (const Job* job : m_delegate.liveJobs())
        if (job->id == id) {
            chosen.job = job;
            chosen.live = true;
            return chosen;
        }
    for (const Job& job : m_delegate.journalJobs())
        if (job.id == id) chosen.job = &job;
    return chosen;
}

void QueueWindow::updateButtons()
{
    const Selected chosen = selected();
    const PlannedFile* file = chosen.planned();
    const bool local = chosen.job && !onCluster(*chosen.job);
    const bool liveLocal = chosen.live && local && file;
    button("stopFile")
        .setEnabled(liveLocal && (file->state == FileState::Running || file->state == FileState::Pending));
    button("removeFile").setEnabled(liveLocal && file->state == FileState::Pending);
    button("retryFile").setEnabled(file && retryable(*chosen.job, *file));
    button("showOutput")
        .setEnabled(file && file->state == FileState::Converted && QFileInfo::exists(fileNameText(file->output)));
    const Job* job = chosen.job;
    const bool past = job && !chosen.live && isFinished(job->status);
    button("resumeJob").setEnabled(past && job->resumable() && job->status != JobStatus::Converted);
    button("forgetJob").setEnabled(past);
}

void QueueWindow::followSelection()
{
    const Selected chosen = selected();
    const PlannedFile* file = chosen.planned();
    if (!file) {
        m_log->clearFile();
        return;
    }
    QStringList words;
    for (const auto& line : file->engineErrors)
        words << fileNameText(line);
    if (words.isEmpty() && file->state == FileState::Converted) words << tr("Converted.");
    if (words.isEmpty() && file->state == FileState::PassedOver)
        words << tr("Passed over: this job did not convert it.");
    // A file's work folder, with its log, lives as long as its job is in the queue.
    const QString log =
        chosen.live && !file->workFolder.empty() ? fileNameText(file->workFolder + "/OD.log") : QString{};
    m_log->follow(log, words);
}

void QueueWindow::stopFile()
{
    const Selected chosen = selected();
    // The id is copied: the job may end, and go, while its file stops.
    if (chosen.live && chosen.file >= 0)
        m_delegate.stopFile(std::string{chosen.job->id}, static_cast<std::size_t>(chosen.file));
    refresh();
}

void QueueWindow::removeFile()
{
    const Selected chosen = selected();
    if (chosen.live && chosen.file >= 0)
        m_delegate.removeWaitingFile(std::string{chosen.job->id}, static_cast<std::size_t>(chosen.file));
    refresh();
}

void QueueWindow::retryFile()
{
    const Selected chosen = selected();
    if (!chosen.planned()) return;
    const Job job = *chosen.job; // the queue may change under a pointer while the retry starts
    m_delegate.retryFile(job, static_cast<std::size_t>(chosen.file));
    refresh();
}

void QueueWindow::showOutput()
{
    if (const PlannedFile* file = selected().planned()) m_reveal(fileNameText(file->output));
}

void QueueWindow::resumeJob()
{
    const Selected chosen = selected();
    if (!chosen.job || chosen.live) return;
    // Read afresh: another Ondrel may have taken it up since.
    auto job = m_delegate.journal().find(chosen.job->id);
    if (!job || !isFinished(job->status) || m_delegate.journal().isHeldElsewhere(job->id)) {
        refresh();
        return;
    }
    m_delegate.resumeJob(std::move(*job));
    refresh();
}

void QueueWindow::forgetJob()
{
    const Selected chosen = selected();
    if (chosen.job && !chosen.live) m_delegate.forgetJob(chosen.job->id);
    refresh();
}

} // namespace ondrel::ui
