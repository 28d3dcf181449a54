// Picture filters for one file: crop, the settled output size, the dropped
// scale of a copied stream, even sizes for H.264 and the aspect of joined files.
#pragma once

#include "core/command_fragments.h"
#include "settings/conversion_settings.h"

#include <string>

namespace ondrel {

// Reads the four crop fields into a crop filter ("crop=in_w-X:in_h-Y:L:T").
// The separator is settled later by settleCropSeparator, once the scale that
// follows it is known.
void cropRun(const ConversionSettings& settings, CommandFragments& f);

// Comma when a scale follows the crop in the command, blank when none does.
void settleCropSeparator(CommandFragments& f);

// The output size from the source's measured size and the scale the run asked
// for (vfScaleOrig). Every dimension it writes is even.
void settleOutputSize(int sourceWidth, int sourceHeight, const std::string& formatName, bool joinStepOne,
                      CommandFragments& f, PictureMeasures& m);

// A copied video stream cannot be scaled.
void clearScale(CommandFragments& f);

// H.264 needs even sizes: without a scale, add one that truncates to even.
void divisibleByTwo(CommandFragments& f);

// "-aspect W:H " for the first step of a join, else empty.
std::string joinAspectFix(bool joinStepOne, const PictureMeasures& m);

// The deinterlace step shared by the video families.
void applyDeinterlace(CommandFragments& f);

} // namespace ondrel
