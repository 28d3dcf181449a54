/*
 * Holds the stock titles of the pop-up fields and decides which other titles are acceptable.
 * popUpItems picks a field's table, popUpPosition searches it for an exact match, and
 * isWellFormedTitle tries that search before falling back to a pattern. SettingsModel fills its
 * pop-ups from the tables and uses the pattern check before it adds a new title.
 */
#include "settings/vocabulary.h"

#include <array>
#include <regex>

namespace ondrel {
namespace {

// Each table starts with "Auto", which gives the pop-ups their first item. The arrays have static
// storage, so the spans popUpItems returns stay valid.
constexpr std::array<std::string_view, 13> kVideoCodecs{"Auto",  "Passthrough", "MPEG-1", "MPEG-2", "MPEG-4",
                                                        "H.263", "H.264",       "H.265",  "WMV",    "Theora",
                                                        "VP8",   "VP9",         "M-JPEG"};
constexpr std::array<std::string_view, 10> kAudioCodecs{"Auto", "Passthrough", "AAC", "AC3",    "ALAC",
                                                        "MP2",  "MP3",         "PCM", "Vorbis", "WMA"};
constexpr std::array<std::string_view, 6> kChannels{"Auto",         "1 (Mono)",         "2 (Stereo)",
                                                    "4 (Surround)", "6 (5.1 Surround)", "8 (7.1 Surround)"};
constexpr std::array<std::string_view, 8> kAudioBitRates{"Auto",     "128 Kbps", "160 Kbps", "192 Kbps",
                                                         "256 Kbps", "320 Kbps", "384 Kbps", "640 Kbps"};
constexpr std::array<std::string_view, 6> kSampleRates{"Auto",     "32000 Hz", "44100 Hz",
                                                       "48000 Hz", "96000 Hz", "192000 Hz"};
// Positions 1, 4 and 7 are read as the exact NTSC fractions.
constexpr std::array<std::string_view, 9> kFrameRates{"Auto",         "23.976 fps",       "24 fps",
                                                      "25 fps (PAL)", "29.97 fps (NTSC)", "30 fps",
                                                      "50 fps (PAL)", "59.94 fps",        "60 fps"};
constexpr std::array<std::string_view, 9> kVolumes{"Auto",  "+ 25%", "+ 50%", "+ 75%", "+ 100%",
                                                   "- 25%", "- 50%", "- 75%", "- 100%"};

} // namespace

std::span<const std::string_view> popUpItems(Field field)
{
    switch (field) {
    case Field::VideoCodec:
        return kVideoCodecs;
    case Field::AudioCodec:
        return kAudioCodecs;
    case Field::Channels:
        return kChannels;
    case Field::AudioBitRate:
        return kAudioBitRates;
    case Field::AudioSampleRate:
        return kSampleRates;
    case Field::VideoFrameRate:
        return kFrameRates;
    case Field::Volume:
        return kVolumes;
    // Fields that are not pop-ups get an empty span, so popUpPosition finds nothing for them.
    default:
        return {};
    }
}

// Counts from "Auto" at 0, so "29.97 fps (NTSC)" gives 4; inserting a title earlier in a table
// shifts the positions after it.
int popUpPosition(Field field, std::string_view title)
{
    auto items = popUpItems(field);
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i] == title) return static_cast<int>(i);
    return -1;
}

bool isWellFormedTitle(Field field, std::string_view title)
{
    // Needed for "Auto", which matches none of the patterns, and for codecs and volumes, which
    // have no pattern.
    if (popUpPosition(field, title) >= 0) return true;
    static const std::regex kBitRate{R"([1-9][0-9]{0,4} Kbps)"};
    static const std::regex kSampleRate{R"([1-9][0-9]{3,5} Hz)"};
    // Takes one to three digits without a leading zero and up to three decimals: "12.5 fps"
    // passes, "0.5 fps" and "1000 fps" do not.
    static const std::regex kFrameRate{R"([1-9][0-9]{0,2}(\.[0-9]{1,3})? fps( \((PAL|NTSC)\))?)"};
    static const std::regex kChannelCount{R"([1-8] \(((Mono|Stereo|Surround)|[0-9]\.1 Surround)\))"};
    // std::regex_match has no string_view overload, hence the copy. It must match the whole text,
    // so anything before or after a good title makes it fail.
    const std::string text{title};
    switch (field) {
    case Field::AudioBitRate:
        return std::regex_match(text, kBitRate);
    case Field::AudioSampleRate:
        return std::regex_match(text, kSampleRate);
    case Field::VideoFrameRate:
        return std::regex_match(text, kFrameRate);
    case Field::Channels:
        return std::regex_match(text, kChannelCount);
    default:
        return false;
    }
}

} // namespace ondrel
