#include "ui/preview_panel.h"

#include <QAudioOutput>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMediaPlayer>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QVideoWidget>

namespace ondrel::ui {

PreviewPanel::PreviewPanel(QWidget* parent) : QWidget(parent, Qt::Tool)
{
    setObjectName("previewPanel");
    setWindowTitle(tr("Preview"));
    resize(480, 340);
    auto* column = new QVBoxLayout(this);
    auto* video = new QVideoWidget(this);
    column->addWidget(video, 1);
    m_message = new QLabel(this);
    m_message->setTextFormat(Qt::PlainText); // a file name or the player's words
    m_message->setWordWrap(true);
    column->addWidget(m_message);
    auto* buttons = new QHBoxLayout;
    auto* playPause = new QPushButton(tr("Play/Pause"), this);
    m_openExternally = new QPushButton(tr("Open in Default Viewer"), this);
    buttons->addWidget(playPause);
    buttons->addStretch();
    buttons->addWidget(m_openExternally);
    column->addLayout(buttons);

    m_player = new QMediaPlayer(this);
    auto* audio = new QAudioOutput(this);
    m_player->setAudioOutput(audio);
    m_player->setVideoOutput(video);
    connect(playPause, &QPushButton::clicked, this,
            [this] { m_player->playbackState() == QMediaPlayer::PlayingState ? m_player->pause() : m_player->play(); });
    connect(m_openExternally, &QPushButton::clicked, this,
            [this] { QDesktopServices::openUrl(QUrl::fromLocalFile(m_previewString)); });
    connect(m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error, const QString& text) {
        m_message->setText(
            tr("This preview cannot be played here (%1). Open it in the default viewer instead.").arg(text));
    });
}

void PreviewPanel::showFile(const QString& path)
{
    m_previewString = path;
    // A failed preview leaves no file; the panel still comes up and says so.
    m_message->setText(QFileInfo::exists(path) ? QFileInfo{path}.fileName() : tr("The preview could not be made."));
    m_openExternally->setEnabled(QFileInfo::exists(path));
    m_player->setSource(QUrl::fromLocalFile(path));
    show();
    raise();
    activateWindow();
    if (QFileInfo::exists(path)) m_player->play();
}

void PreviewPanel::stop()
{
    m_player->stop();
    m_player->setSource({});
}

void PreviewPanel::closeEvent(QCloseEvent* event)
{
    m_player->stop();
    emit closed();
    event->accept();
}

} // namespace ondrel::ui
