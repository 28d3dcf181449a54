/*
 * Gives a window one shortcut object per key, both owned by the window and both calling a copy of
 * the same callback.
 */
#include "ui/close_keys.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

namespace ondrel::ui {

void CloseKeys::install(QWidget& window, std::function<void()> close)
{
    for (const QKeySequence& keys : {QKeySequence{Qt::Key_Escape}, QKeySequence{Qt::CTRL | Qt::Key_W}}) {
        auto* shortcut = new QShortcut(keys, &window);
        QObject::connect(shortcut, &QShortcut::activated, &window, close);
    }
}

} // namespace ondrel::ui
