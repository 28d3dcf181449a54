// Progress of the file being converted, read from the engine's log: the row's
// progress record, the percentage and the time remaining.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ondrel {

// The per-row progress record: the circle a row of the source list draws. Its
// value is a percentage of one pass; the maximum is 100 for one pass and 200
// for two. (The name is the long-known one of the row's progress indicator.)
class ODProgressIndicator {
  public:
    // A row's file starts converting in one pass: the circle shows, out of 100.
    // (Named for the timer that once started with it; the queue's timer now
    // reads the logs.)
    void startMPEGTimer()
    {
        m_visible = true;
        m_maximum = 100;
    }
    // The same for a two-pass conversion, out of 200.
    void startMPEGTimerTwoPass()
    {
        m_visible = true;
        m_maximum = 200;
    }
    // Sets the circle's value: how far the row's file is, as the queue read it.
    void testActionRules2(int progressValue) { m_value = progressValue; }
    // The circle's value.
    int checkDoubleValue() const { return m_value; }
    int maximum() const { return m_maximum; }
    bool isVisible() const { return m_visible; }
    // A row whose conversion failed shows an empty circle, so that it is never
    // taken for a converted one.
    void markFailed()
    {
        m_value = 0;
        m_failed = true;
    }
    void clearFailure() { m_failed = false; }
    bool failed() const { return m_failed; }

  private:
    int m_value = 0;
    int m_maximum = 100;
    bool m_visible = true;
    bool m_failed = false;
};

// The last status update of an engine log.
struct ProgressReading {
    double frames = 0;                 // frames done
    std::optional<double> fps;         // speed in frames per second
    std::optional<double> timeSeconds; // position reached in the output
    std::optional<double> speed;       // "speed=1.5x"
};

ProgressReading parseProgressLog(std::string_view log);
// The newest status update of the log at path, read from its tail only: the
// thread that runs the engine reads it, and a log on a cluster's storage may
// be slow to read.
ProgressReading readProgressLog(const std::string& path);

struct ProgressInputs {
    float totalFrameCount = 0;
    double durationSeconds = 0; // for sound-only runs, which report no frames
    bool secondPass = false;
    bool secondPassTime = false;
    bool audioConvert = false;
};

struct ProgressUpdate {
    int progressValue = 0;
    std::string statusText;
};

// One tick of the progress timer for one running file: its row's value and
// status text from the last reading of its log. (The long-known name of the
// list's refresh; the queue calls it for each running file, job_queue.cpp.)
ProgressUpdate updateListNew(const ProgressReading& reading, const ProgressInputs& inputs);

// "0:07m remaining", "1:05m remaining".
std::string timeRemainingText(long long minutes);

// The engine's own words about a failure: the last lines of its log that are
// neither progress updates nor the stream listing, led by the line of the
// codec, muxer or filter that said why.
std::vector<std::string> engineErrorLines(std::string_view log, std::size_t count = 3);

// Whether the engine found the source's data ending before its index said it
// would (a file cut off while it was copied or recorded).
bool sourceEndsEarly(std::string_view log);

} // namespace ondrel
