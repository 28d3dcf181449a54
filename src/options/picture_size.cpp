#include "options/picture_size.h"

#include "settings/field_formatters.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <limits>

namespace ondrel {
namespace {

int even(int x)
{
    return x == std::numeric_limits<int>::max() ? x - 1 : x + (x & 1);
}

// The whole part of a computed side, kept within int: a size that large is
// for the engine to refuse, not for the arithmetic here to overflow.
int wholePixels(double x)
{
    return static_cast<int>(std::clamp(std::trunc(x), static_cast<double>(std::numeric_limits<int>::min()),
                                       static_cast<double>(std::numeric_limits<int>::max())));
}

std::string withoutPixels(std::string text)
{
    const auto at = text.find(" pixels");
    if (at != std::string::npos) text.erase(at, 7);
    return text;
}

std::string withoutBlanks(std::string text)
{
    std::erase(text, ' ');
    return text;
}

// A source that could not be measured has no proportions to keep: rather
// than a size computed from nothing, no scale at all.
void dropScale(CommandFragments& f)
{
    f.vfScale.clear();
    if (f.cropString.empty()) f.vfString.clear();
}

} // namespace

void cropRun(const ConversionSettings& settings, CommandFragments& f)
{
    const std::string top = withoutPixels(settings.cropTop);
    const std::string bottom = withoutPixels(settings.cropBottom);
    const std::string left = withoutPixels(settings.cropLeft);
    const std::string right = withoutPixels(settings.cropRight);
    if (!top.empty() || !bottom.empty() || !left.empty() || !right.empty()) f.cropCheck = true;
    if (!f.cropCheck) return;

    f.vfString = "-vf ";
    const long long t = leadingInteger(top), b = leadingInteger(bottom);
    const long long l = leadingInteger(left), r = leadingInteger(right);
    f.cropString = fmt::format("crop=in_w-{}:in_h-{}:{}:{} ", r + l, t + b, l, t);
}

void settleCropSeparator(CommandFragments& f)
{
    if (f.cropString.empty()) return;
    f.cropString.back() = f.vfScale.empty() ? ' ' : ',';
}

void settleOutputSize(int w, int h, const std::string& formatName, bool joinStepOne, CommandFragments& f,
                      PictureMeasures& m)
{
    m.widthCheck = w;
    m.heightCheck = h;
    m.totalDimension = static_cast<int>(std::clamp(static_cast<long long>(w) * h,
                                                   static_cast<long long>(std::numeric_limits<int>::min()),
                                                   static_cast<long long>(std::numeric_limits<int>::max())));
    if (joinStepOne) return;

    m.myNewWidth = 0;
    m.myNewHeight = 0;
    m.spacerCheck = false;

    if (f.vfScaleOrig.empty()) {
        if (formatName.find("DVD") != std::string::npos) return;
        m.myNewHeight = even(h);
        m.myNewWidth = even(w);
        if ((w & 1) || (h & 1)) {
            f.vfString = "-vf ";
            f.vfScale = fmt::format("scale={}:{} ", m.myNewWidth, m.myNewHeight);
        } else {
            f.vfScale.clear();
            if (f.cropString.empty()) f.vfString.clear();
        }
        return;
    }

    const std::string& orig = f.vfScaleOrig;
    const auto colon = orig.find(':');
    std::string a = orig.substr(0, colon);
    if (a.starts_with("scale=")) a.erase(0, 6);
    std::string b = colon == std::string::npos ? std::string{} : orig.substr(colon + 1);
    m.spacerCheck = b.find(' ') != std::string::npos;
    b = withoutBlanks(b);
    a = withoutBlanks(a);

    if (orig.find("-1") == std::string::npos) {
        m.myNewHeight = even(leadingInteger(b));
        m.myNewWidth = even(leadingInteger(a));
    } else if (b == "-1") {
        if (w == 0) return dropScale(f);
        const float ratio = static_cast<float>(leadingInteger(a)) / static_cast<float>(w) * static_cast<float>(h);
        m.myNewHeight = even(wholePixels(ratio));
        m.myNewWidth = even(leadingInteger(a));
    } else if (a == "-1") {
        if (h == 0) return dropScale(f);
        const float ratio = static_cast<float>(leadingInteger(b)) / static_cast<float>(h) * static_cast<float>(w);
        m.myNewWidth = even(wholePixels(ratio));
        m.myNewHeight = even(leadingInteger(b));
    } else {
        return;
    }
    f.vfScale = fmt::format("scale={}:{}{}", m.myNewWidth, m.myNewHeight, m.spacerCheck ? " " : "");
}

void clearScale(CommandFragments& f)
{
    if (f.aVidCodec == kPassthrough) {
        f.vfString.clear();
        f.vfScale.clear();
    }
}

void divisibleByTwo(CommandFragments& f)
{
    if (f.vCodec != "libx264" || !f.vfScale.empty()) return;
    constexpr std::string_view kEven = "'scale=trunc(iw/2)*2:trunc(ih/2)*2'";
    f.vfString = "-vf ";
    if (!f.cropString.empty()) {
        // The deinterlace step may already have taken the blank separator.
        if (f.cropString.back() == ',' || f.cropString.back() == ' ') f.cropString.pop_back();
        f.vfScale = fmt::format(",{} ", kEven);
    } else {
        f.vfScale = fmt::format("{} ", kEven);
    }
    if (!f.deinterlaceString.empty()) {
        if (f.cropString.empty()) {
            // Nothing stands before the scale, so the chain is the even scale
            // followed by ",yadif ": one filter chain the engine accepts.
            f.vfScale = std::string{kEven};
            f.deinterlaceString = ",yadif ";
        } else {
            f.vfScale = fmt::format(",{}", kEven);
        }
    }
}

std::string joinAspectFix(bool joinStepOne, const PictureMeasures& m)
{
    if (joinStepOne && m.widthCheck != 0 && m.heightCheck != 0)
        return fmt::format("-aspect {}:{} ", m.widthCheck, m.heightCheck);
    return {};
}

void applyDeinterlace(CommandFragments& f)
{
    if (f.vfString.empty()) {
        f.vfString = "-vf ";
        f.deinterlaceString = "yadif ";
        return;
    }
    std::erase(f.vfScale, ' ');
    std::erase(f.cropString, ' ');
    std::erase(f.rotateString, ' ');
    f.deinterlaceString = f.vfScale.empty() && f.cropString.empty() && f.rotateString.empty() ? "yadif " : ",yadif ";
}

} // namespace ondrel
