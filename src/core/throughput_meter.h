// How fast the queue converts, measured from the running files' readings:
// media seconds per second of working time, over the last stretch of it.
// The engine's own "speed=" counts from its start, time paused and its
// start-up included, so it would lower the rate after every pause.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace ondrel {

class ThroughputMeter {
  public:
    // A file of a job: the job's id and the file's place in it.
    using FileKey = std::pair<std::string, std::size_t>;

    // Rates are measured over this much of the latest working time...
    static constexpr double kWindowSeconds = 20;
    // ...and only once there is this much of it: the first readings of an
    // engine just started say little about its pace.
    static constexpr double kMinimumSeconds = 10;

    // Every call gives the time it is, in seconds of one steady clock.
    // Working time is that clock less the time paused and the time no
    // engine ran: a paused engine converts nothing, and a queue waiting for
    // its next plan is not slow.
    void pause(double now);
    void resume(double now);

    // The file's engine takes one of the queue's places.
    void started(const FileKey& file, double now);
    // Of the file's work over all its passes, done seconds are done.
    void reading(const FileKey& file, double now, double doneSeconds);
    // Its engines are done; only its output's checks are left, which take no place.
    void engineEnded(const FileKey& file, double now);
    // The file left the queue. A converted file's work counts whole, its
    // last stretch after the last reading included; a failed or stopped
    // file's work beyond what was read is none done.
    void finished(const FileKey& file, double now, std::optional<double> convertedWork);

    // Media seconds one place converts in a second of its working time,
    // with the start of each file's engine and its last moments counted.
    // Nothing until there is enough working time, or while nothing has
    // moved over all the window.
    std::optional<double> slotRate() const;
    // The file's own rate, which stands in for the place's rate more the
    // longer the file has been measured, or the place's rate until then.
    std::optional<double> fileRate(const FileKey& file) const;

  private:
    struct FilePoint {
        double working = 0;
        double done = 0;
    };
    struct QueuePoint {
        double working = 0;
        double slotSeconds = 0; // working seconds times the engines that ran
        double done = 0;
    };
    struct Track {
        std::deque<FilePoint> points;
        double done = 0;
        bool engineRunning = true;
    };

    void advance(double now);
    void record();

    double m_wall = 0;
    bool m_clockStarted = false;
    bool m_paused = false;
    int m_engines = 0;
    double m_working = 0;
    double m_slotSeconds = 0;
    double m_done = 0;
    std::deque<QueuePoint> m_points;
    std::map<FileKey, Track> m_files;
};

} // namespace ondrel
