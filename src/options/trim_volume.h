// Trim fields to whole seconds and the volume step to the engine's volume option.
#pragma once

#include "process/command_fragments.h"
#include "settings/conversion_settings.h"

namespace ondrel {

// Writes "-ss N " and "-t N " for non-zero trim start and end.
void trimSetup(const ConversionSettings& settings, CommandFragments& f);

// "-vol N " for a volume title; unchanged for "Auto" or an unknown title.
void setVolumeAdjustment(const ConversionSettings& settings, CommandFragments& f);

} // namespace ondrel
