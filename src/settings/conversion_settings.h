// The record of the user's choices for the next conversion: Format, Quality and
// the 28 advanced options, each held in the form the window shows it, and the
// one table that names every field of it.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace ondrel {

inline constexpr std::string_view kAuto = "Auto";
inline constexpr std::string_view kNoFormat = "Format";
inline constexpr std::string_view kNoQuality = "Quality";
inline constexpr std::string_view kNormal = "Normal";
inline constexpr std::string_view kHigh = "High";
inline constexpr std::string_view kPassthrough = "Passthrough";
// Earlier versions could store the Quality "Advanced", which reads back as Normal.
inline constexpr std::string_view kStoredAdvancedQuality = "Advanced";

struct ConversionSettings {
    std::string quality{kNoQuality};
    std::string format{kNoFormat};
    std::string videoCodec{kAuto};
    std::string videoFrameRate{kAuto};
    std::string channels{kAuto};
    std::string audioBitRate{kAuto};
    std::string audioSampleRate{kAuto};
    std::string audioCodec{kAuto};
    bool deinterlace = false;
    bool twoPass = false;
    std::string videoBitRate;
    std::string sizeWidth;
    std::string sizeHeight;
    std::string cropTop;
    std::string cropBottom;
    std::string cropLeft;
    std::string cropRight;
    std::string trimStartMin;
    std::string trimEndMin;
    std::string trimStartSec;
    std::string trimEndSec;
    std::string fileSize;
    bool joinVideos = false;
    std::string volume{kAuto};
    bool fixAudioSync = false;
    bool copySubtitles = false;
    bool allStreams = false;
    bool keepOriginalDate = false;
    bool createDVD = false;
    bool normalizeLoudness = false;

    // Pop-ups back to "Auto", check boxes off, text fields empty; Format and
    // Quality stay.
    void resetToAuto();
    bool isIncomplete() const { return format == kNoFormat || quality == kNoQuality; }
    bool isHigh() const { return quality == kHigh; }

    bool operator==(const ConversionSettings&) const = default;
};

// The fields in the order settings documents store them: the first
// kDocumentLineCount as one line each; the later ones, check boxes all, as a
// "name=1" line after them when they are on (docs/settings-documents.md).
enum class Field {
    Quality,
    Format,
    VideoCodec,
    VideoFrameRate,
    Channels,
    AudioBitRate,
    AudioSampleRate,
    AudioCodec,
    Deinterlace,
    TwoPass,
    VideoBitRate,
    SizeWidth,
    SizeHeight,
    CropTop,
    CropBottom,
    CropLeft,
    CropRight,
    TrimStartMin,
    TrimEndMin,
    TrimStartSec,
    TrimEndSec,
    FileSize,
    JoinVideos,
    Volume,
    FixAudioSync,
    CopySubtitles,
    AllStreams,
    KeepOriginalDate,
    CreateDVD,
    NormalizeLoudness,
};

enum class FieldKind { Segment, PopUp, CheckBox, TextField };

struct FieldInfo {
    Field field;
    // The field's stored name: its key in a job's journal and the object name
    // of its control in the window. Stored files rely on it; it never changes.
    std::string_view name;
    // Its key in the remembered settings (the user defaults); never changes.
    std::string_view rememberedKey;
    // ondrel-cli's option for it, without the leading dashes.
    std::string_view option;
    // How a message to the user names it.
    std::string_view label;
    FieldKind kind;
    std::string ConversionSettings::*text = nullptr;
    bool ConversionSettings::*flag = nullptr;
    // A text field's canonical form of what was typed.
    std::string (*formatter)(std::string_view typed) = nullptr;
};

inline constexpr std::size_t kFieldCount = 30;
// The lines every version of Ondrel reads; a document has at least these.
inline constexpr std::size_t kDocumentLineCount = 29;
const std::array<FieldInfo, kFieldCount>& settingsFields();
const FieldInfo& fieldInfo(Field field);
// The options (every field but Format and Quality) whose values differ
// between the two records, in record order.
std::vector<Field> changedOptions(const ConversionSettings& before, const ConversionSettings& after);
inline std::string_view fieldName(Field field)
{
    return fieldInfo(field).name;
}

} // namespace ondrel
