// Plays the finished preview inside Ondrel; where playback is not available,
// offers the desktop's default viewer.
#pragma once

#include <QWidget>

class QLabel;
class QMediaPlayer;
class QPushButton;

namespace ondrel::ui {

class PreviewPanel final : public QWidget {
    Q_OBJECT
  public:
    explicit PreviewPanel(QWidget* parent);

    void showFile(const QString& path);
    const QString& previewString() const { return m_previewString; }
    // Lets go of the file, so that it can be deleted.
    void stop();

  signals:
    void closed();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    QString m_previewString;
    QMediaPlayer* m_player = nullptr;
    QLabel* m_message = nullptr;
    QPushButton* m_openExternally = nullptr;
};

} // namespace ondrel::ui
