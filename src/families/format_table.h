// The Formats in menu order and the family that converts each.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace ondrel {

enum class FamilyKind { Device, Mpeg, Audio, Avi, Modern };

struct FormatEntry {
    std::string_view name;
    FamilyKind family;
    // Shown in the menu's "Modern" group, whatever its family: today's
    // codecs, sound-only ones included.
    bool modern = false;
};

std::span<const FormatEntry> allFormats();
std::optional<FamilyKind> familyOf(std::string_view formatName);

} // namespace ondrel
