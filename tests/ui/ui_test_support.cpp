/*
 * Stands in for the person and the desktop around a real main window, so tests run without anyone
 * clicking. A WindowFixture hands the window scripted alerts and file panels, which call back
 * before they return unless alerts are held. Answers therefore have to be queued before the action
 * that asks for them, and what was asked can be read from the recorded lists afterwards.
 */
#include "ui_test_support.h"

#include "ui/file_names.h"
#include "ui/source_table_model.h"

#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTextDocument>
#include <filesystem>

namespace ondrel::test {

QString shownCharacters(const QString& text, Qt::TextFormat format)
{
    // AutoText is settled by Qt's own guess: "<b>Hi</b>" comes back as "Hi", but with
    // Qt::PlainText all nine characters stay.
    const bool rich = format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text));
    if (!rich) return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

AlertAnswerer::AlertAnswerer(std::function<void(QMessageBox&)> answer)
{
    m_poll.setInterval(20);
    // Polling works while the box blocks its caller in exec(), because that nested event loop
    // still fires timers. The timer is a member, so destroying the answerer ends the polling.
    QObject::connect(&m_poll, &QTimer::timeout, [this, answer = std::move(answer)] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        // Stopped before answering: if the answer runs an event loop, another tick would otherwise
        // call it again.
        m_poll.stop();
        answer(*box);
    });
    m_poll.start();
}

QPalette darkPalette()
{
    const QColor window{53, 53, 53};
    const QColor base{42, 42, 42};
    const QColor text{240, 240, 240};
    QPalette dark{window};
    dark.setColor(QPalette::Window, window);
    dark.setColor(QPalette::WindowText, text);
    dark.setColor(QPalette::Base, base);
    dark.setColor(QPalette::AlternateBase, QColor{66, 66, 66});
    dark.setColor(QPalette::Text, text);
    dark.setColor(QPalette::Button, window);
    dark.setColor(QPalette::ButtonText, text);
    dark.setColor(QPalette::ToolTipBase, base);
    dark.setColor(QPalette::ToolTipText, text);
    dark.setColor(QPalette::PlaceholderText, QColor{150, 150, 150});
    dark.setColor(QPalette::Highlight, QColor{42, 130, 218});
    dark.setColor(QPalette::HighlightedText, Qt::white);
    dark.setColor(QPalette::Link, QColor{92, 170, 240});
    // Has to follow the calls above, since setColor without a group sets the Disabled colours too.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        dark.setColor(QPalette::Disabled, role, QColor{127, 127, 127});
    return dark;
}

QList<QAction*> menuItems(const QMenu& menu)
{
    QList<QAction*> items;
    for (QAction* action : menu.actions()) {
        // An action that opens a submenu is replaced by that submenu's items, so its own title
        // can't be found through menuItem.
        if (action->menu())
            items += menuItems(*action->menu());
        else if (!action->isSeparator())
            items << action;
    }
    return items;
}

QAction* menuItem(const QMenu& menu, const QString& title)
{
    for (QAction* action : menuItems(menu))
        if (action->text() == title) return action;
    return nullptr;
}

void triggerMenuItem(QMenu& menu, const QString& title)
{
    QAction* item = menuItem(menu, title);
    // QFAIL returns from this helper only, which keeps the null item from being triggered; the
    // calling test function carries on.
    if (!item) QFAIL(qPrintable("no menu item " + title));
    item->trigger();
}

QStringList qpaths(const std::vector<std::string>& paths)
{
    QStringList list;
    for (const auto& path : paths)
        list << ui::fileNameText(path);
    return list;
}

bool quitAgreed(ui::MainWindow& window)
{
    // Shared with the callback, which may still run after this function has returned if an alert
    // is held; the result is then false.
    const auto agreed = std::make_shared<bool>(false);
    window.requestQuit([agreed] { *agreed = true; });
    return *agreed;
}

int ScriptedAlerts::indexOf(const Alert& alert, const std::string& button) const
{
    for (std::size_t i = 0; i < alert.buttons.size(); ++i)
        if (alert.buttons[i] == button) return static_cast<int>(i);
    // An unknown text falls back to the first button: with "Stop" and "Cancel", "Cancel" gives 1
    // and "Quit" gives 0.
    return 0;
}

void ScriptedAlerts::present(const Alert& alert, QWidget*, int dismissButton, Answered answered)
{
    // Recorded before onShow runs, so the hook already finds this alert through last().
    shown.push_back(alert);
    dismissButtons.push_back(dismissButton);
    if (onShow) onShow(alert);
    // A held alert leaves the scripted answers untouched for later ones.
    if (holdAnswers) {
        m_held.emplace_back(alert, std::move(answered));
        return;
    }
    int answer = 0;
    if (!m_answers.empty()) {
        answer = indexOf(alert, m_answers.front());
        // Removed before the callback, which may present another alert that needs the next answer.
        m_answers.pop_front();
    }
    if (answered) answered(answer);
}

void ScriptedAlerts::answerHeld(const std::string& button)
{
    if (m_held.empty()) QFAIL("no alert is up to answer");
    auto [alert, answered] = std::move(m_held.front());
    // Taken off the queue first, so a callback that answers or holds further alerts doesn't meet
    // this one again.
    m_held.pop_front();
    if (answered) answered(indexOf(alert, button));
}

const Alert* ScriptedAlerts::find(const std::string& title) const
{
    // The earliest match wins. The pointer goes into a vector, so don't keep it past the next
    // alert.
    for (const auto& alert : shown)
        if (alert.title == title) return &alert;
    return nullptr;
}

QStringList ScriptedChooser::next(const ui::ChooserRequest& request)
{
    // Cancelled panels are recorded as well.
    requests.push_back(request);
    if (answers.empty()) return {};
    QStringList answer = answers.front();
    answers.pop_front();
    return answer;
}

QString ScriptedChooser::nextFile(const ui::ChooserRequest& request)
{
    const QStringList answer = next(request);
    // Only the first name of a queued answer counts; the rest are dropped with it.
    return answer.isEmpty() ? QString{} : answer.front();
}

void ScriptedChooser::openFiles(const ui::ChooserRequest& request, QWidget*, ChosenFiles chosen)
{
    chosen(next(request));
}

void ScriptedChooser::openFile(const ui::ChooserRequest& request, QWidget*, ChosenFile chosen)
{
    chosen(nextFile(request));
}

void ScriptedChooser::chooseFolder(const ui::ChooserRequest& request, QWidget*, ChosenFile chosen)
{
    chosen(nextFile(request));
}

void ScriptedChooser::saveFile(const ui::ChooserRequest& request, const QString&, QWidget*, ChosenFile chosen)
{
    chosen(nextFile(request));
}

void RecordingNotifier::notify(const QString& text, const QString& folder)
{
    ++notifications;
    // Unlike the other overrides, this one passes the call on to the real notifier.
    DesktopNotifier::notify(text, folder);
}

WindowFixture::WindowFixture(bool installEngine)
    : m_ownHome(std::make_unique<TempHome>(installEngine)), m_home(m_ownHome.get())
{
    platform = std::make_unique<ui::QtPlatform>(alerts, notifier);
    build();
}

WindowFixture::WindowFixture(TempHome& home) : m_home(&home)
{
    // The home is borrowed and must outlive this fixture.
    platform = std::make_unique<ui::QtPlatform>(alerts, notifier);
    build();
}

void WindowFixture::build()
{
    m_window = std::make_unique<ui::MainWindow>(ui::WindowServices{*platform, defaults, alerts, chooser, notifier});
    m_window->controller().setProgressInterval(0.2);
    m_window->resize(560, 460);
    m_window->show();
}

WindowFixture::~WindowFixture()
{
    // The window goes before the platform it refers to, and both before an owned home; by member
    // order alone, the platform would outlast that home.
    m_window.reset();
    platform.reset();
}

void WindowFixture::launch()
{
    m_window->finishLaunching();
}

std::string WindowFixture::clip(const std::string& name, const ClipSpec& spec)
{
    return makeClip(m_home->dir("sources") + "/" + name, spec);
}

std::vector<std::string> WindowFixture::rows()
{
    return m_window->controller().sources().paths();
}

} // namespace ondrel::test
