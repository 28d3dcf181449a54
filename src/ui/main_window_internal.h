#pragma once

// What the main window's source files share: its keys and the small helpers
// they all speak through.

#include "ui/alert_presenter.h"

#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QString>
#include <string>

namespace ondrel::ui::main_window_detail {

inline const QKeySequence kConvertKey{Qt::CTRL | Qt::Key_Return};
inline const QKeySequence kStopKey{Qt::CTRL | Qt::Key_Period};

inline QString qs(const std::string& text)
{
    return QString::fromStdString(text);
}
inline std::string ss(const QString& text)
{
    return text.toStdString();
}

// Where a panel opens: the folder asked for while it exists, else the home
// folder, never the folder Ondrel happened to be started in.
inline QString existingFolderOr(const QString& folder)
{
    return QFileInfo{folder}.isDir() ? folder : QDir::homePath();
}

inline Alert cannotShowFolder(const QString& path)
{
    return {"Cannot show folder...",
            "Your desktop has no file manager set to open " + ss(path) +
                ". Set a default file manager in your desktop's settings, or open the folder yourself.",
            {"OK"}};
}

} // namespace ondrel::ui::main_window_detail
