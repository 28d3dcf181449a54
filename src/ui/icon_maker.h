// Makes the 32 by 32 icons of newly listed files on a background thread: a
// frame grabbed by the engine, else the name of the file type's theme icon.
// Batches run one after another, in the order they were added.
#pragma once

#include <QImage>
#include <QString>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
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
    // Called on the icon thread with finished icons; batchDone on the last
    // delivery of each batch. The receiver hands them to the main thread.
    using Delivery = std::function<void(std::vector<IconResult> icons, bool batchDone)>;

    explicit IconMaker(Delivery delivery);
    ~IconMaker();
    IconMaker(const IconMaker&) = delete;
    IconMaker& operator=(const IconMaker&) = delete;

    void getImages(std::vector<std::string> paths);
    // Where the engine is, for thumbnails; empty means no thumbnails.
    void setEnginePath(std::string engine);

    static IconResult makeIcon(const std::string& path, const std::string& engine);

  private:
    void work();
    bool stopping();

    Delivery m_delivery;
    std::mutex m_myLock3;
    std::condition_variable m_wake;
    std::deque<std::vector<std::string>> m_batches;
    std::string m_engine;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace ondrel::ui
