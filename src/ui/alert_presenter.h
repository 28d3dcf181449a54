// Shows the product's alerts without a loop of their own: the caller goes on
// at once and hears the answer later. The window asks through this interface
// so that tests can answer alerts by script.
#pragma once

#include "platform/platform.h"

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <deque>
#include <functional>

class QWidget;

namespace ondrel::ui {

class AlertPresenter {
  public:
    static constexpr int kLastButton = -1;
    using Answered = std::function<void(int)>;

    virtual ~AlertPresenter() = default;
    // Shows the alert and returns at once; answered gets the index of the
    // button pressed, later. The first button is the default. Escape and the
    // alert's close button mean dismissButton, or with kLastButton the last
    // of several buttons ("Cancel", "Later"). An alert whose window is gone
    // before it is answered is never answered.
    virtual void present(const Alert& alert, QWidget* parent, int dismissButton, Answered answered) = 0;
    void present(const Alert& alert, QWidget* parent, Answered answered = {})
    {
        present(alert, parent, kLastButton, std::move(answered));
    }

    // Information for alerts that tell, a question for those that ask, the
    // warning sign only for warnings and errors.
    static QMessageBox::Icon iconFor(const Alert& alert);
};

// A QMessageBox per alert, with the alert's own buttons in its order, modal
// to the application as a dialog's own loop would make it, but opened on the
// main loop. One shows at a time; the others wait in the order they came, so
// they are read in that order and a later one never hides an earlier one.
class MessageBoxPresenter final : public AlertPresenter {
  public:
    using AlertPresenter::present;
    MessageBoxPresenter() = default;
    MessageBoxPresenter(const MessageBoxPresenter&) = delete;
    MessageBoxPresenter& operator=(const MessageBoxPresenter&) = delete;
    ~MessageBoxPresenter() override;
    void present(const Alert& alert, QWidget* parent, int dismissButton, Answered answered) override;
    // The widest the engine's lines are shown in the details without wrapping.
    static constexpr int kDetailsWidth = 640;

  private:
    struct Waiting {
        Alert alert;
        QPointer<QWidget> parent;
        bool hasParent;
        int dismissButton;
        Answered answered;
    };
    void showNext();
    // An alert shown before the window manager has placed its window is
    // centred over where the window was not: it moves over it once placed.
    static void centreOnceItsWindowIsPlaced(QMessageBox* box);

    std::deque<Waiting> m_waiting;
    QPointer<QMessageBox> m_shown;
    QObject m_context; // what a box's end is heard on; goes with this presenter
};

} // namespace ondrel::ui
