/*
 * Builds the list of panel steps that belongs to each Format and finds a list by the Format's
 * name. Small helpers make the different kinds of step, and Formats that behave alike take copies
 * of a shared list or call a lambda that fills in their codec. The whole table is made once, on
 * the first request, and afterwards callers get views of it or pointers into it. This code
 * describes the steps without carrying them out; their order in each list is the order they are
 * meant to take effect.
 */
#include "settings/format_presets.h"

#include <algorithm>

namespace ondrel {
namespace {

PresetStep run(PanelRule rule)
{
    // The empty braces make the field the first enumerator, Quality, which means nothing in a rule
    // step. Whoever reads a step must test the rule before looking at the field.
    return {rule, {}, true, {}};
}
// An absent rule marks the step as one about a control. The titles are views that own no text, so
// they must refer to storage that outlives the table, as the string literals used below do.
PresetStep enable(Field field, std::vector<std::string_view> titles)
{
    return {std::nullopt, field, true, std::move(titles)};
}
// The list must not be empty here, since a step without titles stands for the whole control rather
// than for items of its pop-up.
PresetStep disable(Field field, std::vector<std::string_view> titles)
{
    return {std::nullopt, field, false, std::move(titles)};
}
PresetStep enableControl(Field field)
{
    return {std::nullopt, field, true, {}};
}

using R = PanelRule;

std::vector<FormatPreset> makePresets()
{
    const std::vector<PresetStep> device{run(R::ITunesDisableButtons)};
    // The two Formats given this list are the same two whose takesAc3 flag is set in the format
    // table; keep both places in step.
    const std::vector<PresetStep> appleTV{run(R::ITunesDisableButtons), enable(Field::AudioCodec, {"AC3"})};
    // The rules come first and the single items after them, so that the items adjust what the
    // rules have set. Putting an item before a rule could let the rule undo it.
    const std::vector<PresetStep> divx{
        run(R::ITunesDisableButtons), run(R::Mp3DisableButtons), disable(Field::AudioCodec, {"AAC"}),
        disable(Field::VideoCodec, {"H.264", "H.265"}), enable(Field::AudioCodec, {"AC3"})};
    // Kept apart from the mpeg lambda below because a DVD gets AC3 where that one gives MP2, and
    // also more channel layouts and the 640 Kbps item. Both switch off WMV and WMA.
    const std::vector<PresetStep> dvd{run(R::MpegDisableButtons),
                                      enable(Field::VideoCodec, {"MPEG-2"}),
                                      enable(Field::AudioCodec, {"AC3"}),
                                      enable(Field::Channels, {"4 (Surround)", "6 (5.1 Surround)", "8 (7.1 Surround)"}),
                                      disable(Field::VideoCodec, {"WMV"}),
                                      disable(Field::AudioCodec, {"WMA"}),
                                      enable(Field::AudioBitRate, {"640 Kbps"})};
    // Shared by WAV and AIFF. Here the frame rate rule is the last step, while the other audio
    // Formats run it before their item steps.
    const std::vector<PresetStep> uncompressed{run(R::ITunesDisableButtons),
                                               enable(Field::AudioSampleRate, {"96000 Hz", "192000 Hz"}),
                                               enable(Field::Channels, {"8 (7.1 Surround)"}),
                                               disable(Field::AudioCodec, {"AAC", "MP3"}),
                                               enable(Field::AudioCodec, {"PCM"}),
                                               enable(Field::AudioBitRate, {"640 Kbps"}),
                                               run(R::FrameRateDisable)};
    // MPEG-1 and MPEG-2 differ just in the video codec item they enable, so that title is the
    // parameter.
    auto mpeg = [](std::string_view codec) {
        return std::vector<PresetStep>{run(R::MpegDisableButtons), enable(Field::VideoCodec, {codec}),
                                       enable(Field::AudioCodec, {"MP2"}), disable(Field::VideoCodec, {"WMV"}),
                                       disable(Field::AudioCodec, {"WMA"})};
    };
    // Takes the codec titles by value so they can be moved into the step: Theora passes one title,
    // WebM passes two.
    auto openWeb = [](std::vector<std::string_view> videoCodecs) {
        return std::vector<PresetStep>{run(R::ITunesDisableButtons),
                                       run(R::MpegDisableButtons),
                                       enable(Field::VideoCodec, std::move(videoCodecs)),
                                       enable(Field::AudioCodec, {"Vorbis"}),
                                       enable(Field::Channels, {"4 (Surround)", "6 (5.1 Surround)"}),
                                       disable(Field::AudioSampleRate, {"96000 Hz", "192000 Hz"})};
    };

    // Each row holds its own copy of the shared steps, so changing one Format means giving it a
    // separate list here instead of editing the shared one. The names must match those in the
    // format table letter for letter. The order of rows does not matter for finding a preset, and
    // it differs from that table's order.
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
        {"MPEG-4",
         {run(R::ITunesDisableButtons), enable(Field::AudioCodec, {"MP3"}), enable(Field::VideoCodec, {"H.265"})}},
        {"Matroska",
         {run(R::ITunesDisableButtons), run(R::MpegDisableButtons), enable(Field::VideoCodec, {"H.264", "H.265"}),
          enable(Field::AudioCodec, {"AC3"}),
          enable(Field::Channels, {"4 (Surround)", "6 (5.1 Surround)", "8 (7.1 Surround)"}),
          enable(Field::AudioBitRate, {"640 Kbps"})}},
        {"AVI",
         {run(R::ITunesDisableButtons), run(R::Mp3DisableButtons), disable(Field::AudioCodec, {"AAC"}),
          disable(Field::VideoCodec, {"H.264", "H.265"}), enable(Field::AudioCodec, {"AC3", "PCM"}),
          enable(Field::VideoCodec, {"M-JPEG"})}},
        {"DivX", divx},
        {"Xvid", divx},
        {"Win Media",
         {run(R::ITunesDisableButtons), run(R::Mp3DisableButtons), disable(Field::AudioCodec, {"AAC", "MP3"}),
          enable(Field::AudioCodec, {"WMA"}), disable(Field::VideoCodec, {"H.264", "H.265", "MPEG-4"}),
          enable(Field::VideoCodec, {"WMV"})}},
        {"Flash",
         {run(R::ITunesDisableButtons), run(R::Mp3DisableButtons), disable(Field::AudioCodec, {"AAC"}),
          disable(Field::VideoCodec, {"H.264", "H.265"}), enable(Field::VideoCodec, {"H.263"}),
          disable(Field::VideoCodec, {"MPEG-4"}), disable(Field::AudioSampleRate, {"48000 Hz", "32000 Hz"})}},
        {"Theora", openWeb({"Theora"})},
        {"WebM", openWeb({"VP8", "VP9"})},
        {"MPEG-1", mpeg("MPEG-1")},
        {"MPEG-2", mpeg("MPEG-2")},
        {"DVD-NTSC", dvd},
        {"DVD-PAL", dvd},
        {"AAC", {run(R::ITunesDisableButtons), run(R::FrameRateDisable), enableControl(Field::AllStreams)}},
        {"ALAC",
         {run(R::ITunesDisableButtons), run(R::FrameRateDisable), enable(Field::AudioCodec, {"ALAC"}),
          disable(Field::AudioCodec, {"AAC"}), enable(Field::AudioSampleRate, {"96000 Hz", "192000 Hz"}),
          enable(Field::Channels, {"8 (7.1 Surround)"}), enable(Field::AudioBitRate, {"640 Kbps"}),
          enableControl(Field::AllStreams)}},
        {"MP3",
         {run(R::ITunesDisableButtons), run(R::Mp3DisableButtons), run(R::FrameRateDisable),
          disable(Field::AudioCodec, {"AAC"})}},
        {"WAV", uncompressed},
        {"AIFF", uncompressed},
        {"WMA",
         {run(R::ITunesDisableButtons), run(R::Mp3DisableButtons), run(R::FrameRateDisable),
          disable(Field::AudioCodec, {"AAC", "MP3"}), enable(Field::AudioCodec, {"WMA"}),
          enableControl(Field::AllStreams)}},
        {"AC3",
         {run(R::ITunesDisableButtons), run(R::Mp3DisableButtons), run(R::FrameRateDisable),
          disable(Field::AudioCodec, {"AAC", "MP3"}), enable(Field::AudioCodec, {"AC3"}),
          enable(Field::Channels, {"4 (Surround)", "6 (5.1 Surround)", "8 (7.1 Surround)"}),
          enable(Field::AudioSampleRate, {"96000 Hz", "192000 Hz"}),
          enable(Field::AudioBitRate, {"384 Kbps", "640 Kbps"})}},
    };
}

} // namespace

std::span<const FormatPreset> formatPresets()
{
    // A function-local static is initialized on the first call, and the language guards this
    // against threads arriving together. The vector is not changed afterwards, so spans and
    // pointers into it stay valid while the program runs normally.
    static const std::vector<FormatPreset> presets = makePresets();
    return presets;
}

// Compares names exactly, including case, and returns null when nothing matches, as for the
// placeholder "Format". The pointer outlives the local span because the element belongs to the
// static vector.
const FormatPreset* formatPreset(std::string_view format)
{
    const auto presets = formatPresets();
    const auto it =
        std::find_if(presets.begin(), presets.end(), [&](const FormatPreset& p) { return p.format == format; });
    return it == presets.end() ? nullptr : &*it;
}

} // namespace ondrel
