#include "external/media_probe.h"

#include "process/command_template.h"
#include "process/shell_runner.h"
#include "settings/field_formatters.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace ondrel {
namespace {

// Each section prints one line per stream, led by its letter, its values
// between bars; a section without streams prints nothing.
const std::string kSummaryInform = "General;G|%Format%|%Duration%|%VideoCount%|%AudioCount%|%Cover%\\n\n"
                                   "Video;V|%Width%|%Height%|%FrameCount%|%Bits-(Pixel*Frame)%|%Format%|"
                                   "%Format_Version%|%CodecID%|%Duration%|%Rotation%|%PixelAspectRatio%\\n\n"
                                   "Audio;A|%Format%|%SamplingRate%|%Format_Profile%|%Duration%|%Channel(s)%\\n\n"
                                   "Text;T|%Format%\\n";

// Before each file's lines in a run over several files, whether or not the
// probe could read the file.
const std::string kFileMark = "F|";

// The whole command reaches the shell as one argument, which the system
// takes up to 128 KiB long: a run over more names than fit is split.
constexpr std::size_t kLongestCommand = 96 * 1024;

// The summary asks for no value in its form for people ("1 min 30 s",
// "1 920 pixels"), which the probe otherwise writes out for every field of
// every stream: a quarter of its work on a short file, and the same answers.
const std::string kProbeOptions = "--ReadByHuman=0 ";

// The query as one single-quoted word, each % doubled for the template.
std::string informWord(const std::string& inform)
{
    std::string word = "--Inform='";
    for (char c : inform) {
        word += c;
        if (c == '%') word += '%';
    }
    return word + "'";
}

std::vector<std::string> barFields(std::string_view line)
{
    std::vector<std::string> fields;
    while (true) {
        const auto bar = line.find('|');
        fields.emplace_back(line.substr(0, bar));
        if (bar == std::string_view::npos) break;
        line.remove_prefix(bar + 1);
    }
    return fields;
}

// A number as the single-value queries always read it: blanks removed, its
// leading whole number, 0 without one.
long long numberIn(const std::string& field)
{
    return std::strtoll(withoutBlanks(field).c_str(), nullptr, 10);
}

std::string field(const std::vector<std::string>& fields, std::size_t index)
{
    return index < fields.size() ? fields[index] : std::string{};
}

// The probe's rotation in degrees ("90.000", "-90", "270") as whole quarter
// turns clockwise, 0 to 3; anything else is no rotation.
int quarterTurns(const std::string& field)
{
    const double degrees = std::strtod(field.c_str(), nullptr);
    const long turns = std::lround(degrees / 90.0);
    if (std::abs(degrees - static_cast<double>(turns) * 90.0) > 1.0) return 0;
    return static_cast<int>(((turns % 4) + 4) % 4);
}

} // namespace

std::string MediaProbe::commandFor(const std::string& inform, const std::string& sourcePath) const
{
    // The probe turns the name it is given into text and opens nothing whose
    // name is not UTF-8; given such a file as its standard input, it reads it all the same.
    const std::string tmpl = "'%@'/mediainfo " + kProbeOptions + informWord(inform) +
                             (isValidUtf8(sourcePath) ? " '%@'" : " /dev/stdin < '%@'");
    return fillTemplate(tmpl, {singleQuotedBody(m_resources), singleQuotedBody(sourcePath)});
}

MediaSummary MediaProbe::parseSummary(const std::string& answer)
{
    MediaSummary summary;
    bool video = false, audio = false;
    std::string_view rest{answer};
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.size() < 2 || line[1] != '|') continue;
        const std::vector<std::string> f = barFields(line.substr(2));
        if (line[0] == 'G' && !summary.answered) {
            summary.answered = true;
            summary.container = field(f, 0);
            summary.durationMs = numberIn(field(f, 1));
            summary.videoCount = static_cast<int>(numberIn(field(f, 2)));
            summary.audioCount = static_cast<int>(numberIn(field(f, 3)));
            summary.hasCover = field(f, 4) == "Yes";
        } else if (line[0] == 'V' && !video) {
            video = true;
            // A stream the container does not count still counts.
            summary.videoCount = std::max(summary.videoCount, 1);
            summary.width = numberIn(field(f, 0));
            summary.height = numberIn(field(f, 1));
            summary.frameCount = numberIn(field(f, 2));
            if (std::string bpp = withoutBlanks(field(f, 3)); !bpp.empty()) summary.bitsPerPixel = std::move(bpp);
            summary.videoFormat = field(f, 4);
            summary.videoFormatVersion = field(f, 5);
            summary.videoCodecId = field(f, 6);
            summary.videoDurationMs = numberIn(field(f, 7));
            summary.rotation = quarterTurns(field(f, 8)) * 90;
            if (const double ratio = std::strtod(field(f, 9).c_str(), nullptr); ratio > 0) summary.pixelAspect = ratio;
        } else if (line[0] == 'A' && !audio) {
            audio = true;
            summary.audioCount = std::max(summary.audioCount, 1);
            summary.audioFormat = field(f, 0);
            summary.audioSampleRate = numberIn(field(f, 1));
            summary.audioFormatProfile = field(f, 2);
            summary.audioDurationMs = numberIn(field(f, 3));
            summary.audioChannels = static_cast<int>(numberIn(field(f, 4)));
        } else if (line[0] == 'T') {
            summary.subtitleFormats.push_back(field(f, 0));
        }
    }
    // Some muxers write no length for the whole file (a WebM with alpha);
    // its streams still have theirs.
    if (summary.durationMs <= 0) summary.durationMs = std::max(summary.videoDurationMs, summary.audioDurationMs);
    return summary;
}

std::vector<MediaSummary> MediaProbe::summaries(const std::vector<std::string>& paths) const
{
    std::vector<MediaSummary> found(paths.size());
    std::vector<std::size_t> together;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        // A name that is not UTF-8 reaches the probe only as its standard input.
        if (isValidUtf8(paths[i]))
            together.push_back(i);
        else
            found[i] = summary(paths[i]);
    }
    const std::string inform = "File_Begin;" + kFileMark + "\\n\n" + kSummaryInform;
    const std::string probe =
        fillTemplate("'%@'/mediainfo " + kProbeOptions + informWord(inform), {singleQuotedBody(m_resources)});
    std::vector<std::size_t> run;
    std::string command = probe;
    for (std::size_t k = 0; k < together.size(); ++k) {
        const std::string word = " " + shellWord(paths[together[k]]);
        if (!run.empty() && command.size() + word.size() > kLongestCommand) {
            summariesOf(paths, run, command, found);
            run.clear();
            command = probe;
        }
        run.push_back(together[k]);
        command += word;
    }
    if (!run.empty()) summariesOf(paths, run, command, found);
    return found;
}

void MediaProbe::summariesOf(const std::vector<std::string>& paths, const std::vector<std::size_t>& together,
                             const std::string& command, std::vector<MediaSummary>& found) const
{
    if (together.size() == 1) {
        found[together.front()] = summary(paths[together.front()]);
        return;
    }
    ShellOptions options;
    options.control = m_control;
    const auto output = ShellRunner::probe(command, options);
    if (!output) {
        // One file the probe chokes on costs the others nothing.
        for (const std::size_t i : together)
            found[i] = summary(paths[i]);
        return;
    }
    // Each file's lines follow its mark, in the order the files were named.
    std::size_t file = 0;
    std::string lines;
    const auto flush = [&] {
        if (file > 0 && file <= together.size()) found[together[file - 1]] = parseSummary(lines);
        lines.clear();
    };
    std::string_view rest{*output};
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (line == kFileMark) {
            flush();
            ++file;
            continue;
        }
        lines.append(line).append("\n");
    }
    flush();
    if (file != together.size())
        for (const std::size_t i : together)
            found[i] = summary(paths[i]);
}

MediaSummary MediaProbe::summary(const std::string& path) const
{
    ShellOptions options;
    options.control = m_control;
    const auto output = ShellRunner::probe(commandFor(kSummaryInform, path), options);
    return output ? parseSummary(*output) : MediaSummary{};
}

} // namespace ondrel
