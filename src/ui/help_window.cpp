/*
 * Wraps one text browser in a window that loads its page once, when built; showSection then only
 * brings the window forward and scrolls it.
 */
#include "ui/help_window.h"

#include "ui/close_keys.h"

#include <QScrollBar>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace ondrel::ui {

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName("helpWindow");
    setWindowTitle(tr("Solving Problems"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_browser = new QTextBrowser(this);
    m_browser->setOpenLinks(true);
    m_browser->setSource(QUrl{QString::fromLatin1(kPage)});
    column->addWidget(m_browser);
    resize(560, 620);
    CloseKeys::install(*this, [this] { close(); });
}

void HelpWindow::showSection(const QString& anchor)
{
    show();
    raise();
    activateWindow();
    // The window is reused, so without the explicit 0 it would reopen wherever it was last
    // scrolled.
    if (anchor.isEmpty())
        m_browser->verticalScrollBar()->setValue(0);
    else
        m_browser->scrollToAnchor(anchor);
}

} // namespace ondrel::ui
