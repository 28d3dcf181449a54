// Shown behind the empty source list: a dashed frame with an arrow and
// "Drag Videos Here", in the selection colour while files are dragged over.
#pragma once

#include <QWidget>

class QPropertyAnimation;

namespace ondrel::ui {

class DropZoneView final : public QWidget {
    Q_OBJECT
  public:
    explicit DropZoneView(QWidget* parent = nullptr);

    bool highlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    void fadeIn();
    void fadeOut();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void fadeTo(qreal opacity, bool hideAfter);

    bool m_highlighted = false;
    QPropertyAnimation* m_fade = nullptr;
};

} // namespace ondrel::ui
