#include "ui_test_support.h"

#include "ui/source_table_model.h"

#include <QTextDocument>
#include <filesystem>

namespace ondrel::test {

QString shownCharacters(const QString& text, Qt::TextFormat format)
{
    const bool rich = format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text));
    if (!rich) return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

int ScriptedAlerts::present(const Alert& alert, QWidget*)
{
    shown.push_back(alert);
    if (m_answers.empty()) return 0;
    const std::string answer = m_answers.front();
    m_answers.pop_front();
    for (std::size_t i = 0; i < alert.buttons.size(); ++i)
        if (alert.buttons[i] == answer) return static_cast<int>(i);
    return 0;
}

const Alert* ScriptedAlerts::find(const std::string& title) const
{
    for (const auto& alert : shown)
        if (alert.title == title) return &alert;
    return nullptr;
}

QStringList ScriptedChooser::next(const ui::ChooserRequest& request)
{
    requests.push_back(request);
    if (answers.empty()) return {};
    QStringList answer = answers.front();
    answers.pop_front();
    return answer;
}

QStringList ScriptedChooser::openFiles(const ui::ChooserRequest& request, QWidget*)
{
    return next(request);
}

QString ScriptedChooser::openFile(const ui::ChooserRequest& request, QWidget*)
{
    const QStringList answer = next(request);
    return answer.isEmpty() ? QString{} : answer.front();
}

QString ScriptedChooser::chooseFolder(const ui::ChooserRequest& request, QWidget*)
{
    return openFile(request, nullptr);
}

QString ScriptedChooser::saveFile(const ui::ChooserRequest& request, const QString&, QWidget*)
{
    return openFile(request, nullptr);
}

void RecordingNotifier::notify(const QString& text, const QString& folder)
{
    ++notifications;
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
