#include "core/throughput_meter.h"

#include <algorithm>

namespace ondrel {
namespace {

// Drops the points before the window, keeping the last one before its start
// so that the window's start can be placed between two points.
template <typename Point> void trimToWindow(std::deque<Point>& points)
{
    const double start = points.back().working - ThroughputMeter::kWindowSeconds;
    while (points.size() >= 2 && points[1].working <= start)
        points.pop_front();
}

// How far the window's start lies from the first point toward the second:
// the window slides smoothly between readings instead of by whole points.
template <typename Point> double startFraction(const std::deque<Point>& points)
{
    const double start = points.back().working - ThroughputMeter::kWindowSeconds;
    if (points.size() < 2 || points[0].working >= start) return 0;
    const double gap = points[1].working - points[0].working;
    return gap > 0 ? std::clamp((start - points[0].working) / gap, 0.0, 1.0) : 0;
}

template <typename Point, typename Field> double atStart(const std::deque<Point>& points, double fraction, Field field)
{
    const double first = points[0].*field;
    return points.size() < 2 ? first : first + (points[1].*field - first) * fraction;
}

} // namespace

void ThroughputMeter::advance(double now)
{
    if (!m_clockStarted) {
        m_clockStarted = true;
        m_wall = now;
    }
    const double elapsed = std::max(0.0, now - m_wall);
    m_wall = std::max(m_wall, now);
    if (m_paused || m_engines == 0) return;
    m_working += elapsed;
    m_slotSeconds += elapsed * m_engines;
}

void ThroughputMeter::record()
{
    // Events at one working moment are one point.
    if (!m_points.empty() && m_points.back().working >= m_working)
        m_points.back() = {m_working, m_slotSeconds, m_done};
    else
        m_points.push_back({m_working, m_slotSeconds, m_done});
    trimToWindow(m_points);
}

// No point is recorded: the rates stand where the last reading left them,
// and the working time up to the pause counts at the next one.
void ThroughputMeter::pause(double now)
{
    advance(now);
    m_paused = true;
}

void ThroughputMeter::resume(double now)
{
    advance(now);
    m_paused = false;
}

void ThroughputMeter::started(const FileKey& file, double now)
{
    advance(now);
    const auto [at, added] = m_files.try_emplace(file);
    if (!added && at->second.engineRunning) --m_engines;
    at->second = Track{};
    ++m_engines;
    record();
}

void ThroughputMeter::reading(const FileKey& file, double now, double doneSeconds)
{
    const auto at = m_files.find(file);
    if (at == m_files.end()) return;
    advance(now);
    Track& track = at->second;
    // A reading that lags one read before it takes nothing back.
    if (doneSeconds > track.done) {
        m_done += doneSeconds - track.done;
        track.done = doneSeconds;
    }
    if (!track.points.empty() && track.points.back().working >= m_working)
        track.points.back().done = track.done;
    else
        track.points.push_back({m_working, track.done});
    trimToWindow(track.points);
    record();
}

void ThroughputMeter::engineEnded(const FileKey& file, double now)
{
    const auto at = m_files.find(file);
    if (at == m_files.end() || !at->second.engineRunning) return;
    advance(now);
    at->second.engineRunning = false;
    --m_engines;
    record();
}

void ThroughputMeter::finished(const FileKey& file, double now, std::optional<double> convertedWork)
{
    const auto at = m_files.find(file);
    if (at == m_files.end()) return;
    advance(now);
    if (at->second.engineRunning) --m_engines;
    if (convertedWork && *convertedWork > at->second.done) m_done += *convertedWork - at->second.done;
    m_files.erase(at);
    record();
}

std::optional<double> ThroughputMeter::slotRate() const
{
    if (m_points.size() < 2) return std::nullopt;
    const double fraction = startFraction(m_points);
    const QueuePoint& last = m_points.back();
    const double span = last.working - atStart(m_points, fraction, &QueuePoint::working);
    const double slotSeconds = last.slotSeconds - atStart(m_points, fraction, &QueuePoint::slotSeconds);
    const double done = last.done - atStart(m_points, fraction, &QueuePoint::done);
    if (span < kMinimumSeconds || slotSeconds <= 0 || done <= 0) return std::nullopt;
    return done / slotSeconds;
}

std::optional<double> ThroughputMeter::fileRate(const FileKey& file) const
{
    const auto at = m_files.find(file);
    if (at == m_files.end()) return std::nullopt;
    const std::optional<double> slot = slotRate();
    const auto& points = at->second.points;
    if (points.size() < 2) return slot;
    const double fraction = startFraction(points);
    const double span = points.back().working - atStart(points, fraction, &FilePoint::working);
    const double done = points.back().done - atStart(points, fraction, &FilePoint::done);
    if (span < kMinimumSeconds || done <= 0) return slot;
    const double own = done / span;
    if (!slot) return own;
    // From none at the least span measured to all over a whole window, so
    // that the file's own rate takes over without a jump.
    const double weight = std::min(1.0, (span - kMinimumSeconds) / (kWindowSeconds - kMinimumSeconds));
    return weight * own + (1 - weight) * *slot;
}

} // namespace ondrel
