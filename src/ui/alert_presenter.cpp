#include "ui/alert_presenter.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <array>
#include <string_view>

namespace ondrel::ui {
namespace {

// Room the window manager takes beside the title: the alert's icon and buttons.
constexpr int kTitleBarButtonsWidth = 140;
constexpr int kNarrowestAlert = 380;

// The alerts that report a failure or warn of one, by their titles.
constexpr std::array<std::string_view, 5> kWarningTitles{"There were some errors...", "Installation failed...",
                                                         "Conversion Engine incomplete...",
                                                         "Some settings were not used...", "Conversion in Progress!"};

} // namespace

QMessageBox::Icon AlertPresenter::iconFor(const Alert& alert)
{
    const bool warns = alert.title.starts_with("Cannot ") || !alert.details.empty() ||
                       std::find(kWarningTitles.begin(), kWarningTitles.end(), alert.title) != kWarningTitles.end();
    if (warns) return QMessageBox::Warning;
    return alert.buttons.size() > 1 ? QMessageBox::Question : QMessageBox::Information;
}

MessageBoxPresenter::~MessageBoxPresenter()
{
    // Whoever waited for an answer is going too: nobody is answered.
    m_waiting.clear();
    if (m_shown) {
        m_shown->disconnect(&m_context);
        delete m_shown.data();
    }
}

void MessageBoxPresenter::present(const Alert& alert, QWidget* parent, int dismissButton, Answered answered)
{
    m_waiting.push_back({alert, parent, parent != nullptr, dismissButton, std::move(answered)});
    if (!m_shown) showNext();
}

namespace {

struct Box {
    QMessageBox* box;
    std::vector<QAbstractButton*> buttons;
    std::size_t dismiss;
};

// Hears its window come on screen, or gives up waiting after a while.
class WindowWatch final : public QObject {
  public:
    WindowWatch(QWindow* window, std::function<void()> shown) : QObject(window), m_shown(std::move(shown))
    {
        window->installEventFilter(this);
        QTimer::singleShot(kLongestWaitMs, this, [this] { end(); });
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Expose) QMetaObject::invokeMethod(this, [this] { end(); }, Qt::QueuedConnection);
        return false;
    }

  private:
    static constexpr int kLongestWaitMs = 1500;
    void end()
    {
        if (!m_shown) return;
        auto shown = std::move(m_shown);
        m_shown = nullptr;
        deleteLater();
        shown();
    }
    std::function<void()> m_shown;
};

// Wide enough that the window manager shows the whole title, which says
// what the alert is about.
void fitTitle(QMessageBox& box)
{
    QFont titleFont = box.font();
    titleFont.setBold(true);
    const int titleWidth = QFontMetrics{titleFont}.horizontalAdvance(box.windowTitle()) + kTitleBarButtonsWidth;
    const QScreen* screen = box.screen();
    const int widest = screen ? screen->availableGeometry().width() * 4 / 5 : titleWidth;
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    grid->addItem(new QSpacerItem(std::min(std::max(titleWidth, kNarrowestAlert), widest), 0, QSizePolicy::Minimum,
                                  QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

Box boxFor(const Alert& alert, QWidget* parent, int dismissButton)
{
    auto* box = new QMessageBox{parent};
    box->setObjectName("alert");
    box->setIcon(AlertPresenter::iconFor(alert));
    box->setWindowTitle(QString::fromStdString(alert.title));
    box->setText(QString::fromStdString(alert.title));
    // Titles and messages carry file names and the engine's words: shown as
    // their characters, never as markup. The message box keeps its own format
    // for the informative text, so that text comes escaped.
    box->setTextFormat(Qt::PlainText);
    box->setInformativeText(Qt::convertFromPlainText(QString::fromStdString(alert.message), Qt::WhiteSpaceNormal));
    if (!alert.details.empty()) {
        box->setDetailedText(QString::fromStdString(alert.details));
        // The engine's lines are long and column-aligned: shown whole, in a
        // fixed-width font, with room to read them.
        if (auto* details = box->findChild<QTextEdit*>()) {
            details->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
            details->setLineWrapMode(QTextEdit::NoWrap);
            details->setMinimumSize(MessageBoxPresenter::kDetailsWidth, 200);
        }
    }
    std::vector<QAbstractButton*> buttons;
    for (std::size_t i = 0; i < alert.buttons.size(); ++i) {
        // The last of several buttons is the one that backs out ("Cancel", "Later", "Skip").
        const auto role = i == 0                          ? QMessageBox::AcceptRole
                          : i + 1 == alert.buttons.size() ? QMessageBox::RejectRole
                                                          : QMessageBox::ActionRole;
        buttons.push_back(box->addButton(QString::fromStdString(alert.buttons[i]), role));
    }
    if (buttons.empty()) buttons.push_back(box->addButton(QMessageBox::Ok));
    const std::size_t dismiss = dismissButton >= 0 && static_cast<std::size_t>(dismissButton) < buttons.size()
                                    ? static_cast<std::size_t>(dismissButton)
                                    : buttons.size() - 1;
    box->setDefaultButton(qobject_cast<QPushButton*>(buttons.front()));
    box->setEscapeButton(buttons[dismiss]);
    fitTitle(*box);
    return {box, std::move(buttons), dismiss};
}

} // namespace

void MessageBoxPresenter::showNext()
{
    while (!m_shown && !m_waiting.empty()) {
        Waiting next = std::move(m_waiting.front());
        m_waiting.pop_front();
        // Its window closed while it waited: nobody is there to ask.
        if (next.hasParent && !next.parent) continue;
        auto [box, buttons, dismiss] = boxFor(next.alert, next.parent, next.dismissButton);
        QObject::connect(box, &QDialog::finished, &m_context,
                         [this, box, buttons, dismiss, answered = std::move(next.answered)] {
                             int index = static_cast<int>(dismiss);
                             for (std::size_t i = 0; i < buttons.size(); ++i)
                                 if (box->clickedButton() == buttons[i]) index = static_cast<int>(i);
                             box->disconnect(&m_context);
                             box->deleteLater();
                             m_shown = nullptr;
                             if (answered) answered(index);
                             showNext();
                         });
        // Gone unanswered with its window: the next one's turn, once the
        // window's own teardown is over.
        QObject::connect(box, &QObject::destroyed, &m_context, [this] {
            QMetaObject::invokeMethod(
                &m_context, [this] { showNext(); }, Qt::QueuedConnection);
        });
        m_shown = box;
        box->setWindowModality(Qt::ApplicationModal);
        box->show();
        centreOnceItsWindowIsPlaced(box);
    }
}

void MessageBoxPresenter::centreOnceItsWindowIsPlaced(QMessageBox* box)
{
    QWidget* parent = box->parentWidget();
    if (!parent || !parent->window()->isVisible()) return;
    QWindow* window = parent->window()->windowHandle();
    if (!window || window->isExposed()) return;
    new WindowWatch(window, [box = QPointer{box}, parent = QPointer{parent->window()}] {
        if (!box || !parent) return;
        box->move(parent->frameGeometry().center() - box->rect().center());
    });
}

} // namespace ondrel::ui
