/*
 * Turns the crop fields, a requested scale and the source's measured size into filter strings,
 * then joins them into one option. uprightPicture applies rotation and crop to give the
 * SourcePicture that settleOutputSize and fitDvdFrame work from. The steps share PictureFilters,
 * and order matters: settleOutputSize clears the scale, fitDvdFrame replaces it, and
 * divisibleByTwo acts only when it is still empty. videoFilterArgument comes last, since it only
 * reads what the others left. PictureMeasures carries the displayed size on to joinAspectFix.
 */
#include "options/picture_size.h"

#include "settings/field_formatters.h"
#include "settings/format_table.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <limits>

namespace ondrel {
namespace {

// Rounds an odd side up, so 853 becomes 854. The largest int is odd and has no even number above
// it within int, so it goes down by one instead.
int even(int x)
{
    return x == std::numeric_limits<int>::max() ? x - 1 : x + (x & 1);
}

// The whole part of a computed side, kept within int: a size that large is
// for the engine to refuse, not for the arithmetic here to overflow.
int wholePixels(double x)
{
    // The clamp must come before the cast: converting a double outside int's range is undefined.
    return static_cast<int>(std::clamp(std::trunc(x), static_cast<double>(std::numeric_limits<int>::min()),
                                       static_cast<double>(std::numeric_limits<int>::max())));
}

} // namespace

void cropRun(const ConversionSettings& settings, PictureFilters& filters)
{
    const std::string top = withoutPixels(settings.cropTop);
    const std::string bottom = withoutPixels(settings.cropBottom);
    const std::string left = withoutPixels(settings.cropLeft);
    const std::string right = withoutPixels(settings.cropRight);
    // Four empty fields leave filters.crop as it was. A field holding "0" is not empty and still
    // produces a crop filter.
    if (top.empty() && bottom.empty() && left.empty() && right.empty()) return;

    // Held as long long so that adding two opposite sides below cannot overflow int.
    const long long t = leadingInteger(top), b = leadingInteger(bottom);
    const long long l = leadingInteger(left), r = leadingInteger(right);
    // Left 10, right 20, top 4 and bottom 6 give "crop=in_w-30:in_h-10:10:4": the size that is
    // left, then the offset of its top left corner.
    filters.crop = fmt::format("crop=in_w-{}:in_h-{}:{}:{}", r + l, t + b, l, t);
}

std::optional<std::string> cropRefusal(const ConversionSettings& settings, long long width, long long height)
{
    if (width <= 0 || height <= 0) return std::nullopt; // a size the probe did not find is not judged
    const auto pixels = [](const std::string& field) {
        // A negative field counts as zero, so it cannot offset the crop on the opposite side.
        return static_cast<long long>(std::max(0, leadingInteger(withoutPixels(field))));
    };
    const long long tall = pixels(settings.cropTop) + pixels(settings.cropBottom);
    const long long wide = pixels(settings.cropLeft) + pixels(settings.cropRight);
    // Strictly less, because a crop equal to the side leaves no pixels. When both sides fail, the
    // message names the height.
    if (tall < height && wide < width) return std::nullopt;
    const bool byHeight = tall >= height;
    return fmt::format("The crop takes {} pixels off the picture's {} ({}), which leaves nothing: the source is {} x "
                       "{} pixels.",
                       byHeight ? tall : wide, byHeight ? "height" : "width",
                       byHeight ? "Crop Top and Crop Bottom" : "Crop Left and Crop Right", width, height);
}

bool SourcePicture::hasSquarePixels() const
{
    // Ratios within 0.01 of 1 count as square, so a rounding difference in the measured aspect
    // does not cause a resize.
    return std::abs(pixelAspect - 1.0) < 0.01;
}

int SourcePicture::displayWidth() const
{
    // 720 pixels at an aspect of 64/45 show as 1024. Below 1 the width stays and displayHeight
    // grows instead, so at most one side changes.
    return pixelAspect > 1.0 && !hasSquarePixels() ? wholePixels(std::round(width * pixelAspect)) : width;
}

int SourcePicture::displayHeight() const
{
    // Dividing by an aspect below 1 enlarges: 480 lines at 8/9 show as 540.
    return pixelAspect < 1.0 && !hasSquarePixels() ? wholePixels(std::round(height / pixelAspect)) : height;
}

SourcePicture uprightPicture(int storedWidth, int storedHeight, int rotation, double pixelAspect,
                             const ConversionSettings& settings)
{
    SourcePicture picture;
    // Widened before multiplying to avoid int overflow, and taken before the crop, so it counts
    // the whole stored picture.
    picture.storedPixels = static_cast<long long>(storedWidth) * storedHeight;
    const bool onItsSide = rotation % 180 == 90;
    picture.width = onItsSide ? storedHeight : storedWidth;
    picture.height = onItsSide ? storedWidth : storedHeight;
    // An aspect of zero or less is treated as unknown and leaves the default of 1.0, which also
    // keeps the reciprocal from dividing by zero. A quarter turn makes 1.5 into about 0.67.
    if (pixelAspect > 0) picture.pixelAspect = onItsSide ? 1.0 / pixelAspect : pixelAspect;
    const long long across =
        leadingInteger(withoutPixels(settings.cropLeft)) + leadingInteger(withoutPixels(settings.cropRight));
    const long long down =
        leadingInteger(withoutPixels(settings.cropTop)) + leadingInteger(withoutPixels(settings.cropBottom));
    // A crop larger than the picture is the engine's to refuse; the size
    // steps then work from the picture as it is.
    if (across > 0 && across < picture.width) picture.width -= static_cast<int>(across);
    if (down > 0 && down < picture.height) picture.height -= static_cast<int>(down);
    return picture;
}

void settleOutputSize(int w, int h, const std::string& formatName, bool joinStepOne, const std::string& requestedScale,
                      PictureFilters& filters, PictureMeasures& m)
{
    // With an aspect of 1.0 the displayed size equals w x h, and the squareOutput argument makes
    // no difference.
    const SourcePicture picture{w, h, 1.0, static_cast<long long>(w) * h};
    settleOutputSize(picture, formatName, joinStepOne, requestedScale, false, filters, m);
}

void settleOutputSize(const SourcePicture& picture, const std::string& formatName, bool joinStepOne,
                      const std::string& requestedScale, bool squareOutput, PictureFilters& filters, PictureMeasures& m)
{
    // The displayed size serves the measures and the proportions; picture.width and picture.height
    // are used where the pixels stay as they are.
    const int w = picture.displayWidth();
    const int h = picture.displayHeight();
    m.widthCheck = w;
    m.heightCheck = h;
    m.totalDimension =
        static_cast<int>(std::clamp(picture.storedPixels, static_cast<long long>(std::numeric_limits<int>::min()),
                                    static_cast<long long>(std::numeric_limits<int>::max())));
    // The first step of a join only needs the measures above, for joinAspectFix. Its filters and
    // new size are left untouched.
    if (joinStepOne) return;

    m.myNewWidth = 0;
    m.myNewHeight = 0;
    filters.scale.clear();
    filters.squarePixels = false;

    if (requestedScale.empty()) {
        // A DVD preset sets the picture size itself.
        if (isDvdFormat(formatName)) return;
        // A 720x576 picture at 64/45 becomes "scale=1024:576", and the flag later adds the
        // matching setsar.
        if (squareOutput && !picture.hasSquarePixels()) {
            m.myNewWidth = even(w);
            m.myNewHeight = even(h);
            filters.scale = fmt::format("scale={}:{}", m.myNewWidth, m.myNewHeight);
            filters.squarePixels = true;
            return;
        }
        // The pixels stay as they are, so their count must be even.
        m.myNewHeight = even(picture.height);
        m.myNewWidth = even(picture.width);
        // The new size is recorded either way, but a scale is written only for an odd side:
        // 853x480 gives "scale=854:480", 852x480 none.
        if ((picture.width & 1) || (picture.height & 1))
            filters.scale = fmt::format("scale={}:{}", m.myNewWidth, m.myNewHeight);
        return;
    }

    const auto colon = requestedScale.find(':');
    std::string a = requestedScale.substr(0, colon);
    if (a.starts_with("scale=")) a.erase(0, 6);
    std::string b = colon == std::string::npos ? std::string{} : requestedScale.substr(colon + 1);
    b = withoutBlanks(b);
    a = withoutBlanks(a);

    // A source that could not be measured has no proportions to keep: rather
    // than a size computed from nothing, it gets no scale at all.
    if (requestedScale.find("-1") == std::string::npos) {
        // With both sides given, each is rounded to even on its own and the source's proportions
        // are not consulted.
        m.myNewHeight = even(leadingInteger(b));
        m.myNewWidth = even(leadingInteger(a));
    } else if (b == "-1") {
        if (w == 0) return;
        // A side that follows the other keeps the picture's shape as
        // displayed, in square pixels.
        filters.squarePixels = !picture.hasSquarePixels();
        // Asking 640:-1 of a 1280x723 picture gives 361.5, cut to 361 and then raised to 362.
        const float ratio = static_cast<float>(leadingInteger(a)) / static_cast<float>(w) * static_cast<float>(h);
        m.myNewHeight = even(wholePixels(ratio));
        m.myNewWidth = even(leadingInteger(a));
    } else if (a == "-1") {
        if (h == 0) return;
        filters.squarePixels = !picture.hasSquarePixels();
        const float ratio = static_cast<float>(leadingInteger(b)) / static_cast<float>(h) * static_cast<float>(w);
        m.myNewWidth = even(wholePixels(ratio));
        m.myNewHeight = even(leadingInteger(b));
    } else {
        // Reached when "-1" is only part of a side, as in "iw-1:480". The engine evaluates the
        // expression, so the new width and height stay 0.
        filters.scale = withoutBlanks(requestedScale);
        return;
    }
    filters.scale = fmt::format("scale={}:{}", m.myNewWidth, m.myNewHeight);
}

void fitDvdFrame(const SourcePicture& picture, VideoStandard standard, PictureFilters& filters)
{
    if (picture.width <= 0 || picture.height <= 0 || standard == VideoStandard::None) return;
    const double shape = picture.width * picture.pixelAspect / picture.height;
    // The nearer frame: between the two shapes, by ratio.
    const bool wide = shape > std::sqrt(4.0 / 3.0 * 16.0 / 9.0);
    // The dividing shape is about 1.54, so a 1.5 picture goes to 4:3 and a 1.6 one to 16:9.
    const double frameShape = wide ? 16.0 / 9.0 : 4.0 / 3.0;
    // Within one percent the picture already fills the frame, and the filters settled earlier
    // stand.
    if (std::abs(shape / frameShape - 1.0) < 0.01) return;
    constexpr int kFrameWidth = 720;
    const int frameHeight = standard == VideoStandard::Pal ? 576 : 480;
    int width = kFrameWidth, height = frameHeight;
    // A wider picture gets bars above and below: 1920x800 is 2.4, so on PAL 576 * 1.778 / 2.4
    // rounds to 427 and becomes 428. A narrower one keeps the full height and gets bars at the
    // sides.
    if (shape > frameShape)
        height = std::min(frameHeight, even(wholePixels(std::round(frameHeight * frameShape / shape))));
    else
        width = std::min(kFrameWidth, even(wholePixels(std::round(kFrameWidth * shape / frameShape))));
    // An extreme shape could round a side to 0, so 2 is the smallest size written.
    filters.scale = fmt::format("scale={}:{}", std::max(width, 2), std::max(height, 2));
    // The frame's setdar decides the pixel shape here; setsar=1 would contradict it.
    filters.squarePixels = false;
    // Negative offsets make pad centre the picture. setdar follows pad so that it describes the
    // whole frame, bars included.
    filters.frame = fmt::format("pad={}:{}:-1:-1,setdar={}", kFrameWidth, frameHeight, wide ? "16/9" : "4/3");
}

void divisibleByTwo(const CommandFragments& f, PictureFilters& filters)
{
    const bool needsEven = f.vCodec == "libx264" || f.vCodec == "libx265" || f.vCodec == "libsvtav1";
    // An existing scale is kept, so this must run after the steps that write one. Unlike even(),
    // the filter below rounds down: 853 becomes 852.
    if (!needsEven || !filters.scale.empty()) return;
    // The quotes keep the parentheses and asterisks from the shell.
    filters.scale = "'scale=trunc(iw/2)*2:trunc(ih/2)*2'";
}

std::string joinAspectFix(bool joinStepOne, const PictureMeasures& m)
{
    if (joinStepOne && m.widthCheck != 0 && m.heightCheck != 0)
        return fmt::format("-aspect {}:{} ", m.widthCheck, m.heightCheck);
    return {};
}

std::string videoFilterArgument(const PictureFilters& filters, bool copiesVideo)
{
    if (copiesVideo) return {};
    std::string chain;
    // Square pixels only with the scale that sized for them: alone, they
    // would change the picture's shape.
    const std::string square = filters.squarePixels && !filters.scale.empty() ? "setsar=1" : "";
    // The order is part of the result: crop counts source pixels, so it precedes the scale, and
    // the frame pads the picture already scaled.
    for (const std::string* filter : {&filters.crop, &filters.scale, &square, &filters.frame, &filters.deinterlace}) {
        if (filter->empty()) continue;
        if (!chain.empty()) chain += ',';
        chain += *filter;
    }
    return chain.empty() ? std::string{} : "-vf " + chain + " ";
}

} // namespace ondrel
