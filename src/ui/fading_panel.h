// A floating panel that fades in and out in steps of 0.2 every 0.04 s; its
// close button starts a fade-out instead of closing at once.
#pragma once

#include <QTimer>
#include <QWidget>

namespace ondrel::ui {

class FadingPanel : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kStepMilliseconds = 40;
    static constexpr double kStep = 0.2;

    FadingPanel(const QString& title, QWidget* parent);

    void fadeIn();
    void fadeOut();
    // Shown or fading in; a panel fading out counts as closed.
    bool isShown() const { return isVisible() && !m_fadingOut; }
    bool isFading() const { return m_timer.isActive(); }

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
    QPoint m_dragOffset;
};

} // namespace ondrel::ui
