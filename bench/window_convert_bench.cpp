// Convert pressed while a preview is made: how long the press holds the
// window (at most 100 ms) and the longest the event loop goes without running
// a 5 ms timer until both jobs have ended (at most 100 ms).
// Run: build/bin/window_convert_bench [ROUNDS=3]
#include "ui/ui_test_support.h"

#include "ui/preview_panel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <cstdio>

using namespace ondrel;
using namespace ondrel::test;

namespace {

constexpr qint64 kLimitMs = 100;

// One round in a fresh window; true when both figures are within the limit.
bool measure()
{
    WindowFixture f;
    f.launch();
    f.window().openFiles(
        qpaths({f.clip("long.mov", {.seconds = 60, .width = 640, .height = 480}), f.clip("short.mov")}));
    triggerMenuItem(f.window().formatMenu(), "MPEG-4");
    triggerMenuItem(f.window().qualityMenu(), "Normal");
    // Icons first, so their arrival does not count as the loop's own time.
    while (f.window().statusLabel().isVisible())
        QTest::qWait(20);

    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
    sinceTick.start();
    ticker.start(5);
    f.window().selectRow(0);
    f.window().previewRequest();
    QElapsedTimer pressed;
    pressed.start();
    f.window().convertToolbar();
    const qint64 convertMs = pressed.elapsed();
    while (f.window().controller().pleaseWait() || !f.window().previewPanel().isVisible())
        QTest::qWait(20);
    ticker.stop();

    std::printf("Convert pressed during a preview: %lld ms (limit %lld ms)\n", static_cast<long long>(convertMs),
                static_cast<long long>(kLimitMs));
    std::printf("longest event-loop stall:         %lld ms (limit %lld ms)\n\n", static_cast<long long>(longestGap),
                static_cast<long long>(kLimitMs));
    return convertMs < kLimitMs && longestGap < kLimitMs;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app{argc, argv};
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    bool withinLimit = true;
    for (int i = 0; i < rounds; ++i)
        withinLimit = measure() && withinLimit;
    return withinLimit ? 0 : 1;
}
