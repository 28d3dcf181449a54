// What the window's tests share: alerts and panels answered by script, a
// notifier that records, and a window in a private home with the real engine.
#pragma once

#include "platform/memory_defaults.h"
#include "support/test_support.h"
#include "ui/alert_presenter.h"
#include "ui/desktop_notifier.h"
#include "ui/file_chooser.h"
#include "ui/main_window.h"
#include "ui/qt_platform.h"

#include <QList>
#include <QPalette>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QMessageBox;

namespace ondrel::test {

// kPatience in milliseconds, as QtTest takes it.
constexpr int kPatienceMs = static_cast<int>(kPatience * 1000);

// The characters a label (or a tip) shows for its text in that format:
// markup is drawn, not shown, so a text taken as rich loses its tags.
QString shownCharacters(const QString& text, Qt::TextFormat format = Qt::AutoText);

// Answers the next real alert once it is up: answer gets its message box
// and must close it.
class AlertAnswerer {
  public:
    explicit AlertAnswerer(std::function<void(QMessageBox&)> answer);

  private:
    QTimer m_poll;
};

// A dark theme as desktops give Fusion one: light text on dark greys.
QPalette darkPalette();

// The items of a menu and of its submenus, in the order shown.
QList<QAction*> menuItems(const QMenu& menu);
// The item titled so in the menu or one of its submenus; null when none is.
QAction* menuItem(const QMenu& menu, const QString& title);
// Chooses that item, as a click would; fails the running test when there is none.
void triggerMenuItem(QMenu& menu, const QString& title);

QStringList qpaths(const std::vector<std::string>& paths);

// Whether the window agreed to quit, with its alerts answered by script.
bool quitAgreed(ui::MainWindow& window);

// Answers each alert as it is shown, unless told to hold them: then they
// stay up, as for a person who answers later, until answerHeld.
class ScriptedAlerts final : public ui::AlertPresenter {
  public:
    using ui::AlertPresenter::present;
    void present(const Alert& alert, QWidget*, int dismissButton, Answered answered) override;
    // The button the next alert gets (by its text); unscripted alerts get the first.
    void answerNext(const std::string& button) { m_answers.push_back(button); }
    bool holdAnswers = false;
    std::size_t heldCount() const { return m_held.size(); }
    // Answers the oldest alert still up with that button (by its text).
    void answerHeld(const std::string& button);
    std::vector<Alert> shown;
    std::vector<int> dismissButtons; // what Escape would have meant, per alert
    std::function<void(const Alert&)> onShow; // runs as each alert would be up
    const Alert* last() const { return shown.empty() ? nullptr : &shown.back(); }
    const Alert* find(const std::string& title) const;

  private:
    int indexOf(const Alert& alert, const std::string& button) const;
    std::deque<std::string> m_answers;
    std::deque<std::pair<Alert, Answered>> m_held;
};

class ScriptedChooser final : public ui::FileChooser {
  public:
    void openFiles(const ui::ChooserRequest& request, QWidget*, ChosenFiles chosen) override;
    void openFile(const ui::ChooserRequest& request, QWidget*, ChosenFile chosen) override;
    void chooseFolder(const ui::ChooserRequest& request, QWidget*, ChosenFile chosen) override;
    void saveFile(const ui::ChooserRequest& request, const QString&, QWidget*, ChosenFile chosen) override;

    std::deque<QStringList> answers; // each panel takes the next; empty means Cancel
    std::vector<ui::ChooserRequest> requests;

  private:
    QStringList next(const ui::ChooserRequest& request);
    QString nextFile(const ui::ChooserRequest& request);
};

class RecordingNotifier final : public ui::DesktopNotifier {
  public:
    void notify(const QString& text, const QString& folder) override;
    void setLauncherCount(const QString& count) override { launcherCount = count; }
    bool reveal(const QString& path) override
    {
        revealed = path;
        return desktopOpens;
    }
    bool openFolder(const QString& folder) override
    {
        opened = folder;
        return desktopOpens;
    }
    bool desktopOpens = true; // false: as a desktop without a file manager
    int notifications = 0;
    QString launcherCount;
    QString revealed;
    QString opened;
};

// A window on its own home folder and defaults. Build it after anything the
// launch should find (an engine, remembered settings).
class WindowFixture {
  public:
    explicit WindowFixture(bool installEngine = true);
    // A window on a home an earlier window used (one that was killed, say).
    explicit WindowFixture(TempHome& home);
    ~WindowFixture();

    void launch(); // the end-of-launch steps
    ui::MainWindow& window() { return *m_window; }
    TempHome& home() { return *m_home; }
    std::string clip(const std::string& name, const ClipSpec& spec = {});
    std::vector<std::string> rows();

    MemoryDefaults defaults;
    ScriptedAlerts alerts;
    ScriptedChooser chooser;
    RecordingNotifier notifier;
    std::unique_ptr<ui::QtPlatform> platform;

  private:
    void build();
    std::unique_ptr<TempHome> m_ownHome;
    TempHome* m_home = nullptr;
    std::unique_ptr<ui::MainWindow> m_window;
};

} // namespace ondrel::test
