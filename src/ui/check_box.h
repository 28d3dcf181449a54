// The panels' check box: a rounded frame, a face and a tick in the palette's
// colours.
#pragma once

#include <QCheckBox>

namespace ondrel::ui {

class CheckBox final : public QCheckBox {
    Q_OBJECT
  public:
    using QCheckBox::QCheckBox;

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
};

} // namespace ondrel::ui
