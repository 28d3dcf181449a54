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

    // sourcePath is the file the preview was made from: its name heads the panel.
    void showFile(const QString& path, const QString& sourcePath = {});
    // A row without a preview of its own: the panel names it and offers to make one.
    void offerPreview(const QString& sourcePath);
    // The preview it offered is being made.
    void previewStarted();
    const QString& previewString() const { return m_previewString; }
    // The source the panel shows, or offers to preview.
    const QString& sourcePath() const { return m_sourcePath; }
    QString sourceName() const;
    QPushButton& makePreviewButton() { return *m_makePreview; }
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
    // Make Preview, for the source the panel offers it for.
    void previewWanted();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void checkPlayback();
    void playHere();
    void fallBack(const QString& reason);
    void makePlayer();
    void showSource(const QString& sourcePath);

    QString m_previewString;
    QString m_sourcePath;
    QProcess* m_check = nullptr;
    QMediaPlayer* m_player = nullptr;
    QVBoxLayout* m_column = nullptr;
    QLabel* m_message = nullptr;
    QPushButton* m_playPause = nullptr;
    QSlider* m_seekBar = nullptr;
    QPushButton* m_openExternally = nullptr;
    QPushButton* m_makePreview = nullptr;
    bool m_playingHere = false;
};

} // namespace ondrel::ui
