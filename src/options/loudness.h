// Even loudness: a first engine run measures the source (EBU R128, the
// engine's loudnorm filter), and the conversion applies what it measured in
// one linear pass to -16 LUFS integrated under a -1.5 dBTP ceiling. The
// conversion's filter is planned with named slots for the measured values,
// so the planned (and dry-run) command shows where they go.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ondrel {

// The measuring run's filter: it prints the measurement as JSON at its end.
inline constexpr std::string_view kLoudnessMeasureFilter = "loudnorm=I=-16:TP=-1.5:LRA=11:print_format=json";

// The conversion's filter, its slots filled from the measurement.
inline constexpr std::string_view kLoudnessApplyFilter =
    "loudnorm=I=-16:TP=-1.5:LRA={LRA}:measured_I={measured_I}:measured_TP={measured_TP}:"
    "measured_LRA={measured_LRA}:measured_thresh={measured_thresh}:offset={offset}:linear=true";

struct LoudnessMeasurement {
    double integrated = 0; // LUFS; -inf for silence
    double truePeak = 0;   // dBTP
    double range = 0;      // LU
    double threshold = 0;  // LUFS
    double targetOffset = 0;
};

// The measurement the engine printed last in its log; nothing when the log
// holds none or one that does not read as numbers.
std::optional<LoudnessMeasurement> parseLoudnessMeasurement(std::string_view log);

// The filter that applies a measurement: the apply filter with its slots
// filled, or "anull" for a source with nothing above the silence gate, which
// has no loudness to bring up (its hiss would be raised by 80 dB).
std::string loudnessFilterFor(const LoudnessMeasurement& measured);

// The planned command line with the apply filter, where it stands as an
// engine argument (outside quotes, so never inside a file name), replaced by
// the filter for the measurement.
std::string withMeasuredLoudness(const std::string& commandLine, const LoudnessMeasurement& measured);

// The planned command line for a source without sound: nothing to measure
// or even out, so the apply filter gives way to "anull".
std::string withoutLoudness(const std::string& commandLine);

// The measuring run's "-af" value for a conversion whose chain is this:
// what stands before the apply filter (the audio sync), then the measurement.
std::string loudnessMeasureChain(std::string_view conversionChain);

} // namespace ondrel
