// Picture filters for one file: crop, the settled output size, even sizes for
// H.264, the aspect of joined files, and the one "-vf" option they make.
#pragma once

#include "process/command_fragments.h"
#include "settings/conversion_settings.h"
#include "settings/format_table.h"

#include <optional>
#include <string>

namespace ondrel {

// Reads the four crop fields into a crop filter ("crop=in_w-X:in_h-Y:L:T").
void cropRun(const ConversionSettings& settings, PictureFilters& filters);

// Why the crop fields leave nothing of a picture this size (upright, as a
// player shows it), naming the size; nothing when some picture is left.
std::optional<std::string> cropRefusal(const ConversionSettings& settings, long long width, long long height);

// The source's picture as the filters receive it: the engine turns a picture
// stored on its side upright before any filter, the crop takes its pixels
// off, and what is left keeps the shape of its pixels.
struct SourcePicture {
    int width = 0; // pixels, upright and cropped
    int height = 0;
    double pixelAspect = 1.0;   // a pixel's width over its height, as displayed
    long long storedPixels = 0; // the whole stored picture's, as measured

    bool hasSquarePixels() const;
    // The size a player shows: non-square pixels are widened (or heightened),
    // never narrowed, so no detail is lost.
    int displayWidth() const;
    int displayHeight() const;
};

// storedWidth x storedHeight as measured, turned by rotation degrees (a
// quarter turn swaps the sides and the pixels' shape), less the crop fields.
SourcePicture uprightPicture(int storedWidth, int storedHeight, int rotation, double pixelAspect,
                             const ConversionSettings& settings);

// The output size from the source's picture and the scale the run asked for
// (requestedScale, CommandFragments::vfScale), proportions taken from the
// picture as displayed. Without a requested size the picture keeps its pixels
// unless squareOutput (a container that cannot tell a player their shape)
// asks them square. Every dimension it writes is even.
void settleOutputSize(const SourcePicture& picture, const std::string& formatName, bool joinStepOne,
                      const std::string& requestedScale, bool squareOutput, PictureFilters& filters,
                      PictureMeasures& m);
// The same for a square, upright, uncropped source of this size.
void settleOutputSize(int sourceWidth, int sourceHeight, const std::string& formatName, bool joinStepOne,
                      const std::string& requestedScale, PictureFilters& filters, PictureMeasures& m);

// A DVD's frame is 720 pixels wide, 480 or 576 high, shown at 4:3 or 16:9;
// the engine's DVD target stretches any picture to fill it. A picture of
// another shape is fitted into the nearer frame and the rest padded black.
void fitDvdFrame(const SourcePicture& picture, VideoStandard standard, PictureFilters& filters);

// H.264, HEVC and AV1 need even sizes: without a scale, add one that truncates to even.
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
