#include "options/picture_size.h"

#include "settings/field_formatters.h"
#include "settings/format_table.h"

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

} // namespace

void cropRun(const ConversionSettings& settings, PictureFilters& filters)
{
    const std::string top = withoutPixels(settings.cropTop);
    const std::string bottom = withoutPixels(settings.cropBottom);
    const std::string left = withoutPixels(settings.cropLeft);
    const std::string right = withoutPixels(settings.cropRight);
    if (top.empty() && bottom.empty() && left.empty() && right.empty()) return;

    const long long t = leadingInteger(top), b = leadingInteger(bottom);
    const long long l = leadingInteger(left), r = leadingInteger(right);
    filters.crop = fmt::format("crop=in_w-{}:in_h-{}:{}:{}", r + l, t + b, l, t);
}

void settleOutputSize(int w, int h, const std::string& formatName, bool joinStepOne, const std::string& requestedScale,
                      PictureFilters& filters, PictureMeasures& m)
{
    m.widthCheck = w;
    m.heightCheck = h;
    m.totalDimension = static_cast<int>(std::clamp(static_cast<long long>(w) * h,
                                                   static_cast<long long>(std::numeric_limits<int>::min()),
                                                   static_cast<long long>(std::numeric_limits<int>::max())));
    if (joinStepOne) return;

    m.myNewWidth = 0;
    m.myNewHeight = 0;
    filters.scale.clear();

    if (requestedScale.empty()) {
        // A DVD preset sets the picture size itself.
        if (isDvdFormat(formatName)) return;
        m.myNewHeight = even(h);
        m.myNewWidth = even(w);
        if ((w & 1) || (h & 1)) filters.scale = fmt::format("scale={}:{}", m.myNewWidth, m.myNewHeight);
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
        m.myNewHeight = even(leadingInteger(b));
        m.myNewWidth = even(leadingInteger(a));
    } else if (b == "-1") {
        if (w == 0) return;
        const float ratio = static_cast<float>(leadingInteger(a)) / static_cast<float>(w) * static_cast<float>(h);
        m.myNewHeight = even(wholePixels(ratio));
        m.myNewWidth = even(leadingInteger(a));
    } else if (a == "-1") {
        if (h == 0) return;
        const float ratio = static_cast<float>(leadingInteger(b)) / static_cast<float>(h) * static_cast<float>(w);
        m.myNewWidth = even(wholePixels(ratio));
        m.myNewHeight = even(leadingInteger(b));
    } else {
        filters.scale = withoutBlanks(requestedScale);
        return;
    }
    filters.scale = fmt::format("scale={}:{}", m.myNewWidth, m.myNewHeight);
}

void divisibleByTwo(const CommandFragments& f, PictureFilters& filters)
{
    if (f.vCodec != "libx264" || !filters.scale.empty()) return;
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
    for (const std::string* filter : {&filters.crop, &filters.scale, &filters.deinterlace}) {
        if (filter->empty()) continue;
        if (!chain.empty()) chain += ',';
        chain += *filter;
    }
    return chain.empty() ? std::string{} : "-vf " + chain + " ";
}

} // namespace ondrel
