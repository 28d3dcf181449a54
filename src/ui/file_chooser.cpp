/*
 * Opens Qt file dialogs that report through a callback instead of blocking the caller. Each public
 * method builds a dialog with dialogFor, sets the mode that makes it an open, folder or save
 * panel, and hands it to openDialog, which shows it and wires up the answer. The panels for a
 * single name wrap their callback in oneFile, so openDialog deals only in lists.
 */
#include "ui/file_chooser.h"

#include <QFileDialog>

namespace ondrel::ui {
namespace {

QFileDialog* dialogFor(const ChooserRequest& request, QWidget* parent)
{
    auto* dialog = new QFileDialog{parent};
    dialog->setWindowTitle(request.prompt);
    dialog->setDirectory(request.startFolder);
    // An empty label or filter list leaves the dialog's own default in place.
    if (!request.acceptLabel.isEmpty()) dialog->setLabelText(QFileDialog::Accept, request.acceptLabel);
    if (!request.nameFilters.isEmpty()) dialog->setNameFilters(request.nameFilters);
    return dialog;
}

// Modal to the application as the dialog's own loop would make it, but shown
// on the main loop; it goes once answered.
void openDialog(QFileDialog* dialog, std::function<void(const QStringList&)> chosen)
{
    // The dialog is also the connection's context, so the callback is dropped along with it.
    // Deletion is deferred because this runs inside the dialog's own signal, and the files are
    // read out before the callback is called.
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, chosen = std::move(chosen)](int result) {
        const QStringList files = result == QDialog::Accepted ? dialog->selectedFiles() : QStringList{};
        dialog->deleteLater();
        chosen(files);
    });
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
}

std::function<void(const QStringList&)> oneFile(FileChooser::ChosenFile chosen)
{
    // Passes on the first name, or an empty string for an empty list.
    return
        [chosen = std::move(chosen)](const QStringList& files) { chosen(files.isEmpty() ? QString{} : files.front()); };
}

} // namespace

void DialogFileChooser::openFiles(const ChooserRequest& request, QWidget* parent, ChosenFiles chosen)
{
    QFileDialog* dialog = dialogFor(request, parent);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    openDialog(dialog, std::move(chosen));
}

void DialogFileChooser::openFile(const ChooserRequest& request, QWidget* parent, ChosenFile chosen)
{
    QFileDialog* dialog = dialogFor(request, parent);
    dialog->setFileMode(QFileDialog::ExistingFile);
    openDialog(dialog, oneFile(std::move(chosen)));
}

void DialogFileChooser::chooseFolder(const ChooserRequest& request, QWidget* parent, ChosenFile chosen)
{
    QFileDialog* dialog = dialogFor(request, parent);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    openDialog(dialog, oneFile(std::move(chosen)));
}

void DialogFileChooser::saveFile(const ChooserRequest& request, const QString& suffix, QWidget* parent,
                                 ChosenFile chosen)
{
    QFileDialog* dialog = dialogFor(request, parent);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // Added to a name typed without one: "clip" with the suffix "txt" gives "clip.txt".
    dialog->setDefaultSuffix(suffix);
    openDialog(dialog, oneFile(std::move(chosen)));
}

} // namespace ondrel::ui
