// A floating panel that fades in and out in steps of 0.2 every 0.04 s; its
// close button, Escape and Ctrl+W start a fade-out instead of closing at once.
#pragma once

#include <QTimer>
#include <QWidget>
#include <functional>

namespace ondrel::ui {

class FadingPanel : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kStepMilliseconds = 40;
    static constexpr double kStep = 0.2;

    FadingPanel(const QString& title, QWidget* parent);

    void fadeIn();
    void fadeOut();
    // Gone at once, with no fade: Ondrel is quitting.
    void closeNow();
    // Shown or fading in; a panel fading out counts as closed.
    bool isShown() const { return isVisible() && !m_fadingOut; }
    // Where the panel goes each time it opens.
    void setPlacement(std::function<void(FadingPanel&)> place) { m_place = std::move(place); }
    // Dragged by its background since it was first shown.
    bool movedByUser() const { return m_movedByUser; }

  signals:
    void fadingOut();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    void zoom();
    void fade();

    QTimer m_timer;
    bool m_fadingOut = false;
    bool m_closing = false;
    bool m_shownBefore = false;
    bool m_movedByUser = false;
    QPoint m_dragOffset;
    std::function<void(FadingPanel&)> m_place;
};

} // namespace ondrel::ui
