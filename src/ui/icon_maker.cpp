#include "ui/icon_maker.h"

#include "app/source_media.h"

#include <QMimeDatabase>
#include <chrono>

namespace ondrel::ui {
namespace {

// Deliveries are batched so that ten thousand icons do not mean ten thousand
// table refreshes.
constexpr auto kDeliveryInterval = std::chrono::milliseconds{250};
// Each thumbnail is a short engine run; a few at once keep a large list from
// taking minutes, and leave the machine to the conversions.
constexpr int kParallelThumbnails = 4;
// The rows shown lately; older requests are of rows scrolled past.
constexpr std::size_t kWantedKept = 256;

} // namespace

IconMaker::IconMaker(Delivery delivery) : m_delivery(std::move(delivery))
{
    for (int i = 0; i < kParallelThumbnails; ++i)
        m_threads.emplace_back([this] { work(); });
}

IconMaker::~IconMaker()
{
    {
        std::lock_guard lock{m_myLock3};
        m_stopping = true;
    }
    m_wake.notify_all();
    for (auto& thread : m_threads)
        thread.join();
}

void IconMaker::setEnginePath(std::string engine)
{
    std::lock_guard lock{m_myLock3};
    m_engine = std::move(engine);
}

void IconMaker::getImages(std::vector<std::string> paths)
{
    {
        std::lock_guard lock{m_myLock3};
        for (auto& path : paths)
            if (m_waiting.insert(path).second) m_order.push_back(std::move(path));
    }
    m_wake.notify_all();
}

void IconMaker::prefer(const std::string& path)
{
    std::lock_guard lock{m_myLock3};
    if (!m_waiting.contains(path)) return;
    m_wanted.push_back(path);
    if (m_wanted.size() > kWantedKept) m_wanted.pop_front();
}

IconResult IconMaker::makeIcon(const std::string& path, const std::string& engine)
{
    IconResult result;
    result.path = QString::fromStdString(path);
    const std::string png = sourceThumbnail(engine, path);
    if (!png.empty())
        result.thumbnail =
            QImage::fromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size()), "PNG");
    if (result.thumbnail.isNull()) {
        static const QMimeDatabase database;
        const QMimeType type = database.mimeTypeForFile(result.path);
        result.iconName = type.iconName();
        result.genericIconName = type.genericIconName();
    }
    return result;
}

bool IconMaker::take(std::string& path)
{
    for (auto* queue : {&m_wanted, &m_order}) {
        while (!queue->empty()) {
            path = queue == &m_wanted ? std::move(queue->back()) : std::move(queue->front());
            queue == &m_wanted ? queue->pop_back() : queue->pop_front();
            if (m_waiting.erase(path) > 0) return true;
        }
    }
    return false;
}

void IconMaker::work()
{
    std::unique_lock lock{m_myLock3};
    while (true) {
        std::string path;
        m_wake.wait(lock, [&] { return m_stopping || take(path); });
        if (m_stopping) return;
        const std::string engine = m_engine;
        ++m_making;
        lock.unlock();
        IconResult icon = makeIcon(path, engine);
        lock.lock();
        --m_making;
        if (m_stopping) return;
        m_ready.push_back(std::move(icon));
        const bool allDone = m_waiting.empty() && m_making == 0;
        const auto now = std::chrono::steady_clock::now();
        if (!allDone && now - m_lastDelivery < kDeliveryInterval) continue;
        m_lastDelivery = now;
        std::vector<IconResult> ready;
        ready.swap(m_ready);
        // Delivered under the lock, so that the last delivery is the one that says all is done.
        m_delivery(std::move(ready), allDone);
    }
}

} // namespace ondrel::ui
