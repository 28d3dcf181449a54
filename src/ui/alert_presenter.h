// Shows the product's alerts. The window asks through this interface so that
// tests can answer alerts without a modal loop.
#pragma once

#include "platform/platform.h"

#include <QMessageBox>

class QWidget;

namespace ondrel::ui {

class AlertPresenter {
  public:
    static constexpr int kLastButton = -1;

    virtual ~AlertPresenter() = default;
    // Returns the index of the button pressed; the first button is the
    // default. Escape and the alert's close button mean dismissButton, or
    // with kLastButton the last of several buttons ("Cancel", "Later").
    virtual int present(const Alert& alert, QWidget* parent, int dismissButton) = 0;
    int present(const Alert& alert, QWidget* parent) { return present(alert, parent, kLastButton); }

    // Information for alerts that tell, a question for those that ask, the
    // warning sign only for warnings and errors.
    static QMessageBox::Icon iconFor(const Alert& alert);
};

// A QMessageBox per alert, with the alert's own buttons in its order.
class MessageBoxPresenter final : public AlertPresenter {
  public:
    using AlertPresenter::present;
    int present(const Alert& alert, QWidget* parent, int dismissButton) override;
    // The widest the engine's lines are shown in the details without wrapping.
    static constexpr int kDetailsWidth = 640;
};

} // namespace ondrel::ui
