/*
 * Runs the check on a worker thread and shows its progress on the dialog's own thread. start
 * launches the worker, which posts a step through the shared relay for each row it is handed and
 * one more for the final report; the event loop then runs addRow and showEnd, so the worker never
 * touches a widget. m_running belongs to the dialog's thread and needs no lock. A dialog destroyed
 * early cuts the relay and lets the worker finish alone.
 */
#include "ui/engine_check_dialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTextDocument>
#include <QVBoxLayout>
#include <functional>
#include <mutex>

namespace ondrel::ui {
namespace {

QString qs(const std::string& text)
{
    return QString::fromStdString(text);
}

// Drops the trailing newline the terminal's texts end with.
QString trimmed(const std::string& text)
{
    return qs(text).trimmed();
}

// The order must match the header labels set in the constructor; kColumnCount stays last because
// it gives the number of columns.
enum Column { kFormatColumn, kQualityColumn, kSecondsColumn, kResultColumn, kColumnCount };

} // namespace

// The check outlives a dialog closed while it runs; the worker reaches the
// dialog only through this, and only while the dialog still exists.
struct EngineCheckDialog::Relay {
    std::mutex lock;
    EngineCheckDialog* dialog = nullptr;

    void post(std::function<void(EngineCheckDialog&)> step)
    {
        // The destructor takes the same lock to clear dialog, so the dialog cannot go away between
        // the test and the posting. A step still queued when the dialog is destroyed is dropped by
        // Qt.
        const std::lock_guard guard{lock};
        if (!dialog) return;
        QMetaObject::invokeMethod(
            dialog, [target = dialog, step = std::move(step)] { step(*target); }, Qt::QueuedConnection);
    }
};

EngineCheckDialog::EngineCheckDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName("engineCheck");
    setWindowTitle(tr("Check Engine"));
    auto* column = new QVBoxLayout(this);
    m_engine = new QLabel(this);
    m_engine->setTextFormat(Qt::PlainText); // the engine's own words
    m_engine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(m_engine);
    m_table = new QTableWidget(0, kColumnCount, this);
    m_table->setHorizontalHeaderLabels({tr("Format"), tr("Quality"), tr("Seconds"), tr("Result")});
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    column->addWidget(m_table, 1);
    m_summary = new QLabel(this);
    m_summary->setTextFormat(Qt::PlainText);
    m_summary->setWordWrap(true);
    column->addWidget(m_summary);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
    resize(620, 480);
}

EngineCheckDialog::~EngineCheckDialog()
{
    if (m_relay) {
        // The lock waits out a post in progress. The worker holds its own reference to the relay,
        // so the relay outlives this dialog.
        const std::lock_guard guard{m_relay->lock};
        m_relay->dialog = nullptr;
    }
    // A check still converting ends on its own and cleans up its folder;
    // waiting for it here would hold up quitting.
    if (m_worker.joinable()) m_worker.detach();
}

void EngineCheckDialog::start(EngineCheck check)
{
    if (m_running) return;
    m_running = true;
    m_table->setRowCount(0);
    m_engine->clear();
    m_summary->setText(tr("Converting a test clip into every Format at both Qualities..."));
    // Each run gets a fresh relay, filled in before the thread exists and so without the lock.
    m_relay = std::make_shared<Relay>();
    m_relay->dialog = this;
    // Assigning over a joinable std::thread would terminate the program. That cannot happen here,
    // since m_running turns false again only after showEnd has joined the last worker.
    m_worker = std::thread([relay = m_relay, check = std::move(check)] {
        const EngineCheckReport report = check.run(
            [&relay](const EngineCheckRow& row) { relay->post([row](EngineCheckDialog& d) { d.addRow(row); }); });
        relay->post([report](EngineCheckDialog& d) { d.showEnd(report); });
    });
}

void EngineCheckDialog::showProblem(const QString& problem)
{
    m_table->setRowCount(0);
    m_summary->setText(problem);
}

void EngineCheckDialog::addRow(const EngineCheckRow& row)
{
    const int index = m_table->rowCount();
    m_table->insertRow(index);
    auto* result = new QTableWidgetItem(qs(row.result));
    // Escapes the text, so that angle brackets in a result are not read as markup in the tooltip.
    result->setToolTip(Qt::convertFromPlainText(qs(row.result)));
    // A combination that is not offered is no failure and keeps the normal colour.
    if (!row.ok && !row.notOffered) result->setForeground(QColor{176, 0, 32});
    m_table->setItem(index, kFormatColumn, new QTableWidgetItem(qs(row.format)));
    m_table->setItem(index, kQualityColumn, new QTableWidgetItem(qs(row.quality)));
    auto* seconds = new QTableWidgetItem(QString::number(row.seconds, 'f', 2));
    seconds->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_table->setItem(index, kSecondsColumn, seconds);
    m_table->setItem(index, kResultColumn, result);
    m_table->scrollToBottom();
}

void EngineCheckDialog::showEnd(const EngineCheckReport& report)
{
    // The worker has posted its last step and is ending.
    if (m_worker.joinable()) m_worker.join();
    // Cleared before checkEnded goes out, so a listener may call start again straight away.
    m_running = false;
    m_engine->setText(tr("Conversion Engine: %1").arg(qs(report.engine)));
    m_summary->setText(trimmed(report.summary()));
    emit checkEnded();
}

} // namespace ondrel::ui
