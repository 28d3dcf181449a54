// The thirty Formats in menu order and the family that converts each.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace ondrel {

enum class FamilyKind { Device, Mpeg, Audio, Avi };

struct FormatEntry {
    std::string_view name;
    FamilyKind family;
};

std::span<const FormatEntry> allFormats();
std::optional<FamilyKind> familyOf(std::string_view formatName);

} // namespace ondrel
