// Dropping a folder of 10,000 and one of 20,000 files on the window: how long
// until they are listed (at most a second each), how long the event loop is
// ever held up while their icons are made, and the memory each row costs.
// Run: build/bin/window_intake_bench [COUNT...]
#include "ui/ui_test_support.h"

#include "ui/source_table_model.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <unistd.h>
#include <vector>

using namespace ondrel;
using namespace ondrel::test;

namespace {

double residentMegabytes()
{
    std::ifstream statm{"/proc/self/statm"};
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Lists a folder of count files in a fresh window; returns the milliseconds
// from the drop until the list showed them.
qint64 measure(int count)
{
    WindowFixture f;
    f.launch();
    const std::string folder = f.home().dir("many");
    // Every tenth file is a real clip, so the engine makes thumbnails too.
    const std::string clip = f.clip("real.mov");
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/clip%05d.mov", i);
        if (i % 10 == 0)
            std::filesystem::copy_file(clip, folder + name);
        else
            writeText(folder + name, "");
    }
    QTest::qWait(100);
    const double before = residentMegabytes();

    // The longest the event loop goes without running a 5 ms timer.
    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] { longestGap = std::max(longestGap, sinceTick.restart()); });

    QElapsedTimer clock;
    clock.start();
    f.window().openFiles({QString::fromStdString(folder)});
    QApplication::processEvents(); // the table lays itself out
    const qint64 listedMs = clock.elapsed();
    const double listed = residentMegabytes();
    sinceTick.start();
    ticker.start();
    while (f.window().statusLabel().isVisible() && clock.elapsed() < 600000)
        QTest::qWait(20);
    ticker.stop();
    const qint64 iconsMs = clock.elapsed();
    const double withIcons = residentMegabytes();

    std::printf("rows listed:                %zu\n", f.window().controller().sources().size());
    std::printf("listed after drop:          %lld ms (limit 1000 ms)\n", static_cast<long long>(listedMs));
    std::printf("icons done after:           %lld ms\n", static_cast<long long>(iconsMs));
    std::printf("longest event-loop stall:   %lld ms (while icons were made)\n", static_cast<long long>(longestGap));
    std::printf("memory per row, listed:     %.0f bytes\n", (listed - before) * 1024 * 1024 / count);
    std::printf("memory per row, with icons: %.0f bytes\n\n", (withIcons - before) * 1024 * 1024 / count);
    return listedMs;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app{argc, argv};
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i)
        counts.push_back(std::max(1, std::atoi(argv[i])));
    if (counts.empty()) counts = {10000, 20000};
    bool withinLimit = true;
    for (const int count : counts)
        withinLimit = measure(count) <= 1000 && withinLimit;
    return withinLimit ? 0 : 1;
}
