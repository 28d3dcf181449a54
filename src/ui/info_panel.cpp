/*
 * Lays out a title, label and value widget for what informationRows() lists, then fills them from
 * a probe's answer. showFile queues a path under m_myLock2, work() takes it on the panel's thread
 * of its own and probes with the lock released, and a queued call carries the result to show() on
 * the thread the widgets live on. The lock guards m_pending and m_stopping alone; the labels,
 * m_values and m_shownPath must be touched only from the widgets' thread.
 */
#include "ui/info_panel.h"

#include "app/source_list.h"
#include "ui/window_placement.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace ondrel::ui {
namespace {

QString qs(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// In pixels: both the label's fixed width and the width its text is elided to, so the two must
// stay equal.
constexpr int kNameWidth = 300;

// The information labels, in the palette's text colour so that they read on
// a dark theme too; section titles underlined.
QLabel* insetLabel(const QString& text, bool underlined, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(text);
    label->setTextFormat(Qt::PlainText); // the values are the source's own tags
    QFont font = label->font();
    font.setUnderline(underlined);
    font.setBold(underlined);
    label->setFont(font);
    return label;
}

} // namespace

InfoPanel::InfoPanel(QWidget* parent) : FadingPanel(tr("Ondrel Info"), parent)
{
    setObjectName("infoPanel");
    // At a large font the rows may be taller than the screen: they scroll
    // rather than run off its bottom, where the last sections would be lost.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->addWidget(m_scroll);
    m_content = new QWidget(m_scroll);
    auto* grid = new QGridLayout(m_content);
    grid->setVerticalSpacing(3);
    int row = 0;
    m_fileName = new QLabel(m_content);
    m_fileName->setObjectName("fileName");
    m_fileName->setTextFormat(Qt::PlainText);
    QFont nameFont = m_fileName->font();
    nameFont.setBold(true);
    m_fileName->setFont(nameFont);
    m_fileName->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_fileName->setFixedWidth(kNameWidth);
    grid->addWidget(m_fileName, row++, 0, 1, 2);
    grid->setRowMinimumHeight(row++, 6);
    // A title is added whenever the section differs from the entry before, so the entries of one
    // section must stand together in informationRows().
    std::string_view section;
    for (const auto& entry : informationRows()) {
        if (entry.section != section) {
            section = entry.section;
            if (row > 0) grid->setRowMinimumHeight(row++, 6);
            auto* title = insetLabel(qs(section), true, m_content);
            m_sectionWidgets.insert(qs(section), title);
            grid->addWidget(title, row++, 0, 1, 2);
        }
        auto* label = insetLabel(qs(entry.label), false, m_content);
        m_sectionWidgets.insert(qs(section), label);
        grid->addWidget(label, row, 0, Qt::AlignRight);
        auto* value = insetLabel(QString{}, false, m_content);
        m_sectionWidgets.insert(qs(section), value);
        // This "Section/Label" string is also the key of m_valueLabels; show() and valueText()
        // build it the same way, and a different separator here would leave them without a label.
        value->setObjectName(qs(entry.section) + '/' + qs(entry.label));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setMinimumWidth(180);
        grid->addWidget(value, row++, 1);
        m_valueLabels.insert(value->objectName(), value);
    }
    m_scroll->setWidget(m_content);
    // The panel's own background shows through, as it does behind its other views.
    m_scroll->viewport()->setAutoFillBackground(false);
    // QScrollArea::setWidget switches this on, so it can be cleared only after that call.
    m_content->setAutoFillBackground(false);
}

QSize InfoPanel::sizeHint() const
{
    // The layout leaves hidden widgets out, so the hint shrinks and grows with the sections shown.
    QSize wanted = m_content->sizeHint();
    // Where the rows will scroll, the scroll bar takes its width beside them.
    const QScreen* shownOn = screen();
    if (shownOn && wanted.height() > shownOn->availableGeometry().height())
        wanted.rwidth() += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    return wanted;
}

// Takes the larger of each dimension: a panel of 400 by 500 with a hint of 380 by 620 becomes 400
// by 620.
void InfoPanel::fitRows()
{
    // Grown for sections shown now, never shrunk under the user's hand, and kept on screen.
    const QSize wanted = size().expandedTo(sizeHint());
    if (wanted == size()) return;
    resize(wanted);
    WindowPlacement::keepOnScreen(*this);
}

// Drops the paths still waiting, but a probe already running is waited for. The thread must be
// joined here, before the members it uses are destroyed.
InfoPanel::~InfoPanel()
{
    {
        std::lock_guard lock{m_myLock2};
        m_stopping = true;
        m_pending.clear();
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

void InfoPanel::work()
{
    std::unique_lock lock{m_myLock2};
    while (true) {
        m_wake.wait(lock, [this] { return m_stopping || !m_pending.empty(); });
        // Tested before front(), since a stop wakes the thread with an empty queue.
        if (m_stopping) return;
        const std::string path = std::move(m_pending.front());
        m_pending.pop_front();
        lock.unlock();
        MediaInformation values = mediaInformationOf(path);
        // With the panel as context, Qt discards a call still undelivered when the panel is
        // destroyed.
        QMetaObject::invokeMethod(
            this, [this, path, values = std::move(values)] { show(QString::fromStdString(path), values); },
            Qt::QueuedConnection);
        lock.lock();
    }
}

void InfoPanel::showFile(int row, const SourceList& sources)
{
    if (row < 0 || static_cast<std::size_t>(row) >= sources.size()) return;
    m_selectedRow = row;
    // The thread starts with the first valid request and serves the later ones too.
    if (!m_thread.joinable()) m_thread = std::thread([this] { work(); });
    {
        std::lock_guard lock{m_myLock2};
        m_pending.push_back(sources.at(static_cast<std::size_t>(row)).path);
    }
    m_wake.notify_one();
}

QString InfoPanel::valueText(const QString& section, const QString& label) const
{
    const QLabel* value = m_valueLabels.value(section + '/' + label);
    return value ? value->text() : QString{};
}

QString InfoPanel::shownName() const
{
    // "/media/clip.mkv" gives "clip.mkv", but "/media/disc/" gives an empty name, so the whole
    // path stands in.
    const QString name = QFileInfo{m_shownPath}.fileName();
    return name.isEmpty() ? m_shownPath : name; // a volume's root
}

// Runs once for each answer, in the order asked, so the file asked for last stays. Values that are
// empty altogether leave every section visible.
void InfoPanel::show(const QString& path, const MediaInformation& values)
{
    m_shownPath = path;
    m_fileName->setText(m_fileName->fontMetrics().elidedText(shownName(), Qt::ElideMiddle, kNameWidth));
    // A tooltip may take text that looks like markup for rich text; the conversion keeps such a
    // name literal.
    m_fileName->setToolTip(
        Qt::convertFromPlainText(values.refusal.empty() ? path : QString::fromStdString(values.refusal)));
    // A refusal takes the name's place in the heading and is cut at its end, while m_shownPath
    // keeps the file.
    if (!values.refusal.empty())
        m_fileName->setText(
            m_fileName->fontMetrics().elidedText(QString::fromStdString(values.refusal), Qt::ElideRight, kNameWidth));
    m_values = values;
    for (const auto& entry : informationRows())
        if (QLabel* label = m_valueLabels.value(qs(entry.section) + '/' + qs(entry.label)))
            label->setText(QString::fromStdString(values.*(entry.field)));
    // A sound file shows no Video section, a file without subtitles none of those.
    for (auto it = m_sectionWidgets.cbegin(); it != m_sectionWidgets.cend(); ++it)
        it.value()->setVisible(values.isEmpty() || sectionHasValues(values, it.key().toStdString()));
    // Comes after the sections are shown or hidden, because fitRows() measures what is visible.
    if (isShown()) fitRows();
    if (!isShown()) fadeIn();
    emit valuesShown();
}

} // namespace ondrel::ui
