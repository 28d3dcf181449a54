// ondrel-playback-check FILE: opens FILE with the desktop's media backend, the
// way the preview panel would, and says whether it plays. It runs as a child
// of the window because a backend that lacks one of its own parts can crash
// the process that loads it; here that costs a child, not the window.
//
// Exit status 0: the file opened and its first picture (or, for sound, its
// first moment of playback) arrived. Otherwise the one line on standard output
// says why.
#include <QAudioOutput>
#include <QGuiApplication>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>
#include <cstdio>
#include <cstdlib>

namespace {

// The backend needs a few seconds at most to open a short preview; a file that
// shows nothing by then would leave the panel blank.
constexpr int kGiveUpAfterMs = 8000;

int finish(const QString& reason)
{
    std::fputs(qPrintable(reason + '\n'), stdout);
    std::fflush(stdout);
    return reason.isEmpty() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    // No window is shown: the check decodes into a sink of its own.
    if (!std::getenv("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app{argc, argv};
    if (argc != 2) return finish(QStringLiteral("usage: ondrel-playback-check FILE"));

    QMediaPlayer player;
    if (!player.isAvailable()) return finish(QStringLiteral("the desktop has no media playback backend"));
    QAudioOutput audio;
    audio.setMuted(true);
    player.setAudioOutput(&audio);
    QVideoSink sink;
    player.setVideoOutput(&sink);

    QString reason = QStringLiteral("the media backend did not open the file in time");
    auto done = [&](const QString& why) {
        reason = why;
        app.quit();
    };
    QObject::connect(&player, &QMediaPlayer::errorOccurred, &app, [&](QMediaPlayer::Error, const QString& text) {
        done(text.isEmpty() ? QStringLiteral("the media backend cannot play this file") : text);
    });
    QObject::connect(&player, &QMediaPlayer::mediaStatusChanged, &app, [&](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::InvalidMedia) done(QStringLiteral("the media backend cannot read this file"));
        if (status == QMediaPlayer::LoadedMedia) player.play();
    });
    QObject::connect(&sink, &QVideoSink::videoFrameChanged, &app, [&](const QVideoFrame& frame) {
        if (frame.isValid()) done({});
    });
    QObject::connect(&player, &QMediaPlayer::positionChanged, &app, [&](qint64 position) {
        if (position > 0 && !player.hasVideo()) done({});
    });
    QTimer::singleShot(kGiveUpAfterMs, &app, &QCoreApplication::quit);

    player.setSource(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1])));
    app.exec();
    return finish(reason);
}
