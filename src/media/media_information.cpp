/*
 * Asks the mediainfo probe about one source and turns its answer into texts ready to show. infoRun
 * lets sourceRefusal speak first, then builds the command, runs it and hands the output to
 * parseMediaInformation. The parser cuts the output at commas, reads a number from each piece and
 * sends the value through the matching "Shown" function into its field. The table from
 * informationRows names those fields, and the emptiness questions go through it.
 */
#include "media/media_information.h"

#include "media/source_check.h"
#include "process/command_template.h"
#include "process/shell_runner.h"
#include "settings/field_formatters.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

namespace ondrel {
namespace {

// Replaces every occurrence in one pass, so a replacement that contains what
// it replaces ("MB" by " MB") is not found again.
std::string replaced(std::string text, std::string_view what, std::string_view with)
{
    // The search goes on behind the text just put in. The text looked for must not be empty: it
    // would be found at every place and the loop would not end.
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

// Reads the two digits at offsets 5 and 6, so the piece must have at least seven characters; the
// parser sees to that. Anything but digits gives 0, which belongs to no kind and is passed over.
int entryNumber(std::string_view piece)
{
    const char tens = piece[5], ones = piece[6];
    if (tens < '0' || tens > '9' || ones < '0' || ones > '9') return 0;
    return (tens - '0') * 10 + (ones - '0');
}

} // namespace

// Looks at the table's fields alone. The refusal has no row, so it does not count here.
bool MediaInformation::isEmpty() const
{
    return std::all_of(informationRows().begin(), informationRows().end(),
                       [this](const InformationRow& row) { return (this->*row.field).empty(); });
}

const std::array<InformationRow, 17>& informationRows()
{
    using M = MediaInformation;
    // The array's size must match the number of rows: a missing row would leave a null member
    // pointer, which isEmpty and sectionHasValues would then follow.
    static const std::array<InformationRow, 17> kRows{{
        {"Container", "Format", &M::containerFormat},
        {"Container", "Length", &M::containerLength},
        {"Container", "Bit Rate", &M::containerBitRate},
        {"Container", "Size", &M::containerSize},
        {"Video", "Codec", &M::videoCodec},
        {"Video", "Bit Rate", &M::videoBitRate},
        {"Video", "Aspect Ratio", &M::videoAspectRatio},
        {"Video", "Frame Rate", &M::videoFrameRate},
        {"Video", "Resolution", &M::videoResolution},
        {"Video", "Rotation", &M::videoRotation},
        {"Video", "Displayed", &M::videoDisplayedSize},
        {"Video", "Bits/Pixel", &M::bitsPerPixel},
        {"Audio", "Codec", &M::audioCodec},
        {"Audio", "Sample Rate", &M::audioSampleRate},
        {"Audio", "Channels", &M::audioChannels},
        {"Audio", "Bit Rate", &M::audioBitRate},
        {"Subtitles", "Streams", &M::subtitleStreams},
    }};
    return kRows;
}

// The section must be spelled as in the table's first column; an unknown one gives false.
bool sectionHasValues(const MediaInformation& info, std::string_view section)
{
    return std::any_of(informationRows().begin(), informationRows().end(), [&](const InformationRow& row) {
        return row.section == section && !(info.*row.field).empty();
    });
}

// "3 mn 20 s" becomes "3 min 20 s"; a text that already says "min" holds no "mn" and stays as it
// is.
std::string containerLengthShown(std::string value)
{
    return replaced(std::move(value), "mn", "min");
}

std::string bitRateShown(std::string value)
{
    // The probe groups digits with blanks and spells its units in two ways
    // ("1 536 kb/s", "152 b/s", "12.3 Mb/s"); Ondrel writes every rate as its
    // own fields do, the number whole and one blank before the unit: "1536 Kbps".
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kUnits{{
        {"b/s", "bps"},
        {"bps", "bps"},
        {"kb/s", "Kbps"},
        {"Kb/s", "Kbps"},
        {"kbps", "Kbps"},
        {"Kbps", "Kbps"},
        {"Mb/s", "Mbps"},
        {"Mbps", "Mbps"},
        {"Gb/s", "Gbps"},
        {"Gbps", "Gbps"},
    }};
    const std::string compact = withoutBlanks(value);
    const auto unitAt = compact.find_first_not_of("0123456789.");
    // Text that starts with no digit, a bare number and an empty text have no unit to translate,
    // so they return with just their blanks gone.
    if (unitAt == 0 || unitAt == std::string::npos) return compact;
    // The unit is the whole rest, so "128 kb/s / 64 kb/s" yields "kb/s/64kb/s", matches no row and
    // is returned below with its blanks.
    const std::string_view unit = std::string_view{compact}.substr(unitAt);
    for (const auto& [probes, ours] : kUnits)
        if (unit == probes) return compact.substr(0, unitAt) + " " + std::string{ours};
    return value; // a form the probe never wrote before: as it is
}

std::string sizeShown(std::string value)
{
    value = withoutBlanks(std::move(value));
    // The binary names must be shortened first, as the loop below looks for the short ones: "4.37
    // GiB" goes through "4.37GiB" and "4.37GB" to "4.37 GB".
    value = replaced(std::move(value), "MiB", "MB");
    value = replaced(std::move(value), "GiB", "GB");
    value = replaced(std::move(value), "KiB", "KB");
    for (std::string_view unit : {"MB", "GB", "KB", "Byte"})
        value = replaced(std::move(value), unit, " " + std::string{unit});
    return value;
}

std::string videoCodecShown(const std::string& value)
{
    if (value == "AVC") return "H.264";
    if (value == "HEVC") return "H.265";
    if (value == "RLE") return "Apple Animation";
    return value;
}

// Takes "format|profile": "MPEG Audio|Layer 3" becomes "MP3", and "AAC|LC" becomes "AAC LC".
// Without a bar, or with nothing after it, the format stands alone with no blank behind it.
std::string audioCodecShown(const std::string& value)
{
    const auto bar = value.find('|');
    const std::string format = value.substr(0, bar);
    const std::string profile = bar == std::string::npos ? std::string{} : value.substr(bar + 1);
    if (format == "ADPCM" && profile == "U-Law") return "\u03bc-law";
    if (format == "ADPCM" && profile == "A-Law") return "A-law";
    if (format == "MPEG Audio" && profile == "Layer 3") return "MP3";
    if (format == "MPEG Audio" && profile == "Layer 2") return "MP2";
    return profile.empty() ? format : format + " " + profile;
}

// Taking the blanks out first gives one blank before the unit however the probe spaced it.
std::string frameRateShown(std::string value)
{
    return replaced(withoutBlanks(std::move(value)), "fps", " fps");
}

namespace {

enum class EntryKind { General, Video, Audio, Subtitle, None };

// These ranges must agree with the switch in parseMediaInformation. Rotation and pixel aspect, 16
// and 17, belong to the video although they are numbered after the audio.
EntryKind kindOf(int entry)
{
    if (entry >= 1 && entry <= 4) return EntryKind::General;
    if ((entry >= 5 && entry <= 11) || entry == 16 || entry == 17) return EntryKind::Video;
    if (entry >= 12 && entry <= 15) return EntryKind::Audio;
    if (entry == 18) return EntryKind::Subtitle;
    return EntryKind::None;
}

// The order of the video entries in the template: a number that does not
// come after the last one starts the next stream.
int videoOrder(int entry)
{
    // 16 and 17 become 12 and 13, right behind 11. They cannot clash with the audio's 12 and 13,
    // which are compared against a separate last number.
    return entry >= 16 ? entry - 4 : entry;
}

// "90.000" -> 90; 0 for no turn or none given.
int quarterTurns(const std::string& rotation)
{
    const int degrees = static_cast<int>(std::lround(std::strtod(rotation.c_str(), nullptr)));
    // The result is in degrees, from 0 to 359. The second remainder brings negative turns into
    // that range: -90 gives 270, and 360 gives 0.
    return ((degrees % 360) + 360) % 360;
}

} // namespace

MediaInformation parseMediaInformation(std::string_view probeOutput)
{
    MediaInformation info;
    // A blank stands in for a side not yet read, so the resolution can be put together from either
    // one. It reads as 0 further down, which leaves the displayed size out.
    std::string width = " ", height = " ", rotation, pixelAspect;
    int lastVideo = 0, lastAudio = 0;
    // Once set, these stay set, so all further streams of that kind are passed over. An equal
    // number counts as a new stream too: 5 after 5 is a second video.
    bool laterVideo = false, laterAudio = false;
    std::vector<std::string> subtitles;
    std::size_t start = 0;
    // After a trailing comma, start equals the size; that yields an empty last piece, which the
    // length test drops.
    while (start <= probeOutput.size()) {
        auto end = probeOutput.find(',', start);
        if (end == std::string_view::npos) end = probeOutput.size();
        const std::string_view piece = probeOutput.substr(start, end - start);
        start = end + 1;
        // The value begins at offset 8, so a shorter piece has none and its field stays empty.
        // Values must not contain commas, as the rest would be taken for another piece.
        if (piece.size() < 9) continue;
        const int entry = entryNumber(piece);
        // The template writes each stream's entries in rising order; the
        // first stream of a kind is the one shown.
        if (kindOf(entry) == EntryKind::Video) {
            if (videoOrder(entry) <= lastVideo) laterVideo = true;
            lastVideo = videoOrder(entry);
            if (laterVideo) continue;
        } else if (kindOf(entry) == EntryKind::Audio) {
            if (entry <= lastAudio) laterAudio = true;
            lastAudio = entry;
            if (laterAudio) continue;
        }
        std::string value{piece.substr(8)};
        switch (entry) {
        case 1:
            info.containerFormat = value;
            break;
        case 2:
            info.containerLength = containerLengthShown(value);
            break;
        case 3:
            info.containerBitRate = bitRateShown(value);
            break;
        case 4:
            info.containerSize = sizeShown(value);
            break;
        case 5:
            info.videoCodec = videoCodecShown(value);
            break;
        case 6:
            info.videoBitRate = bitRateShown(value);
            break;
        case 7:
            info.videoAspectRatio = value;
            break;
        case 8:
            info.videoFrameRate = frameRateShown(value);
            break;
        case 9:
            width = withoutBlanks(value);
            info.videoResolution = width + " x " + height;
            break;
        case 10:
            // The blanks must go for the number's sake as well: "1 080 pixels" would later be read
            // as 1, while "1080 pixels" gives 1080.
            height = replaced(withoutBlanks(value), "pixels", " pixels");
            info.videoResolution = width + " x " + height;
            break;
        case 11:
            info.bitsPerPixel = value;
            break;
        case 12:
            info.audioCodec = audioCodecShown(value);
            break;
        case 13:
            info.audioSampleRate = value;
            break;
        case 14:
            info.audioChannels = value;
            break;
        case 15:
            info.audioBitRate = bitRateShown(value);
            break;
        case 16:
            rotation = withoutBlanks(value);
            break;
        case 17:
            pixelAspect = withoutBlanks(value);
            break;
        case 18: {
            // The probe's template cannot write a parenthesis only when a language is
            // known, so it writes "format|language" and the parentheses go on here.
            const auto bar = value.find('|');
            subtitles.push_back(bar == std::string::npos
                                    ? value
                                    : value.substr(0, bar) + " (" + value.substr(bar + 1) + ")");
            break;
        }
        default:
            break;
        }
    }
    // Worked out after the loop, when all entries are in. No turn leaves the rotation empty, so
    // its row counts as having no value.
    const int turns = quarterTurns(rotation);
    if (turns != 0) info.videoRotation = "rotated " + std::to_string(turns) + "\u00b0";
    const long long w = std::strtoll(width.c_str(), nullptr, 10), h = std::strtoll(height.c_str(), nullptr, 10);
    if (w > 0 && h > 0) {
        const double aspect = pixelAspect.empty() ? 1.0 : std::strtod(pixelAspect.c_str(), nullptr);
        // Stretches the stored width to square pixels: 720 at an aspect of 1.067 is shown as 768.
        // An aspect that cannot be read gives 0 and leaves the width alone.
        long long shownWidth = aspect > 0 ? std::llround(static_cast<double>(w) * aspect) : w;
        long long shownHeight = h;
        // Swapped only after the stretch, because the pixel aspect applies to the width as stored:
        // 1920 x 1080 turned by 90 is shown as 1080 x 1920.
        if (turns == 90 || turns == 270) std::swap(shownWidth, shownHeight);
        info.videoDisplayedSize = std::to_string(shownWidth) + " x " + std::to_string(shownHeight) + " pixels";
    }
    for (const std::string& stream : subtitles)
        info.subtitleStreams += (info.subtitleStreams.empty() ? "" : ", ") + stream;
    return info;
}

std::string informationCommand(const std::string& resourcesFolder, const std::string& sourcePath)
{
    const std::string resources = singleQuotedBody(resourcesFolder);
    // A path that is not valid UTF-8 is kept out of the probe's arguments: the shell opens the
    // file and the probe reads it from standard input. Both forms take the same three values in
    // the same order.
    return fillTemplate(isValidUtf8(sourcePath) ? "'%@'/mediainfo --Inform=file://'%@'/format.txt '%@'"
                                                : "'%@'/mediainfo --Inform=file://'%@'/format.txt /dev/stdin < '%@'",
                        {resources, resources, singleQuotedBody(sourcePath)});
}

MediaInformation infoRun(const std::string& resourcesFolder, const std::string& sourcePath)
{
    // A refused source never reaches the probe; the caller gets the reason and no other value.
    if (auto refusal = sourceRefusal(sourcePath)) {
        MediaInformation refused;
        refused.refusal = std::move(*refusal);
        return refused;
    }
    ShellOptions options;
    options.timeLimit = kQueryTimeLimit;
    // Empty output is no special case: the parser then returns with its fields unset.
    return parseMediaInformation(ShellRunner::run(informationCommand(resourcesFolder, sourcePath), options).output);
}

} // namespace ondrel
