#include "settings/format_presets.h"

#include <algorithm>

namespace ondrel {
namespace {

PresetStep run(PanelRule rule)
{
    return {rule, {}, true, {}};
}
PresetStep enable(std::string_view field, std::vector<std::string_view> titles)
{
    return {std::nullopt, field, true, std::move(titles)};
}
PresetStep disable(std::string_view field, std::vector<std::string_view> titles)
{
    return {std::nullopt, field, false, std::move(titles)};
}
PresetStep enableControl(std::string_view field)
{
    return {std::nullopt, field, true, {}};
}
PresetStep disableControl(std::string_view field)
{
    return {std::nullopt, field, false, {}};
}

using R = PanelRule;

std::vector<FormatPreset> makePresets()
{
    const std::vector<PresetStep> device{run(R::ITunesDisableButtons)};
    const std::vector<PresetStep> appleTV{run(R::ITunesDisableButtons), enable("audioCodec", {"AC3"})};
    const std::vector<PresetStep> divx{run(R::ITunesDisableButtons), run(R::Mp3DisableButtons),
                                       disable("audioCodec", {"AAC"}), disable("videoCodec", {"H.264", "H.265"}),
                                       enable("audioCodec", {"AC3"})};
    const std::vector<PresetStep> dvd{run(R::MpegDisableButtons),
                                      enable("videoCodec", {"MPEG-2"}),
                                      enable("audioCodec", {"AC3"}),
                                      enable("channels", {"4 (Surround)", "6 (5.1 Surround)", "8 (7.1 Surround)"}),
                                      disable("videoCodec", {"WMV"}),
                                      disable("audioCodec", {"WMA"}),
                                      enable("audioBitRate", {"640 Kbps"})};
    const std::vector<PresetStep> uncompressed{run(R::ITunesDisableButtons),
                                               enable("audioSampleRate", {"96000 Hz", "192000 Hz"}),
                                               enable("channels", {"8 (7.1 Surround)"}),
                                               disable("audioCodec", {"AAC", "MP3"}),
                                               enable("audioCodec", {"PCM"}),
                                               enable("audioBitRate", {"640 Kbps"}),
                                               run(R::FrameRateDisable)};
    auto mpeg = [](std::string_view codec) {
        return std::vector<PresetStep>{run(R::MpegDisableButtons), enable("videoCodec", {codec}),
                                       enable("audioCodec", {"MP2"}), disable("videoCodec", {"WMV"}),
                                       disable("audioCodec", {"WMA"})};
    };
    auto openWeb = [](std::vector<std::string_view> videoCodecs) {
        return std::vector<PresetStep>{run(R::ITunesDisableButtons),
                                       run(R::MpegDisableButtons),
                                       enable("videoCodec", std::move(videoCodecs)),
                                       enable("audioCodec", {"Vorbis"}),
                                       enable("channels", {"4 (Surround)", "6 (5.1 Surround)"}),
                                       disable("audioSampleRate", {"96000 Hz", "192000 Hz"})};
    };

    // One pass: the encoders gain nothing from a second at constant quality.
    const std::vector<PresetStep> modernMp4{run(R::ITunesDisableButtons),
                                            run(R::MpegDisableButtons),
                                            enable("audioCodec", {"AAC"}),
                                            enable("channels", {"4 (Surround)", "6 (5.1 Surround)"}),
                                            disable("audioSampleRate", {"96000 Hz", "192000 Hz"}),
                                            disableControl("twoPass")};
    // Opus codes at 48 kHz only, and the engine's own encoder in stereo at most.
    const std::vector<PresetStep> modernWebM{run(R::ITunesDisableButtons), run(R::MpegDisableButtons),
                                             disable("audioSampleRate", {"32000 Hz", "44100 Hz", "96000 Hz", "192000 Hz"}),
                                             disableControl("twoPass")};

    return {
        {"All Devices", device},
        {"iPhone/iPod", device},
        {"Retina", device},
        {"iPod nano", device},
        {"iPod classic", device},
        {"iPad", device},
        {"iPad Retina", device},
        {"Apple TV", appleTV},
        {"ATV 1080p", appleTV},
        {"QuickTime", device},
        {"MPEG-4", {run(R::ITunesDisableButtons), enable("audioCodec", {"MP3"}), enable("videoCodec", {"H.265"})}},
        {"Matroska",
         {run(R::ITunesDisableButtons), run(R::MpegDisableButtons), enable("videoCodec", {"H.264", "H.265"}),
          enable("audioCodec", {"AC3"}), enable("channels", {"4 (Surround)", "6 (5.1 Surround)", "8 (7.1 Surround)"}),
          enable("audioBitRate", {"640 Kbps"})}},
        {"AVI",
         {run(R::ITunesDisableButtons), run(R::Mp3DisableButtons), disable("audioCodec", {"AAC"}),
          disable("videoCodec", {"H.264", "H.265"}), enable("audioCodec", {"AC3", "PCM"}),
          enable("videoCodec", {"M-JPEG"})}},
        {"DivX", divx},
        {"Xvid", divx},
        {"Win Media",
         {run(R::ITunesDisableButtons), run(R::Mp3DisableButtons), disable("audioCodec", {"AAC", "MP3"}),
          enable("audioCodec", {"WMA"}), disable("videoCodec", {"H.264", "H.265", "MPEG-4"}),
          enable("videoCodec", {"WMV"})}},
        {"Flash",
         {run(R::ITunesDisableButtons), run(R::Mp3DisableButtons), disable("audioCodec", {"AAC"}),
          disable("videoCodec", {"H.264", "H.265"}), enable("videoCodec", {"H.263"}), disable("videoCodec", {"MPEG-4"}),
          disable("audioSampleRate", {"48000 Hz", "32000 Hz"})}},
        {"Theora", openWeb({"Theora"})},
        {"WebM", openWeb({"VP8", "VP9"})},
        {"MPEG-1", mpeg("MPEG-1")},
        {"MPEG-2", mpeg("MPEG-2")},
        {"DVD-NTSC", dvd},
        {"DVD-PAL", dvd},
        {"AAC", {run(R::ITunesDisableButtons), run(R::FrameRateDisable), enableControl("allStreams")}},
        {"ALAC",
         {run(R::ITunesDisableButtons), run(R::FrameRateDisable), enable("audioCodec", {"ALAC"}),
          disable("audioCodec", {"AAC"}), enable("audioSampleRate", {"96000 Hz", "192000 Hz"}),
          enable("channels", {"8 (7.1 Surround)"}), enable("audioBitRate", {"640 Kbps"}), enableControl("allStreams")}},
        {"MP3",
         {run(R::ITunesDisableButtons), run(R::Mp3DisableButtons), run(R::FrameRateDisable),
          disable("audioCodec", {"AAC"})}},
        {"WAV", uncompressed},
        {"AIFF", uncompressed},
        {"WMA",
         {run(R::ITunesDisableButtons), run(R::Mp3DisableButtons), run(R::FrameRateDisable),
          disable("audioCodec", {"AAC", "MP3"}), enable("audioCodec", {"WMA"}), enableControl("allStreams")}},
        {"AC3",
         {run(R::ITunesDisableButtons), run(R::Mp3DisableButtons), run(R::FrameRateDisable),
          disable("audioCodec", {"AAC", "MP3"}), enable("audioCodec", {"AC3"}),
          enable("channels", {"4 (Surround)", "6 (5.1 Surround)", "8 (7.1 Surround)"}),
          enable("audioSampleRate", {"96000 Hz", "192000 Hz"}), enable("audioBitRate", {"384 Kbps", "640 Kbps"})}},
        {"AV1 (MP4)", modernMp4},
        {"AV1 (WebM)", modernWebM},
        {"HEVC (MP4)", modernMp4},
        {"Opus",
         {run(R::ITunesDisableButtons), run(R::FrameRateDisable), disable("audioCodec", {"AAC"}),
          disable("audioSampleRate", {"32000 Hz", "44100 Hz"}),
          disable("channels", {"4 (Surround)", "6 (5.1 Surround)"})}},
        // Lossless sound has no bit rate to choose.
        {"FLAC",
         {run(R::ITunesDisableButtons), enable("audioSampleRate", {"96000 Hz", "192000 Hz"}),
          enable("channels", {"8 (7.1 Surround)"}), disable("audioCodec", {"AAC"}), run(R::FrameRateDisable),
          disableControl("audioBitRate")}},
    };
}

} // namespace

std::span<const FormatPreset> formatPresets()
{
    static const std::vector<FormatPreset> presets = makePresets();
    return presets;
}

std::span<const std::string_view> controlsTakenAway()
{
    static const std::vector<std::string_view> fields = [] {
        std::vector<std::string_view> found;
        for (const FormatPreset& preset : formatPresets())
            for (const PresetStep& step : preset.steps)
                if (!step.rule && step.titles.empty() && !step.enabled &&
                    std::find(found.begin(), found.end(), step.field) == found.end())
                    found.push_back(step.field);
        return found;
    }();
    return fields;
}

const FormatPreset* formatPreset(std::string_view format)
{
    const auto presets = formatPresets();
    const auto it =
        std::find_if(presets.begin(), presets.end(), [&](const FormatPreset& p) { return p.format == format; });
    return it == presets.end() ? nullptr : &*it;
}

} // namespace ondrel
