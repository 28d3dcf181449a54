#include "families/engine_rewrites.h"

#include "external/engine_identity.h"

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
    return {engine.hasVolumeOption, engine.hasAudioSyncOption};
}

void adaptToEngine(CommandFragments& f, const EngineOptionSupport& engine)
{
    std::string chain;
    if (!engine.audioSync) {
        if (const auto method = optionValue(f.audioSync, "-async")) {
            // What "-async" asked the resampler for on the engines that had it.
            chain = fmt::format("aresample=async={}:min_hard_comp=0.100000:first_pts=0", *method);
            f.audioSync.clear();
        }
    }
    if (!engine.volume) {
        if (const auto level = optionValue(f.volume, "-vol")) {
            // "-vol" counted 256 as the unchanged level.
            if (!chain.empty()) chain += ",";
            chain += fmt::format("volume={}", *level / 256.0);
            f.volume.clear();
        }
    }
    if (!chain.empty()) f.volume = "-af " + chain + " " + f.volume;
}

} // namespace ondrel
