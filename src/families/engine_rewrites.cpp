#include "families/engine_rewrites.h"

#include "external/engine_identity.h"
#include "options/loudness.h"

#include <charconv>
#include <fmt/format.h>
#include <optional>
#include <string_view>

namespace ondrel {
namespace {

// The number of a fragment such as "-vol 320 "; nothing for any other text.
std::optional<int> optionValue(std::string_view fragment, std::string_view option)
{
    if (!fragment.starts_with(option) || fragment.size() <= option.size() || fragment[option.size()] != ' ')
        return std::nullopt;
    fragment.remove_prefix(option.size() + 1);
    while (!fragment.empty() && fragment.back() == ' ')
        fragment.remove_suffix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(fragment.data(), fragment.data() + fragment.size(), value);
    if (error != std::errc{} || end != fragment.data() + fragment.size() || value < 0) return std::nullopt;
    return value;
}

} // namespace

EngineOptionSupport EngineOptionSupport::of(const EngineIdentity& engine)
{
    return {engine.hasVolumeOption, engine.hasAudioSyncOption, engine.hasEncoder("libopus")};
}

void adaptToEngine(CommandFragments& f, const EngineOptionSupport& engine)
{
    // The engine's own Opus encoder is marked experimental and takes only
    // 48 kHz (the Opus Formats always ask for it) and at most two channels.
    if (!engine.libopus && f.aCodec == "libopus") {
        f.aCodec = "opus -strict -2";
        if (f.channels.empty()) f.channels = "-ac 2 ";
    }

    // "-vol" and "-async" act before any "-af" filter, so with a loudness
    // filter they are said in the chain, where their order is the chain's.
    const bool normalizing = !f.loudness.empty();
    std::string chain;
    if (!engine.audioSync || normalizing) {
        if (const auto method = optionValue(f.audioSync, "-async")) {
            // What "-async" asked the resampler for on the engines that had it.
            chain = fmt::format("aresample=async={}:min_hard_comp=0.100000:first_pts=0", *method);
            f.audioSync.clear();
        }
    }
    if (normalizing) {
        if (!chain.empty()) chain += ",";
        chain += f.loudness;
        f.loudness.clear();
    }
    if (!engine.volume || normalizing) {
        if (const auto level = optionValue(f.volume, "-vol")) {
            // "-vol" counted 256 as the unchanged level.
            if (!chain.empty()) chain += ",";
            chain += fmt::format("volume={}", *level / 256.0);
            f.volume.clear();
        }
    }
    if (!chain.empty()) f.volume = "-af " + chain + " " + f.volume;
}

bool normalizesLoudness(const CommandFragments& f)
{
    return f.volume.find(kLoudnessApplyFilter) != std::string::npos;
}

} // namespace ondrel
