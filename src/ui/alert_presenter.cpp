#include "ui/alert_presenter.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QTextDocument>

namespace ondrel::ui {

int MessageBoxPresenter::present(const Alert& alert, QWidget* parent)
{
    QMessageBox box{parent};
    box.setIcon(QMessageBox::Warning);
    box.setWindowTitle(QString::fromStdString(alert.title));
    box.setText(QString::fromStdString(alert.title));
    // Titles and messages carry file names and the engine's words: shown as
    // their characters, never as markup. The message box keeps its own format
    // for the informative text, so that text comes escaped.
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(Qt::convertFromPlainText(QString::fromStdString(alert.message), Qt::WhiteSpaceNormal));
    if (!alert.details.empty()) box.setDetailedText(QString::fromStdString(alert.details));
    std::vector<QAbstractButton*> buttons;
    for (std::size_t i = 0; i < alert.buttons.size(); ++i) {
        // The last of several buttons is the one that backs out ("Cancel", "Later", "Skip").
        const auto role = i == 0                          ? QMessageBox::AcceptRole
                          : i + 1 == alert.buttons.size() ? QMessageBox::RejectRole
                                                          : QMessageBox::ActionRole;
        buttons.push_back(box.addButton(QString::fromStdString(alert.buttons[i]), role));
    }
    if (buttons.empty()) buttons.push_back(box.addButton(QMessageBox::Ok));
    box.setDefaultButton(qobject_cast<QPushButton*>(buttons.front()));
    box.setEscapeButton(buttons.back());
    box.exec();
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (box.clickedButton() == buttons[i]) return static_cast<int>(i);
    return static_cast<int>(buttons.size()) - 1;
}

} // namespace ondrel::ui
