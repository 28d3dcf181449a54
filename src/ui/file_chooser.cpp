#include "ui/file_chooser.h"

#include <QFileDialog>

namespace ondrel::ui {
namespace {

void prepare(QFileDialog& dialog, const ChooserRequest& request)
{
    dialog.setWindowTitle(request.prompt);
    dialog.setDirectory(request.startFolder);
    if (!request.acceptLabel.isEmpty()) dialog.setLabelText(QFileDialog::Accept, request.acceptLabel);
    if (!request.nameFilters.isEmpty()) dialog.setNameFilters(request.nameFilters);
}

} // namespace

QStringList DialogFileChooser::openFiles(const ChooserRequest& request, QWidget* parent)
{
    QFileDialog dialog{parent};
    prepare(dialog, request);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList{};
}

QString DialogFileChooser::openFile(const ChooserRequest& request, QWidget* parent)
{
    QFileDialog dialog{parent};
    prepare(dialog, request);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().front()
                                                                                   : QString{};
}

QString DialogFileChooser::chooseFolder(const ChooserRequest& request, QWidget* parent)
{
    QFileDialog dialog{parent};
    prepare(dialog, request);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().front()
                                                                                   : QString{};
}

QString DialogFileChooser::saveFile(const ChooserRequest& request, const QString& suffix, QWidget* parent)
{
    QFileDialog dialog{parent};
    prepare(dialog, request);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix);
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().front()
                                                                                   : QString{};
}

} // namespace ondrel::ui
