/*
 * Finds the encoders a conversion needs by letting the Format's family write its fragments into a
 * scratch set and reading the codec names out of them; no file is touched and no command runs.
 * formatAvailability does this for each Format at both Qualities and goes through missingEncoders,
 * which compares the names from requiredEncoders with the engine's own list. Since an empty list
 * of missing encoders can also mean that no family exists, built is recorded separately, and
 * reason and offered look at it first.
 */
#include "families/format_encoders.h"

#include "families/format_family.h"
#include "settings/format_table.h"

#include <algorithm>
#include <array>

namespace ondrel {
namespace {

// Codecs the engine chooses itself when a command names none.
struct ImpliedEncoders {
    // Compared with the fragments' fileExtension, dot included. An empty video or audio name means
    // that nothing is required for that stream.
    std::string_view extension;
    std::string_view video;
    std::string_view audio;
};

// DVD targets always write MPEG-2 video with AC-3 sound; ".flv" without a
// codec option uses the Sorenson encoder (its sound falls back on a built-in
// codec when MP3 is missing); ".aiff" writes big-endian PCM.
constexpr std::array<ImpliedEncoders, 3> kImplied{{
    {".vob", "mpeg2video", "ac3"},
    {".flv", "flv", ""},
    {".aiff", "", "pcm_s16be"},
}};

// "-vcodec wmv2 ", "aac -strict experimental", "mpeg2video -f vob" -> the codec name.
std::string codecName(std::string_view fragment, std::string_view option)
{
    auto skipBlanks = [&] {
        while (!fragment.empty() && fragment.front() == ' ')
            fragment.remove_prefix(1);
    };
    skipBlanks();
    if (fragment.starts_with(option)) {
        fragment.remove_prefix(option.size());
        skipBlanks();
    }
    // Without a blank, find gives npos and the whole rest is taken. A copied stream needs no
    // encoder, so "copy" becomes the empty name that addOnce drops.
    const std::string name{fragment.substr(0, fragment.find(' '))};
    return name == "copy" ? std::string{} : name;
}

void addOnce(std::vector<std::string>& list, std::string name)
{
    if (!name.empty() && std::find(list.begin(), list.end(), name) == list.end()) list.push_back(std::move(name));
}

} // namespace

NamedEncoders encodersNamedBy(const CommandFragments& f, bool audioOnly)
{
    NamedEncoders named;
    // DVD targets leave vCodec and aCodec empty and note a copied stream in dvdCodecs instead.
    // With "-vcodec copy " there and both codecs empty, a ".vob" run names no video encoder but
    // still needs ac3.
    const bool copiesVideo = f.dvdCodecs.find("-vcodec copy") != std::string::npos;
    const bool copiesAudio =
        f.dvdCodecs.find("-acodec copy") != std::string::npos || f.aiffCodec.find("copy") != std::string::npos;
    if (!audioOnly) named.video = codecName(f.vCodec, "-vcodec");
    named.audio = codecName(f.aCodec, "-acodec");
    for (const auto& implied : kImplied) {
        if (f.fileExtension != implied.extension) continue;
        if (f.vCodec.empty() && !copiesVideo && !audioOnly) named.video = implied.video;
        if (f.aCodec.empty() && !copiesAudio) named.audio = implied.audio;
    }
    return named;
}

// Nothing is returned for a name outside the Format table and for a kind makeFamily has no class
// for; an empty list means that the run encodes nothing.
std::optional<std::vector<std::string>> requiredEncoders(const ConversionSettings& settings)
{
    const auto kind = familyOf(settings.format);
    if (!kind) return std::nullopt;
    const auto family = makeFamily(*kind);
    if (!family) return std::nullopt;

    RunRequest request;
    request.settings = settings;
    request.routingFormat = settings.format;
    CommandFragments f;
    family->presetAndOptions(request, f);

    std::vector<std::string> encoders;
    const NamedEncoders named = encodersNamedBy(f, family->isAudioOnly());
    addOnce(encoders, named.video);
    addOnce(encoders, named.audio);
    return encoders;
}

std::vector<std::string> missingEncoders(const ConversionSettings& settings, const EngineIdentity& engine)
{
    std::vector<std::string> missing;
    if (const auto required = requiredEncoders(settings))
        for (const auto& name : *required)
            if (!engine.hasEncoder(name)) missing.push_back(name);
    return missing;
}

std::string encoderNames(const std::vector<std::string>& encoders)
{
    if (encoders.empty()) return {};
    std::string text = encoders.size() == 1 ? "the encoder " : "the encoders ";
    for (std::size_t i = 0; i < encoders.size(); ++i) {
        // The last name is joined with " and ", the ones between with commas: three names read
        // "the encoders a, b and c".
        if (i > 0) text += i + 1 == encoders.size() ? " and " : ", ";
        text += encoders[i];
    }
    return text;
}

std::string FormatAvailability::reason() const
{
    if (!built) return "This Format is not available in this version of Ondrel.";
    if (missingNormal.empty() && missingHigh.empty()) return {};
    // Both lists keep video before audio, so the same gaps compare equal and one sentence covers
    // both Qualities. Otherwise each Quality with a gap gets its own sentence.
    if (missingNormal == missingHigh)
        return "Your Conversion Engine lacks " + encoderNames(missingNormal) + ", which this Format needs.";
    std::string text;
    if (!missingNormal.empty())
        text += "Your Conversion Engine lacks " + encoderNames(missingNormal) + ", which Normal quality needs.";
    if (!missingHigh.empty()) {
        if (!text.empty()) text += " ";
        text += "Your Conversion Engine lacks " + encoderNames(missingHigh) + ", which High quality needs.";
    }
    return text;
}

std::vector<FormatAvailability> formatAvailability(const EngineIdentity& engine)
{
    std::vector<FormatAvailability> formats;
    for (const auto& entry : allFormats()) {
        FormatAvailability row;
        row.format = std::string{entry.name};
        ConversionSettings settings;
        settings.format = row.format;
        settings.quality = std::string{kNormal};
        // Asked at one Quality only, because whether a family exists depends on the name alone.
        row.built = requiredEncoders(settings).has_value();
        row.missingNormal = missingEncoders(settings, engine);
        settings.quality = std::string{kHigh};
        row.missingHigh = missingEncoders(settings, engine);
        formats.push_back(std::move(row));
    }
    return formats;
}

} // namespace ondrel
