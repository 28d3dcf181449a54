/*
 * Keeps the constant table of Formats and answers questions about one by name. The family, DVD and
 * television standard queries all go through the same lookup, and each turns an unknown name into
 * a harmless default instead of failing.
 */
#include "settings/format_table.h"

#include <algorithm>
#include <array>

namespace ondrel {
namespace {

using F = FamilyKind;
using V = VideoStandard;
// Members left out of a row take their defaults: no DVD, no standard, no AC3. Values are
// positional, so the Apple TV rows must spell out the two before takesAc3 to reach it.
constexpr std::array<FormatTraits, 30> kFormats{{
    {"All Devices", F::Device, ".m4v"},
    {"iPhone/iPod", F::Device, ".m4v"},
    {"Retina", F::Device, ".m4v"},
    {"iPod nano", F::Device, ".m4v"},
    {"iPod classic", F::Device, ".m4v"},
    {"iPad", F::Device, ".m4v"},
    {"Apple TV", F::Device, ".m4v", false, V::None, true},
    {"iPad Retina", F::Device, ".m4v"},
    {"ATV 1080p", F::Device, ".m4v", false, V::None, true},
    {"QuickTime", F::Device, ".mov"},
    {"MPEG-4", F::Device, ".mp4"},
    {"Matroska", F::Device, ".mkv"},
    {"MPEG-1", F::Mpeg, ".mpg"},
    {"MPEG-2", F::Mpeg, ".mpg"},
    {"DVD-NTSC", F::Mpeg, ".vob", true, V::Ntsc},
    {"DVD-PAL", F::Mpeg, ".vob", true, V::Pal},
    {"AAC", F::Audio, ".m4a"},
    {"MP3", F::Audio, ".mp3"},
    {"WAV", F::Audio, ".wav"},
    {"AIFF", F::Audio, ".aiff"},
    {"WMA", F::Audio, ".wma"},
    {"AC3", F::Audio, ".ac3"},
    {"ALAC", F::Audio, ".m4a"},
    {"AVI", F::Avi, ".avi"},
    {"Xvid", F::Avi, ".avi"},
    {"DivX", F::Avi, ".avi"},
    {"Flash", F::Avi, ".flv"},
    {"Win Media", F::Avi, ".wmv"},
    {"Theora", F::Avi, ".ogg"},
    {"WebM", F::Avi, ".webm"},
}};

} // namespace

std::span<const FormatTraits> allFormats()
{
    return kFormats;
}

// An exact, case-sensitive search. The pointer refers to the static table, so callers may keep it.
const FormatTraits* formatTraits(std::string_view formatName)
{
    const auto it = std::find_if(kFormats.begin(), kFormats.end(),
                                 [&](const FormatTraits& format) { return format.name == formatName; });
    return it == kFormats.end() ? nullptr : &*it;
}

std::optional<FamilyKind> familyOf(std::string_view formatName)
{
    const FormatTraits* format = formatTraits(formatName);
    return format ? std::optional{format->family} : std::nullopt;
}

bool isDvdFormat(std::string_view formatName)
{
    const FormatTraits* format = formatTraits(formatName);
    return format && format->dvd;
}

// None has two meanings here: "MPEG-2" has no fixed standard, and an unknown name has no row. Use
// formatTraits to tell them apart.
VideoStandard videoStandardOf(std::string_view formatName)
{
    const FormatTraits* format = formatTraits(formatName);
    return format ? format->standard : VideoStandard::None;
}

} // namespace ondrel
