// "Solving Problems": the help page shipped inside Ondrel, shown in its own
// window so that it opens even where the desktop has no web browser.
#pragma once

#include <QWidget>

class QTextBrowser;

namespace ondrel::ui {

class HelpWindow final : public QWidget {
    Q_OBJECT
  public:
    static constexpr auto kPage = "qrc:/help/solving-problems.html";
    // Sections of the page, by their anchors.
    static constexpr auto kEngineSection = "engine";
    static constexpr auto kFailedSection = "failed";

    explicit HelpWindow(QWidget* parent);

    // Shows the page scrolled to a section, or at its top.
    void showSection(const QString& anchor = {});
    QTextBrowser& browser() { return *m_browser; }

  private:
    QTextBrowser* m_browser = nullptr;
};

} // namespace ondrel::ui
