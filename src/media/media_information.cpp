#include "media/media_information.h"

#include "media/source_check.h"
#include "process/command_template.h"
#include "process/shell_runner.h"
#include "settings/field_formatters.h"

#include <algorithm>

namespace ondrel {
namespace {

// Replaces every occurrence in one pass, so a replacement that contains what
// it replaces ("MB" by " MB") is not found again.
std::string replaced(std::string text, std::string_view what, std::string_view with)
{
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

// The probe spells bit-rate units "kb/s" and "Mb/s" since its 2017 releases;
// the panel keeps the "Kbps" and "Mbps" it has always shown.
std::string inPanelUnits(std::string value)
{
    value = replaced(std::move(value), "kb/s", "Kbps");
    return replaced(std::move(value), "Mb/s", "Mbps");
}

int entryNumber(std::string_view piece)
{
    const char tens = piece[5], ones = piece[6];
    if (tens < '0' || tens > '9' || ones < '0' || ones > '9') return 0;
    return (tens - '0') * 10 + (ones - '0');
}

} // namespace

bool MediaInformation::isEmpty() const
{
    return std::all_of(informationRows().begin(), informationRows().end(),
                       [this](const InformationRow& row) { return (this->*row.field).empty(); });
}

const std::array<InformationRow, 14>& informationRows()
{
    using M = MediaInformation;
    static const std::array<InformationRow, 14> kRows{{
        {"Container", "Format", &M::containerFormat},
        {"Container", "Length", &M::containerLength},
        {"Container", "Bit Rate", &M::containerBitRate},
        {"Container", "Size", &M::containerSize},
        {"Video", "Codec", &M::videoCodec},
        {"Video", "Bit Rate", &M::videoBitRate},
        {"Video", "Aspect Ratio", &M::videoAspectRatio},
        {"Video", "Frame Rate", &M::videoFrameRate},
        {"Video", "Resolution", &M::videoResolution},
        {"Video", "Bits/Pixel", &M::bitsPerPixel},
        {"Audio", "Codec", &M::audioCodec},
        {"Audio", "Sample Rate", &M::audioSampleRate},
        {"Audio", "Channels", &M::audioChannels},
        {"Audio", "Bit Rate", &M::audioBitRate},
    }};
    return kRows;
}

std::string containerLengthShown(std::string value)
{
    return replaced(std::move(value), "mn", "min");
}

std::string bitRateShown(std::string value)
{
    value = withoutBlanks(inPanelUnits(std::move(value)));
    value = replaced(std::move(value), "Kbps", " Kbps");
    return replaced(std::move(value), "Mbps", " Mbps");
}

std::string sizeShown(std::string value)
{
    value = withoutBlanks(std::move(value));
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

std::string frameRateShown(std::string value)
{
    return replaced(withoutBlanks(std::move(value)), "fps", " fps");
}

MediaInformation parseMediaInformation(std::string_view probeOutput)
{
    MediaInformation info;
    std::string width = " ", height = " ";
    std::size_t start = 0;
    while (start <= probeOutput.size()) {
        auto end = probeOutput.find(',', start);
        if (end == std::string_view::npos) end = probeOutput.size();
        const std::string_view piece = probeOutput.substr(start, end - start);
        start = end + 1;
        if (piece.size() < 9) continue;
        std::string value{piece.substr(8)};
        switch (entryNumber(piece)) {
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
            height = replaced(withoutBlanks(value), "pixels", " pixels");
            info.videoResolution = width + " x " + height;
            break;
        case 11:
            info.bitsPerPixel = value;
            break;
        case 12:
            info.audioCodec = value;
            break;
        case 13:
            info.audioSampleRate = value;
            break;
        case 14:
            info.audioChannels = value;
            break;
        case 15:
            info.audioBitRate = inPanelUnits(value);
            break;
        default:
            break;
        }
    }
    return info;
}

std::string informationCommand(const std::string& resourcesFolder, const std::string& sourcePath)
{
    const std::string resources = singleQuotedBody(resourcesFolder);
    return fillTemplate("'%@'/mediainfo --Inform=file://'%@'/format.txt '%@'",
                        {resources, resources, singleQuotedBody(sourcePath)});
}

MediaInformation infoRun(const std::string& resourcesFolder, const std::string& sourcePath)
{
    if (auto refusal = sourceRefusal(sourcePath)) {
        MediaInformation refused;
        refused.refusal = std::move(*refusal);
        return refused;
    }
    ShellOptions options;
    options.timeLimit = kQueryTimeLimit;
    return parseMediaInformation(ShellRunner::run(informationCommand(resourcesFolder, sourcePath), options).output);
}

} // namespace ondrel
