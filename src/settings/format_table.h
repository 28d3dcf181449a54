// The thirty Formats in menu order, each with the facts the rest of Ondrel
// decides by: the family that converts it, the extension of its output, whether
// it is a DVD target and which television standard it follows.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace ondrel {

enum class FamilyKind { Device, Mpeg, Audio, Avi };

enum class VideoStandard { None, Ntsc, Pal };

struct FormatTraits {
    std::string_view name;
    FamilyKind family;
    std::string_view extension; // with its dot
    // The engine's DVD target sets picture size, rate and codecs; the output
    // can be authored as a DVD folder.
    bool dvd = false;
    VideoStandard standard = VideoStandard::None;
    // A device whose player also takes AC3 sound, offered beside AAC.
    bool takesAc3 = false;
};

std::span<const FormatTraits> allFormats();
// Null for a name that is no Format.
const FormatTraits* formatTraits(std::string_view formatName);
std::optional<FamilyKind> familyOf(std::string_view formatName);
bool isDvdFormat(std::string_view formatName);
VideoStandard videoStandardOf(std::string_view formatName);

} // namespace ondrel
