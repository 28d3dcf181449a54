#include "ui/fading_panel.h"

#include "ui/close_keys.h"
#include "ui/palette_colours.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>

namespace ondrel::ui {

FadingPanel::FadingPanel(const QString& title, QWidget* parent) : QWidget(parent, Qt::Tool)
{
    setWindowTitle(title);
    setAttribute(Qt::WA_StyledBackground, false);
    m_timer.setInterval(kStepMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, [this] { m_fadingOut ? fade() : zoom(); });
    CloseKeys::install(*this, [this] { fadeOut(); });
}

void FadingPanel::fadeIn()
{
    if (!isVisible()) {
        // Its own size, not adjustSize's, which caps a window at two thirds of the
        // screen: placing it on the screen bounds it there.
        if (!m_shownBefore) resize(sizeHint());
        if (m_place) m_place(*this);
        m_shownBefore = true;
    }
    m_fadingOut = false;
    setWindowOpacity(0.0);
    show();
    raise();
    activateWindow();
    m_timer.start();
}

void FadingPanel::fadeOut()
{
    // Asked again while fading (a quit asks every window to close, again and
    // again until all agree), the fade goes on rather than starting over.
    if (!isVisible() || m_fadingOut) return;
    m_fadingOut = true;
    emit fadingOut();
    m_timer.start();
}

void FadingPanel::closeNow()
{
    m_timer.stop();
    m_fadingOut = false;
    hide();
    setWindowOpacity(1.0);
}

void FadingPanel::zoom()
{
    if (windowOpacity() < 1.0)
        setWindowOpacity(std::min(1.0, windowOpacity() + kStep));
    else
        m_timer.stop();
}

void FadingPanel::fade()
{
    if (windowOpacity() > 0.0) {
        const double next = windowOpacity() - kStep;
        setWindowOpacity(next < 1e-6 ? 0.0 : next);
        return;
    }
    m_timer.stop();
    m_closing = true;
    close();
    m_closing = false;
    m_fadingOut = false;
    setWindowOpacity(1.0);
}

void FadingPanel::closeEvent(QCloseEvent* event)
{
    if (m_closing) {
        event->accept();
        return;
    }
    event->ignore();
    fadeOut();
}

void FadingPanel::paintEvent(QPaintEvent*)
{
    QPainter painter{this};
    painter.fillRect(rect(), PaletteColours::panelBackground(palette()));
}

// The panels move by dragging their background.
void FadingPanel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
    setFocus();
}

void FadingPanel::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton)) return;
    m_movedByUser = true;
    move(event->globalPosition().toPoint() - m_dragOffset);
}

} // namespace ondrel::ui
