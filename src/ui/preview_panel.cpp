/*
 * Shows a preview file in a tool window, letting a helper process try to play it before a media
 * player is built in this process. showFile goes straight to playHere when a player already
 * exists, and otherwise through checkPlayback, whose outcome picks playHere or fallBack; fallBack
 * hands the file to the desktop. m_previewString is the file on show and also the token by which a
 * late check result notices that it is out of date. A new source passes through stop first, which
 * ends a running check and empties the player.
 */
#include "ui/preview_panel.h"

#include "app/folders.h"

#include <QAudioOutput>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMediaPlayer>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QVideoWidget>

namespace ondrel::ui {

namespace {

// Enough for the backend to open a 30-second preview on a slow machine; the
// check gives up on its own a little earlier.
constexpr int kCheckTimeLimitMs = 12000;

QString playbackCheckPath()
{
    return QDir{QString::fromStdString(AppPaths::helpersFolder())}.filePath(QStringLiteral("ondrel-playback-check"));
}

} // namespace

PreviewPanel::PreviewPanel(QWidget* parent) : QWidget(parent, Qt::Tool)
{
    setObjectName("previewPanel");
    setWindowTitle(tr("Preview"));
    resize(480, 360);
    m_column = new QVBoxLayout(this);
    m_message = new QLabel(this);
    m_message->setObjectName("previewMessage");
    m_message->setWordWrap(true);
    m_message->setTextFormat(Qt::PlainText);
    m_column->addWidget(m_message);
    m_seekBar = new QSlider(Qt::Horizontal, this);
    m_seekBar->setObjectName("previewSeekBar");
    m_seekBar->setAccessibleName(tr("Position"));
    m_seekBar->setEnabled(false);
    m_column->addWidget(m_seekBar);
    auto* buttons = new QHBoxLayout;
    m_playPause = new QPushButton(tr("Play/Pause"), this);
    m_playPause->setEnabled(false);
    m_openExternally = new QPushButton(tr("Open in Default Viewer"), this);
    m_makePreview = new QPushButton(tr("Make Preview"), this);
    m_makePreview->setObjectName("makePreview");
    m_makePreview->hide();
    connect(m_makePreview, &QPushButton::clicked, this, &PreviewPanel::previewWanted);
    buttons->addWidget(m_playPause);
    buttons->addWidget(m_makePreview);
    buttons->addStretch();
    buttons->addWidget(m_openExternally);
    m_column->addLayout(buttons);
    connect(m_openExternally, &QPushButton::clicked, this,
            [this] { QDesktopServices::openUrl(QUrl::fromLocalFile(m_previewString)); });
}

QString PreviewPanel::sourceName() const
{
    // A path that ends in a slash has no file name, so "/" would give an empty title; the whole
    // path stands in for it.
    const QString name = QFileInfo{m_sourcePath}.fileName();
    return name.isEmpty() ? m_sourcePath : name; // a volume's root
}

void PreviewPanel::showSource(const QString& sourcePath)
{
    // The old check and playback end before m_sourcePath changes, so nothing of the previous
    // preview plays on under the new title.
    stop();
    m_sourcePath = sourcePath;
    // The preview's own file has a name of Ondrel's: the panel names the source.
    setWindowTitle(m_sourcePath.isEmpty() ? tr("Preview") : tr("Preview of %1").arg(sourceName()));
    show();
    raise();
    activateWindow();
}

void PreviewPanel::offerPreview(const QString& sourcePath)
{
    showSource(sourcePath);
    // An empty path marks the panel as offering a preview, which is the state previewStarted asks
    // for.
    m_previewString.clear();
    m_openExternally->setEnabled(false);
    // Make Preview takes Play/Pause's place, so the panel keeps its size.
    m_playPause->hide();
    m_playPause->setEnabled(false);
    m_seekBar->setEnabled(false);
    m_seekBar->setValue(0);
    m_makePreview->show();
    m_makePreview->setEnabled(true);
    m_message->setText(tr("No preview of %1 has been made yet.").arg(sourceName()));
}

void PreviewPanel::previewStarted()
{
    // A path already set means a finished preview is on show, and its message must not be replaced
    // by news of one being made.
    if (!m_previewString.isEmpty()) return;
    m_makePreview->setEnabled(false);
    m_message->setText(tr("Making a preview of %1\u2026").arg(sourceName()));
}

void PreviewPanel::showFile(const QString& path, const QString& sourcePath)
{
    showSource(sourcePath);
    m_previewString = path;
    m_makePreview->hide();
    m_playPause->show();
    const bool made = QFileInfo::exists(path);
    m_openExternally->setEnabled(made);
    // A failed preview leaves no file; the panel still comes up and says so.
    if (!made) {
        m_message->setText(tr("The preview could not be made."));
        return;
    }
    // A player is built only after some file has passed the check, so the backend is known to load
    // and later files skip the child process. One that it cannot play still reaches fallBack
    // through errorOccurred.
    if (m_player) {
        playHere();
        return;
    }
    checkPlayback();
}

QString PreviewPanel::message() const
{
    return m_message->text();
}

void PreviewPanel::checkPlayback()
{
    m_message->setText(tr("Opening the preview..."));
    const QString checker = playbackCheckPath();
    // This is false for a missing file as well as for one without execute permission; neither
    // starts a process.
    if (!QFileInfo{checker}.isExecutable()) {
        fallBack(tr("Ondrel's playback check is missing"));
        return;
    }
    m_check = new QProcess(this);
    m_check->setProcessChannelMode(QProcess::SeparateChannels);
    // Only standard output is read, as the reason to show, so whatever the helper writes to
    // standard error stays out of the message.
    m_check->setStandardErrorFile(QProcess::nullDevice());
    // Captured by value: a result counts only while the panel still shows the file it was asked
    // about.
    const QString checked = m_previewString;
    // Exit status 0 means that the file plays. A normal exit with another status gives the
    // helper's output as the reason, while a crash, a kill at the time limit or a silent failure
    // gives the general one.
    connect(m_check, &QProcess::finished, this, [this, checked](int status, QProcess::ExitStatus how) {
        const QString said = QString::fromLocal8Bit(m_check->readAllStandardOutput()).trimmed();
        m_check->deleteLater();
        m_check = nullptr;
        if (checked != m_previewString) return;
        if (how == QProcess::NormalExit && status == 0)
            playHere();
        else if (how == QProcess::NormalExit && !said.isEmpty())
            fallBack(said);
        else
            fallBack(tr("the desktop's media playback is missing a part it needs"));
    });
    // A process that never started sends no finished signal, so this handler does the cleaning up
    // itself. A crash is followed by finished and is left to that handler.
    connect(m_check, &QProcess::errorOccurred, this, [this, checked](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart || checked != m_previewString) return;
        m_check->deleteLater();
        m_check = nullptr;
        fallBack(tr("Ondrel's playback check could not start"));
    });
    m_check->start(checker, {m_previewString});
    QPointer<QProcess> running = m_check;
    // The timer is not cancelled when the check ends early. The guarded pointer turns null once
    // the process is deleted, so a late timeout does nothing; a timely one kills the helper, and
    // finished then leads to fallBack.
    QTimer::singleShot(kCheckTimeLimitMs, this, [running] {
        if (running) running->kill();
    });
}

// Runs once in the panel's life, from playHere. A second run would double the connections, and one
// click on Play/Pause would then act twice.
void PreviewPanel::makePlayer()
{
    auto* video = new QVideoWidget(this);
    m_column->insertWidget(0, video, 1);
    m_player = new QMediaPlayer(this);
    m_player->setAudioOutput(new QAudioOutput(this));
    m_player->setVideoOutput(video);
    connect(m_playPause, &QPushButton::clicked, this,
            [this] { m_player->playbackState() == QMediaPlayer::PlayingState ? m_player->pause() : m_player->play(); });
    // The slider counts in milliseconds, so 30 seconds give a range of 0 to 30000.
    connect(m_player, &QMediaPlayer::durationChanged, this,
            [this](qint64 duration) { m_seekBar->setRange(0, static_cast<int>(duration)); });
    connect(m_player, &QMediaPlayer::positionChanged, this, [this](qint64 position) {
        // While the user drags the handle, playback must not pull it away from the mouse.
        if (!m_seekBar->isSliderDown()) m_seekBar->setValue(static_cast<int>(position));
    });
    // sliderMoved comes from dragging and not from setValue, so the position updates above do not
    // come back as seeks.
    connect(m_seekBar, &QSlider::sliderMoved, this, [this](int position) { m_player->setPosition(position); });
    connect(m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error, const QString& text) {
        if (m_playingHere) fallBack(text.isEmpty() ? tr("the media backend cannot play this file") : text);
    });
}

void PreviewPanel::playHere()
{
    if (!m_player) makePlayer();
    // Set before the source, because an error raised while the file opens is heeded only when this
    // flag is true.
    m_playingHere = true;
    m_message->setText(m_sourcePath.isEmpty() ? tr("Preview") : sourceName());
    m_playPause->setEnabled(true);
    m_seekBar->setEnabled(true);
    m_player->setSource(QUrl::fromLocalFile(m_previewString));
    m_player->play();
}

void PreviewPanel::fallBack(const QString& reason)
{
    // There is no player yet when the check itself failed.
    if (m_player) {
        m_player->stop();
        m_player->setSource({});
    }
    m_playingHere = false;
    m_playPause->setEnabled(false);
    m_seekBar->setEnabled(false);
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(m_previewString)))
        m_message->setText(
            tr("This preview cannot be played here (%1), so it was opened in your default viewer.").arg(reason));
    else
        m_message->setText(tr("This preview cannot be played here (%1), and no default viewer could open it; "
                              "the file is %2.")
                               .arg(reason, QDir::toNativeSeparators(m_previewString)));
    // Sent whether or not a viewer opened; the message above tells the two apart.
    emit fellBack(reason);
}

void PreviewPanel::stop()
{
    // Disconnecting comes before the kill: the finished handler reads through m_check, which is
    // null from here on.
    if (m_check) {
        m_check->disconnect(this);
        m_check->kill();
        m_check->deleteLater();
        m_check = nullptr;
    }
    m_playingHere = false;
    if (!m_player) return;
    m_player->stop();
    m_player->setSource({});
}

void PreviewPanel::closeEvent(QCloseEvent* event)
{
    // The check and the player let go of the file before closed is emitted, so a listener may
    // delete it.
    stop();
    emit closed();
    event->accept();
}

} // namespace ondrel::ui
