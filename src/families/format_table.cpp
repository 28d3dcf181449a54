/*
 * Keeps the Formats in one constant table that serves both as the menu's order and as the lookup
 * from a name to its family.
 */
#include "families/format_table.h"

#include <array>

namespace ondrel {
namespace {

using F = FamilyKind;
// The length must equal the number of rows: one row too many does not compile, while one too few
// leaves a nameless Device entry at the end of the menu.
constexpr std::array<FormatEntry, 35> kFormats{{
    {"All Devices", F::Device},
    {"iPhone/iPod", F::Device},
    {"Retina", F::Device},
    {"iPod nano", F::Device},
    {"iPod classic", F::Device},
    {"iPad", F::Device},
    {"Apple TV", F::Device},
    {"iPad Retina", F::Device},
    {"ATV 1080p", F::Device},
    {"QuickTime", F::Device},
    {"MPEG-4", F::Device},
    {"Matroska", F::Device},
    {"MPEG-1", F::Mpeg},
    {"MPEG-2", F::Mpeg},
    {"DVD-NTSC", F::Mpeg},
    {"DVD-PAL", F::Mpeg},
    {"AAC", F::Audio},
    {"MP3", F::Audio},
    {"WAV", F::Audio},
    {"AIFF", F::Audio},
    {"WMA", F::Audio},
    {"AC3", F::Audio},
    {"ALAC", F::Audio},
    {"AVI", F::Avi},
    {"Xvid", F::Avi},
    {"DivX", F::Avi},
    {"Flash", F::Avi},
    {"Win Media", F::Avi},
    {"Theora", F::Avi},
    {"WebM", F::Avi},
    {"AV1 (MP4)", F::Modern, true},
    {"AV1 (WebM)", F::Modern, true},
    {"HEVC (MP4)", F::Modern, true},
    {"Opus", F::Audio, true},
    {"FLAC", F::Audio, true},
}};

} // namespace

std::span<const FormatEntry> allFormats()
{
    // The span points into static storage and stays valid for the whole run.
    return kFormats;
}

std::optional<FamilyKind> familyOf(std::string_view formatName)
{
    // Names must match exactly, letter case included.
    for (const auto& entry : kFormats)
        if (entry.name == formatName) return entry.family;
    return std::nullopt;
}

} // namespace ondrel
