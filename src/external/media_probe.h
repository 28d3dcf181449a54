// Questions to the media probe, in its own command form: one query a file
// gives every value the run needs of it, a source before converting it and an
// output after.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ondrel {

class ChildControl;

// What the probe says about one file. Numbers it did not give are 0; the
// stream values are those of the file's first video and first audio stream,
// and the subtitle formats those of every subtitle stream.
struct MediaSummary {
    bool answered = false; // the probe ran and printed the file's general values
    std::string container; // "MPEG-4", "MPEG-PS", "Matroska", "Wave", ...
    long long durationMs = 0;
    int videoCount = 0;
    int audioCount = 0;
    bool hasCover = false; // a picture attached to the file (cover art), which is no video stream

    long long width = 0;
    long long height = 0;
    long long frameCount = 0;
    std::optional<std::string> bitsPerPixel; // as the probe writes it: "0.032"
    std::string videoFormat;                 // "AVC", "MPEG Video", "MPEG-4 Visual", ...
    std::string videoFormatVersion;          // "Version 2" for MPEG-2 video
    std::string videoCodecId;                // the container's name for it: "avc1", "mp4v", "V_MPEG4/ISO/AVC"
    int rotation = 0;                        // how a player turns the stored picture: 0, 90, 180 or 270 degrees
    double pixelAspect = 1.0;                // width of a stored pixel as displayed, over its height
    std::string audioFormat;                 // "AAC", "Opus", "FLAC", ...
    std::string audioFormatProfile;          // "Layer 3" for MP3, "Layer 2" for MP2
    long long audioSampleRate = 0;           // Hz
    int audioChannels = 0;
    std::vector<std::string> subtitleFormats; // per subtitle stream, in order: "UTF-8", "ASS", "PGS", ...
    // The lengths of the first video and audio stream; a file whose general
    // length the probe does not know may still know its streams'.
    long long videoDurationMs = 0;
    long long audioDurationMs = 0;

    bool hasVideo() const { return videoCount > 0; }
    bool hasAudio() const { return audioCount > 0; }
};

// What the run asks of its sources: each one's summary. MediaProbe asks
// mediainfo; a test can answer from a table instead.
class SummaryProbe {
  public:
    virtual ~SummaryProbe() = default;
    // The summaries of several files, in their order; an empty summary for a
    // file nothing could be read from.
    virtual std::vector<MediaSummary> summaries(const std::vector<std::string>& paths) const = 0;
};

class MediaProbe : public SummaryProbe {
  public:
    explicit MediaProbe(std::string resourcesFolder) : m_resources(std::move(resourcesFolder)) {}
    // Each probe runs under control, so a Stop ends a probe that hangs.
    void setControl(ChildControl* control) { m_control = control; }

    // One probe run for every value of the summary; an empty summary when the
    // probe could not be run or read nothing.
    MediaSummary summary(const std::string& path) const;
    // The summaries of several files from one probe run, in their order; the
    // probe's start-up is most of what a summary costs.
    std::vector<MediaSummary> summaries(const std::vector<std::string>& paths) const override;

    // The command line for one query, with its %% written as the template has them.
    std::string commandFor(const std::string& inform, const std::string& sourcePath) const;
    const std::string& resourcesFolder() const { return m_resources; }

    // Reads the probe's answer to the query summary() asks: one line per
    // stream, led by its section's letter, its values between bars.
    static MediaSummary parseSummary(const std::string& answer);

  private:
    // Fills in the summaries of the files at these places of paths from one
    // run of command, which names them in that order.
    void summariesOf(const std::vector<std::string>& paths, const std::vector<std::size_t>& together,
                     const std::string& command, std::vector<MediaSummary>& found) const;

    std::string m_resources;
    ChildControl* m_control = nullptr;
};

} // namespace ondrel
