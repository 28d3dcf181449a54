// The open, save and folder panels. The window asks through this interface so
// that tests can choose files without a modal dialog.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace ondrel::ui {

struct ChooserRequest {
    QString prompt;      // the panel's title and message ("Choose a Destination Folder:")
    QString acceptLabel; // "Choose", "Save"
    QString startFolder;
    QStringList nameFilters; // "Videos (*.mp4 *.mov)"
};

class FileChooser {
  public:
    virtual ~FileChooser() = default;
    virtual QStringList openFiles(const ChooserRequest& request, QWidget* parent) = 0;
    virtual QString openFile(const ChooserRequest& request, QWidget* parent) = 0;
    virtual QString chooseFolder(const ChooserRequest& request, QWidget* parent) = 0;
    virtual QString saveFile(const ChooserRequest& request, const QString& suffix, QWidget* parent) = 0;
};

class DialogFileChooser final : public FileChooser {
  public:
    QStringList openFiles(const ChooserRequest& request, QWidget* parent) override;
    QString openFile(const ChooserRequest& request, QWidget* parent) override;
    QString chooseFolder(const ChooserRequest& request, QWidget* parent) override;
    QString saveFile(const ChooserRequest& request, const QString& suffix, QWidget* parent) override;
};

} // namespace ondrel::ui
