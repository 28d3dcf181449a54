/*
 * Turns the trim fields and the volume title into option text in CommandFragments. A fragment is
 * written only when there is something to ask for; otherwise it keeps its earlier value. Each ends
 * in a blank so that another option can follow it.
 */
#include "options/trim_volume.h"

#include "settings/field_formatters.h"

#include <array>
#include <utility>

namespace ondrel {
namespace {

// "5m" and "30s" give 330. The minutes are widened before the multiplication so that it cannot
// overflow int.
long long seconds(const std::string& minutes, const std::string& secs)
{
    // The fields hold "5m" and "30s"; their leading number is the value.
    return static_cast<long long>(leadingInteger(minutes)) * 60 + leadingInteger(secs);
}

} // namespace

void trimSetup(const ConversionSettings& settings, CommandFragments& f)
{
    if (const auto start = seconds(settings.trimStartMin, settings.trimStartSec); start != 0)
        f.trimStart = "-ss " + std::to_string(start) + " ";
    if (const auto end = seconds(settings.trimEndMin, settings.trimEndSec); end != 0)
        f.trimEnd = "-t " + std::to_string(end) + " ";
}

void setVolumeAdjustment(const ConversionSettings& settings, CommandFragments& f)
{
    // 256 is unchanged volume and each 25% is 64, so "+ 25%" is 256 + 64 = 320.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 8> kSteps{{
        {"+ 25%", "-vol 320 "},
        {"+ 50%", "-vol 384 "},
        {"+ 75%", "-vol 448 "},
        {"+ 100%", "-vol 512 "},
        {"- 25%", "-vol 192 "},
        {"- 50%", "-vol 128 "},
        {"- 75%", "-vol 64 "},
        {"- 100%", "-vol 0 "},
    }};
    for (const auto& [title, option] : kSteps) {
        if (settings.volume == title) {
            f.volume = option;
            return;
        }
    }
}

} // namespace ondrel
