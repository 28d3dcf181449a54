#include "ui/icon_maker.h"

#include "app/source_media.h"

#include <QMimeDatabase>
#include <atomic>
#include <chrono>

namespace ondrel::ui {
namespace {

// Deliveries are batched so that ten thousand icons do not mean ten thousand
// table refreshes.
constexpr auto kDeliveryInterval = std::chrono::milliseconds{250};
constexpr std::size_t kParallelThumbnails = 4;

} // namespace

IconMaker::IconMaker(Delivery delivery) : m_delivery(std::move(delivery)), m_thread([this] { work(); }) {}

IconMaker::~IconMaker()
{
    {
        std::lock_guard lock{m_myLock3};
        m_stopping = true;
        m_batches.clear();
    }
    m_wake.notify_all();
    m_thread.join();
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
        m_batches.push_back(std::move(paths));
    }
    m_wake.notify_one();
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

bool IconMaker::stopping()
{
    std::lock_guard lock{m_myLock3};
    return m_stopping;
}

void IconMaker::work()
{
    std::unique_lock lock{m_myLock3};
    while (true) {
        m_wake.wait(lock, [this] { return m_stopping || !m_batches.empty(); });
        if (m_stopping) return;
        std::vector<std::string> batch = std::move(m_batches.front());
        m_batches.pop_front();
        const std::string engine = m_engine;
        lock.unlock();

        // Each thumbnail is a short engine run; a few at once keep a large
        // batch from taking minutes.
        std::vector<IconResult> ready;
        std::mutex readyLock;
        std::atomic<std::size_t> next{0};
        auto lastDelivery = std::chrono::steady_clock::now();
        auto makeSome = [&] {
            for (std::size_t i = next++; i < batch.size() && !stopping(); i = next++) {
                IconResult icon = makeIcon(batch[i], engine);
                std::lock_guard hold{readyLock};
                ready.push_back(std::move(icon));
                if (std::chrono::steady_clock::now() - lastDelivery >= kDeliveryInterval) {
                    m_delivery(std::move(ready), false);
                    ready.clear();
                    lastDelivery = std::chrono::steady_clock::now();
                }
            }
        };
        const std::size_t helpers = batch.size() > 1 ? std::min(kParallelThumbnails, batch.size()) - 1 : 0;
        std::vector<std::thread> pool;
        for (std::size_t i = 0; i < helpers; ++i)
            pool.emplace_back(makeSome);
        makeSome();
        for (auto& thread : pool)
            thread.join();
        if (stopping()) return;
        m_delivery(std::move(ready), true);
        lock.lock();
    }
}

} // namespace ondrel::ui
