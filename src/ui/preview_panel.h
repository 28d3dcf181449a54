// Plays the finished preview inside Ondrel. The media backend is loaded into
// the window only after a child process has shown that it plays the file;
// where it does not, the preview goes to the desktop's default viewer.
#pragma once

#include <QWidget>

class QLabel;
class QMediaPlayer;
class QProcess;
class QPushButton;
class QSlider;
class QVBoxLayout;

namespace ondrel::ui {

class PreviewPanel final : public QWidget {
    Q_OBJECT
  public:
    explicit PreviewPanel(QWidget* parent);

    // sourceName names the file the preview was made from, for the caption.
    void showFile(const QString& path, const QString& sourceName = {});
    const QString& previewString() const { return m_previewString; }
    // True once the player plays inside the panel; false while the file is being
    // checked and after it went to the default viewer.
    bool isPlayingHere() const { return m_playingHere; }
    // The one line that says what became of the preview.
    QString message() const;
    // Lets go of the file, so that it can be deleted.
    void stop();

  signals:
    void closed();
    // The preview went to the desktop's default viewer (or could not), with the reason.
    void fellBack(const QString& reason);

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void checkPlayback();
    void playHere();
    void fallBack(const QString& reason);
    void makePlayer();

    QString m_previewString;
    QProcess* m_check = nullptr;
    QMediaPlayer* m_player = nullptr;
    QVBoxLayout* m_column = nullptr;
    QLabel* m_message = nullptr;
    QPushButton* m_playPause = nullptr;
    QSlider* m_seekBar = nullptr;
    QPushButton* m_openExternally = nullptr;
    bool m_playingHere = false;
};

} // namespace ondrel::ui
