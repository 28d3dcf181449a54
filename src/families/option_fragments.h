// The option readings the families share: one pop-up title or text field to
// one engine option, in the forms the settings record guarantees.
#pragma once

#include "process/command_fragments.h"
#include "process/command_template.h"
#include "settings/conversion_settings.h"

#include <string>
#include <string_view>
#include <vector>

namespace ondrel {

// The row of a family's preset table for a Format, or nothing.
template <typename Table> const typename Table::value_type* findPreset(const Table& presets, std::string_view format)
{
    for (const auto& row : presets)
        if (row.format == format) return &row;
    return nullptr;
}

std::string channelsFragment(const std::string& title);     // "2 (Stereo)" -> "-ac 2 "
std::string audioBitRateFragment(const std::string& title); // "128 Kbps" -> "-ab 128k "
std::string sampleRateFragment(const std::string& title);   // "44100 Hz" -> "-ar 44100 "
std::string frameRateFragment(const std::string& title);    // "25 fps (PAL)" -> "-r 25 "
std::string videoBitRateFragment(const std::string& text);  // "1500 Kbps" -> "-b 1500k "

// The size fields into sizeWidth, sizeHeight and, when a size was given, the
// requested vfScale. Returns whether the user gave a size.
bool readPictureSize(const ConversionSettings& s, CommandFragments& f);

// The channels, audio bit rate and sample rate pop-ups, each when not "Auto".
void readAudioPopUps(const ConversionSettings& s, CommandFragments& f);

// A stream copied as it is ("Passthrough") keeps its own rates: the codec
// fragment becomes the family's copy word ("copy", or "-vcodec copy " where
// the template holds the whole option) and the rate fragments are dropped.
void copyVideoStream(CommandFragments& f, std::string_view copyWord = "copy");
void copyAudioStream(CommandFragments& f, std::string_view copyWord = "copy");

// The frame-rate pop-up, the typed video bit rate and the picture size.
void readVideoRateAndSize(const ConversionSettings& s, CommandFragments& f);

// Normalize Loudness: the measured loudness filter, unless the sound is copied
// (a copied stream cannot be filtered).
void readLoudness(const ConversionSettings& s, CommandFragments& f);

// The map options of All Streams: the first picture, every sound and, with
// subtitles, every subtitle stream.
std::string allStreamsMap(bool withSubtitles);

// Trim start and end, audio sync, subtitles, all streams, volume and
// loudness: the options every family reads the same way.
void readCommonOptions(const ConversionSettings& s, CommandFragments& f);

bool userGaveSize(const ConversionSettings& s);

// The probe's name of a subtitle format is one of text the engine can write
// again as another kind of text.
bool isTextSubtitle(std::string_view format);

// The subtitle codec for an output of this extension (with its dot) from a
// source whose subtitle streams the probe named so: MP4 and QuickTime hold
// text only as mov_text and WebM only as WebVTT, so text is converted there
// when every stream taken is text; anything else is copied as it is.
std::string_view subtitleCodecFor(std::string_view extension, const std::vector<std::string>& subtitleFormats);

struct FileContext;
// The run's subtitle option (empty, or one with the codec "copy") with this
// file's codec in it, in the run's layout.
std::string subtitleFragment(const FileContext& ctx);

// The bit-rate step: a target file size, else the source's density unless a
// bit rate was typed. Writes aVidBitRate when there is a result.
void applyBitRateStep(FileContext& ctx);

struct SourcePicture;
// The file's source picture as its filters receive it: upright and cropped.
SourcePicture sourcePicture(const FileContext& ctx);

// Measures the source and settles crop and scale: the common start of the
// video families' per-file steps.
void measureAndSettleSize(FileContext& ctx);

// The common end of the video families' per-file steps, once the scale is
// final: deinterlacing, the bit rate and the Matroska audio bit rate.
void finishVideoSteps(FileContext& ctx);

// The ten option values every video template takes, in this order, at its
// kVideoOptionSlots; the picture filters are one of them, as one "-vf" option.
inline constexpr std::string_view kVideoOptionSlots = "%@%@%@%@%@%@%@%@%@%@";
void appendVideoOptions(std::vector<TemplateValue>& values, const FileContext& ctx);

} // namespace ondrel
