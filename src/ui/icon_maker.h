// Makes the 32 by 32 icons of newly listed files on background threads, a
// few at a time: a frame grabbed by the engine, else the name of the file
// type's theme icon. Files are taken in the order they were added, except
// that the rows the list shows (prefer) go first.
#pragma once

#include <QImage>
#include <QString>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

namespace ondrel::ui {

struct IconResult {
    QString path;
    QImage thumbnail; // null when the engine could not make one
    QString iconName; // the theme icon of the file's type
    QString genericIconName;
};

class IconMaker {
  public:
    // Called on an icon thread with finished icons; allDone on the delivery
    // that leaves no icon to make. The receiver hands them to the main thread.
    using Delivery = std::function<void(std::vector<IconResult> icons, bool allDone)>;

    explicit IconMaker(Delivery delivery);
    ~IconMaker();
    IconMaker(const IconMaker&) = delete;
    IconMaker& operator=(const IconMaker&) = delete;

    void getImages(std::vector<std::string> paths);
    // A file the list shows now: its icon is made before the others waiting.
    void prefer(const std::string& path);
    // Where the engine is, for thumbnails; empty means no thumbnails.
    void setEnginePath(std::string engine);

    static IconResult makeIcon(const std::string& path, const std::string& engine);

  private:
    void work();
    // The next file to make an icon of, taken off the queue; false when none is left.
    bool take(std::string& path);

    Delivery m_delivery;
    std::mutex m_myLock3;
    std::condition_variable m_wake;
    std::deque<std::string> m_order;           // as added
    std::deque<std::string> m_wanted;          // shown, the latest last
    std::unordered_set<std::string> m_waiting; // added and not taken yet
    std::vector<IconResult> m_ready;           // made and not delivered yet
    std::chrono::steady_clock::time_point m_lastDelivery{};
    int m_making = 0;
    std::string m_engine;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

} // namespace ondrel::ui
