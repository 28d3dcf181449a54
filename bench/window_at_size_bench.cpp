// The window with 10,000 sound files listed and converting, as many at once as
// the machine has cores, while their icons are still made: the longest the
// event loop goes without running a 5 ms timer (at most 50 ms), while it
// converts for a while and until a Stop has ended the queue; with "queue",
// the Queue window is open all the while, following every file.
// Run: build/bin/window_at_size_bench [FILES=10000] [SECONDS=30] [queue]
#include "ui/queue_window.h"
#include "ui/ui_test_support.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <string_view>
#include <thread>

using namespace ondrel;
using namespace ondrel::test;

namespace {

constexpr qint64 kLimitMs = 50;

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app{argc, argv};
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
    const int seconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 30;
    const bool queueOpen = argc > 3 && std::string_view{argv[3]} == "queue";

    WindowFixture f;
    f.launch();
    // Names of one sound: what is measured is the window, not the disk.
    const std::string sound = makeClip(f.home().dir("one") + "/one.wav", {.seconds = 1, .video = false, .audioCodec = "pcm_s16le"});
    const std::string folder = f.home().dir("many");
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/sound%05d.wav", i);
        std::filesystem::create_hard_link(sound, folder + name);
    }
    f.window().openFiles({QString::fromStdString(folder)});
    triggerMenuItem(f.window().formatMenu(), "MP3");
    triggerMenuItem(f.window().qualityMenu(), "Normal");
    const int atOnce = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
    f.window().controller().setSimultaneous(atOnce);
    if (queueOpen) f.window().queueWindow().showWindow();

    QElapsedTimer sinceTick;
    qint64 converting = 0;
    qint64 stopping = 0;
    qint64* longest = &converting;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { *longest = std::max(*longest, sinceTick.restart()); });
    sinceTick.start();
    ticker.start(5);
    f.window().convertToolbar();
    std::printf("Convert pressed; converting for %d s\n", seconds);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < seconds * 1000LL && f.window().controller().isRunning())
        QTest::qWait(20);
    longest = &stopping;
    clock.restart();
    f.window().controller().killConversion();
    while (f.window().controller().isRunning() && clock.elapsed() < 120000)
        QTest::qWait(20);
    const qint64 stopMs = clock.elapsed();
    ticker.stop();

    std::printf("rows listed:                     %zu, %d at once%s\n", f.window().controller().sources().size(),
                atOnce, queueOpen ? ", the Queue window open" : "");
    std::printf("longest stall while converting:  %lld ms over %d s (limit %lld ms)\n",
                static_cast<long long>(converting), seconds, static_cast<long long>(kLimitMs));
    std::printf("longest stall until stopped:     %lld ms; the Stop took %lld ms\n", static_cast<long long>(stopping),
                static_cast<long long>(stopMs));
    return converting < kLimitMs && stopping < kLimitMs ? 0 : 1;
}
