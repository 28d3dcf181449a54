// Shows the product's alerts. The window asks through this interface so that
// tests can answer alerts without a modal loop.
#pragma once

#include "platform/platform.h"

class QWidget;

namespace ondrel::ui {

class AlertPresenter {
  public:
    virtual ~AlertPresenter() = default;
    // Returns the index of the button pressed; the first button is the default.
    virtual int present(const Alert& alert, QWidget* parent) = 0;
};

// A QMessageBox per alert, with the alert's own buttons in its order.
class MessageBoxPresenter final : public AlertPresenter {
  public:
    int present(const Alert& alert, QWidget* parent) override;
};

} // namespace ondrel::ui
