// The open, save and folder panels, opened without a loop of their own. The
// window asks through this interface so that tests can choose files by script.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace ondrel::ui {

struct ChooserRequest {
    QString prompt;      // the panel's title and message ("Choose a Destination Folder:")
    QString acceptLabel; // "Choose", "Save"
    QString startFolder;
    QStringList nameFilters; // "Videos (*.mp4 *.mov)"
};

// Each panel returns at once; chosen gets what was chosen later, empty on
// Cancel, and never when the panel went with its window.
class FileChooser {
  public:
    using ChosenFiles = std::function<void(const QStringList&)>;
    using ChosenFile = std::function<void(const QString&)>;

    virtual ~FileChooser() = default;
    virtual void openFiles(const ChooserRequest& request, QWidget* parent, ChosenFiles chosen) = 0;
    virtual void openFile(const ChooserRequest& request, QWidget* parent, ChosenFile chosen) = 0;
    virtual void chooseFolder(const ChooserRequest& request, QWidget* parent, ChosenFile chosen) = 0;
    virtual void saveFile(const ChooserRequest& request, const QString& suffix, QWidget* parent, ChosenFile chosen) = 0;
};

class DialogFileChooser final : public FileChooser {
  public:
    void openFiles(const ChooserRequest& request, QWidget* parent, ChosenFiles chosen) override;
    void openFile(const ChooserRequest& request, QWidget* parent, ChosenFile chosen) override;
    void chooseFolder(const ChooserRequest& request, QWidget* parent, ChosenFile chosen) override;
    void saveFile(const ChooserRequest& request, const QString& suffix, QWidget* parent, ChosenFile chosen) override;
};

} // namespace ondrel::ui
