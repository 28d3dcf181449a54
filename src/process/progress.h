// Progress of the file being converted, read from the engine's log: the row's
// progress record, the percentage and the time remaining.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ondrel {

// The per-row progress record. Its value is a percentage of one pass; the
// maximum is 100 for one pass and 200 for two.
class ODProgressIndicator {
  public:
    void startMPEGTimer()
    {
        m_visible = true;
        m_maximum = 100;
    }
    void startMPEGTimerTwoPass()
    {
        m_visible = true;
        m_maximum = 200;
    }
    void testActionRules2(int progressValue)
    {
        m_currentStep = progressValue;
        m_value = progressValue;
    }
    int checkDoubleValue() const { return m_value; }
    int currentStep() const { return m_currentStep; }
    int maximum() const { return m_maximum; }
    bool isVisible() const { return m_visible; }
    // A row whose conversion failed shows an empty circle, so that it is never
    // taken for a converted one.
    void markFailed()
    {
        m_value = 0;
        m_currentStep = 0;
        m_failed = true;
    }
    void clearFailure() { m_failed = false; }
    bool failed() const { return m_failed; }

  private:
    int m_currentStep = 0;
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

// One tick of the progress timer.
ProgressUpdate updateListNew(const ProgressReading& reading, const ProgressInputs& inputs);

// "0:07m remaining", "1:05m remaining".
std::string timeRemainingText(long long minutes);

// The engine's own words about a failure: the last lines of its log that are
// neither progress updates nor the stream listing.
std::vector<std::string> engineErrorLines(std::string_view log, std::size_t count = 3);

} // namespace ondrel
