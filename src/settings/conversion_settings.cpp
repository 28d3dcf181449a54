/*
 * Ties each field of the settings record to its stored names, option, label, control kind and
 * record member in one constant table, and walks that table. Each row holds a member pointer, so a
 * loop over the rows can read, write or compare the record without naming its members. Rows sit at
 * their enumerators' positions, which is checked at compile time, so finding a field's row is a
 * plain index with no search. Resetting the record does not use the table: it starts from the
 * struct's own default values.
 */
#include "settings/conversion_settings.h"

#include "settings/field_formatters.h"

namespace ondrel {
namespace {

using S = ConversionSettings;
using K = FieldKind;
using F = Field;

// Each row sets exactly one of the two member pointers: check boxes pass nullptr for the text and
// then give the flag, while the other kinds give the text and leave the flag null. Code elsewhere
// picks the branch by testing the flag. Rows of kind TextField also carry a formatter; for the
// rest it stays null.
constexpr std::array<FieldInfo, kFieldCount> kFields{{
    {F::Quality, "quality", "ODLastQuality", "quality", "Quality", K::Segment, &S::quality},
    {F::Format, "format", "ODLastFormat", "format", "Format", K::Segment, &S::format},
    {F::VideoCodec, "videoCodec", "ODLastVideoCodec", "video-codec", "Video Codec", K::PopUp, &S::videoCodec},
    {F::VideoFrameRate, "videoFrameRate", "ODLastVideoFrameRate", "video-frame-rate", "Frame Rate", K::PopUp,
     &S::videoFrameRate},
    {F::Channels, "channels", "ODLastChannels", "channels", "Channels", K::PopUp, &S::channels},
    {F::AudioBitRate, "audioBitRate", "ODLastAudioBitRate", "audio-bit-rate", "Audio Bit Rate", K::PopUp,
     &S::audioBitRate},
    {F::AudioSampleRate, "audioSampleRate", "ODLastAudioSampleRate", "audio-sample-rate", "Sample Rate", K::PopUp,
     &S::audioSampleRate},
    {F::AudioCodec, "audioCodec", "ODLastAudioCodec", "audio-codec", "Audio Codec", K::PopUp, &S::audioCodec},
    {F::Deinterlace, "deinterlace", "ODLastDeinterlace", "deinterlace", "Deinterlace", K::CheckBox, nullptr,
     &S::deinterlace},
    {F::TwoPass, "twoPass", "ODLast2Pass", "two-pass", "2-Pass Encoding", K::CheckBox, nullptr, &S::twoPass},
    {F::VideoBitRate, "videoBitRate", "ODLastVideoBitRate", "video-bit-rate", "Video Bit Rate", K::TextField,
     &S::videoBitRate, nullptr, bitRateFormatter},
    {F::SizeWidth, "sizeWidth", "ODLastSizeWidth", "size-width", "Width", K::TextField, &S::sizeWidth, nullptr,
     pixelsFormatter},
    {F::SizeHeight, "sizeHeight", "ODLastSizeHeight", "size-height", "Height", K::TextField, &S::sizeHeight, nullptr,
     pixelsFormatter},
    {F::CropTop, "cropTop", "ODLastCropTop", "crop-top", "Crop Top", K::TextField, &S::cropTop, nullptr,
     pixelsFormatter},
    {F::CropBottom, "cropBottom", "ODLastCropBottom", "crop-bottom", "Crop Bottom", K::TextField, &S::cropBottom,
     nullptr, pixelsFormatter},
    {F::CropLeft, "cropLeft", "ODLastCropLeft", "crop-left", "Crop Left", K::TextField, &S::cropLeft, nullptr,
     pixelsFormatter},
    {F::CropRight, "cropRight", "ODLastCropRight", "crop-right", "Crop Right", K::TextField, &S::cropRight, nullptr,
     pixelsFormatter},
    {F::TrimStartMin, "trimStartMin", "ODLastTrimStartMin", "trim-start-min", "Trim Start Minutes", K::TextField,
     &S::trimStartMin, nullptr, trimMinutesFormatter},
    {F::TrimEndMin, "trimEndMin", "ODLastTrimEndMin", "trim-end-min", "Trim End Minutes", K::TextField, &S::trimEndMin,
     nullptr, trimMinutesFormatter},
    {F::TrimStartSec, "trimStartSec", "ODLastTrimStartSec", "trim-start-sec", "Trim Start Seconds", K::TextField,
     &S::trimStartSec, nullptr, trimSecondsFormatter},
    {F::TrimEndSec, "trimEndSec", "ODLastTrimEndSec", "trim-end-sec", "Trim End Seconds", K::TextField, &S::trimEndSec,
     nullptr, trimSecondsFormatter},
    {F::FileSize, "fileSize", "ODLastFileSize", "file-size", "File Size", K::TextField, &S::fileSize, nullptr,
     fileSizeFormatter},
    {F::JoinVideos, "joinVideos", "ODLastJoinVideos", "join-videos", "Join Videos", K::CheckBox, nullptr,
     &S::joinVideos},
    {F::Volume, "volume", "ODLastVolume", "volume", "Volume", K::PopUp, &S::volume},
    {F::FixAudioSync, "fixAudioSync", "ODLastFixAudioSync", "fix-audio-sync", "Fix Audio Sync", K::CheckBox, nullptr,
     &S::fixAudioSync},
    {F::CopySubtitles, "copySubtitles", "ODLastCopySubtitles", "copy-subtitles", "Subtitles", K::CheckBox, nullptr,
     &S::copySubtitles},
    {F::AllStreams, "allStreams", "ODLastAllStreams", "all-streams", "All Streams", K::CheckBox, nullptr,
     &S::allStreams},
    {F::KeepOriginalDate, "keepOriginalDate", "ODKeepOriginalDate", "keep-original-date", "Keep Original Date",
     K::CheckBox, nullptr, &S::keepOriginalDate},
    {F::CreateDVD, "createDVD", "ODCreateDVD", "create-dvd", "Create DVD", K::CheckBox, nullptr, &S::createDVD},
    {F::NormalizeLoudness, "normalizeLoudness", "ODLastNormalizeLoudness", "normalize-loudness", "Normalize Loudness",
     K::CheckBox, nullptr, &S::normalizeLoudness},
}};

// Compares every row's enumerator with its index. If the Width and Height rows were swapped, index
// 11 would hold SizeHeight (12) and the build would stop. A row left out at the end is caught too:
// the array's last element would be value-initialized, with field 0 at index 29.
constexpr bool rowsFollowTheEnum()
{
    for (std::size_t i = 0; i < kFields.size(); ++i)
        if (static_cast<std::size_t>(kFields[i].field) != i) return false;
    return true;
}
static_assert(rowsFollowTheEnum(), "a field's row sits at its enumerator's position");

} // namespace

void ConversionSettings::resetToAuto()
{
    ConversionSettings fresh;
    // These two are saved into the fresh record first, because the assignment below overwrites
    // every member. A member added to the struct later is reset without any change here.
    fresh.format = format;
    fresh.quality = quality;
    *this = fresh;
}

const std::array<FieldInfo, kFieldCount>& settingsFields()
{
    return kFields;
}

// The enumerator is used directly as the index with no range check, so the argument must be one of
// the declared fields, not a number cast from outside.
const FieldInfo& fieldInfo(Field field)
{
    return kFields[static_cast<std::size_t>(field)];
}

// Texts are compared exactly as stored, so "5" and "5m" count as a difference even though they
// format alike.
std::vector<Field> changedOptions(const ConversionSettings& before, const ConversionSettings& after)
{
    std::vector<Field> changed;
    for (const FieldInfo& info : kFields) {
        if (info.field == Field::Format || info.field == Field::Quality) continue;
        // The flag is tested first because a check box row has a null text pointer, and reading
        // through a null member pointer is undefined.
        const bool differs = info.flag ? before.*info.flag != after.*info.flag : before.*info.text != after.*info.text;
        if (differs) changed.push_back(info.field);
    }
    return changed;
}

} // namespace ondrel
