// Picture filters for one file: crop, the settled output size, even sizes for
// H.264, the aspect of joined files, and the one "-vf" option they make.
#pragma once

#include "process/command_fragments.h"
#include "settings/conversion_settings.h"

#include <string>

namespace ondrel {

// Reads the four crop fields into a crop filter ("crop=in_w-X:in_h-Y:L:T").
void cropRun(const ConversionSettings& settings, PictureFilters& filters);

// The output size from the source's measured size and the scale the run asked
// for (requestedScale, CommandFragments::vfScale). Every dimension it writes
// is even.
void settleOutputSize(int sourceWidth, int sourceHeight, const std::string& formatName, bool joinStepOne,
                      const std::string& requestedScale, PictureFilters& filters, PictureMeasures& m);

// H.264 needs even sizes: without a scale, add one that truncates to even.
void divisibleByTwo(const CommandFragments& f, PictureFilters& filters);

// "-aspect W:H " for the first step of a join, else empty.
std::string joinAspectFix(bool joinStepOne, const PictureMeasures& m);

// The file's whole filter option, "-vf " and the filters joined into one
// chain, or empty when there is no filter. It is the only place the switch is
// written, so a command never holds a filter without its switch or a switch
// without its filter. A copied video stream cannot be filtered at all, so it
// gets none: no crop, scale or deinterlacing.
std::string videoFilterArgument(const PictureFilters& filters, bool copiesVideo);

} // namespace ondrel
