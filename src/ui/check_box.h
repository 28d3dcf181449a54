// The panels' check box: a grey rounded frame, a light inner face and a
// dark tick.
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
