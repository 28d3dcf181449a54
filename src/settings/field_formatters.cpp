/*
 * Turns typed text into the canonical text of a field, and separately explains why a typed text
 * cannot be accepted. The formatters read a leading number, ignore whatever follows it, and clamp
 * it, so they give some result for every input. The refusal check is strict: it looks at the sign,
 * digits, unit and range in turn and returns a sentence for the user at the first failure. Both
 * sides hold the same limits, so a number that passes the check is not altered by the clamping.
 */
#include "settings/field_formatters.h"

#include "settings/conversion_settings.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <vector>

namespace ondrel {

int leadingInteger(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        // Stopping just past 2147483648 keeps the 64-bit value from overflowing on long input:
        // "99999999999" stops at 9999999999 and is saturated to INT_MAX below. The extra 1 lets
        // "-2147483648" be read in full.
        if (value > static_cast<long long>(INT_MAX) + 1) break;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// Zero or text without a number gives the empty text, but a negative number falls under the lower
// limit and becomes "250 Kbps", unlike in the other formatters. "40000" becomes "35000 Kbps".
std::string bitRateFormatter(std::string_view typed)
{
    const int v = leadingInteger(typed);
    if (v == 0) return {};
    if (v < 250) return "250 Kbps";
    if (v > 35000) return "35000 Kbps";
    return fmt::format("{} Kbps", v);
}

// A size, crop, file size or trim has no meaning below zero: a negative
// number is no value at all, as zero is, rather than a command the engine
// would take another way (a negative bit rate, a seek before the start).
std::string pixelsFormatter(std::string_view typed)
{
    // The test for zero and below comes before the upper limit is applied, so "-5" gives the empty
    // text and "20000" gives "16384 pixels".
    const int v = leadingInteger(typed);
    return v <= 0 ? std::string{} : fmt::format("{} pixels", std::min(v, kMaxPixels));
}

std::string fileSizeFormatter(std::string_view typed)
{
    const int v = leadingInteger(typed);
    return v <= 0 ? std::string{} : fmt::format("{} MB", std::min(v, kMaxMegabytes));
}

std::string trimMinutesFormatter(std::string_view typed)
{
    const int v = leadingInteger(typed);
    if (v <= 0) return {};
    return v < 1000 ? fmt::format("{}m", v) : std::string{"999m"};
}

std::string trimSecondsFormatter(std::string_view typed)
{
    const int v = leadingInteger(typed);
    if (v <= 0) return {};
    // Seconds above 59 are cut, not carried into the minutes: "75" gives "59s".
    return v < 60 ? fmt::format("{}s", v) : std::string{"59s"};
}

std::string withoutPixels(std::string text)
{
    constexpr std::string_view kUnit = " pixels";
    // Each pass removes one unit and searches again from the start, so the loop ends when none is
    // left. "1280 pixels" gives "1280", and a bare number comes back unchanged.
    for (auto at = text.find(kUnit); at != std::string::npos; at = text.find(kUnit))
        text.erase(at, kUnit.size());
    return text;
}

std::string withoutBlanks(std::string text)
{
    std::erase_if(text, [](char c) { return c == ' ' || c == '\r' || c == '\t'; });
    return text;
}

namespace {

struct FieldRange {
    int low; // the smallest number besides 0, which clears the field
    int high;
    int example;
    std::string_view unit;                   // as the canonical text writes it
    std::vector<std::string_view> spellings; // the unit as it may be typed, lower case
};

// The limits repeat those in the formatters (250 to 35000, 999, 59 and the two shared constants).
// Change them together, or a number accepted here would be silently clamped afterwards. A field
// that yields no range is one whose text is not checked at all.
std::optional<FieldRange> rangeOf(Field field)
{
    switch (field) {
    case Field::VideoBitRate:
        return FieldRange{250, 35000, 2000, "Kbps", {"kbps", "kb/s", "kbit/s", "k"}};
    case Field::SizeWidth:
    case Field::SizeHeight:
    case Field::CropTop:
    case Field::CropBottom:
    case Field::CropLeft:
    case Field::CropRight:
        return FieldRange{1, kMaxPixels, 720, "pixels", {"pixels", "pixel", "px"}};
    case Field::FileSize:
        return FieldRange{1, kMaxMegabytes, 700, "MB", {"mb", "m"}};
    case Field::TrimStartMin:
    case Field::TrimEndMin:
        return FieldRange{1, 999, 5, "minutes", {"m", "min", "mins", "minutes"}};
    case Field::TrimStartSec:
    case Field::TrimEndSec:
        return FieldRange{1, 59, 30, "seconds", {"s", "sec", "secs", "seconds"}};
    default:
        return std::nullopt;
    }
}

std::string lowerCase(std::string_view text)
{
    std::string lower{text};
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

} // namespace

// Works on a trimmed view of the text. "2000k" for the bit rate splits into the digits "2000" and
// the unit "k", and passes; "12.5" leaves ".5" as its unit, which is no known spelling, so it gets
// the whole-number sentence.
std::optional<std::string> fieldTextRefusal(Field field, std::string_view typed)
{
    const std::optional<FieldRange> range = rangeOf(field);
    if (!range) return std::nullopt;
    const std::string name{fieldInfo(field).label};
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!typed.empty() && isBlank(typed.front()))
        typed.remove_prefix(1);
    while (!typed.empty() && isBlank(typed.back()))
        typed.remove_suffix(1);
    if (typed.empty()) return std::nullopt;

    const std::string wholeNumber =
        fmt::format("{} takes a whole number of {}, such as {} {}.", name, range->unit, range->example, range->unit);
    std::size_t digitsFrom = 0;
    if (typed.front() == '-' || typed.front() == '+') digitsFrom = 1;
    std::size_t digitsTo = digitsFrom;
    while (digitsTo < typed.size() && std::isdigit(static_cast<unsigned char>(typed[digitsTo])))
        ++digitsTo;
    if (digitsTo == digitsFrom) return wholeNumber;
    std::string_view unit = typed.substr(digitsTo);
    while (!unit.empty() && isBlank(unit.front()))
        unit.remove_prefix(1);
    if (!unit.empty()) {
        const std::string spelled = lowerCase(unit);
        if (std::find(range->spellings.begin(), range->spellings.end(), spelled) == range->spellings.end())
            return wholeNumber;
    }
    // A minus sign is refused only when a nonzero digit follows it within the number, so "-0"
    // passes and clears the field as "0" does.
    if (typed.front() == '-' && typed.find_first_not_of('0', 1) < digitsTo)
        return fmt::format("{} cannot be below zero.", name);
    // Past ten digits no field's range is near: the number is refused as too large without reading it.
    const std::string_view digits = typed.substr(digitsFrom, digitsTo - digitsFrom);
    // For a number made of zeros alone the search returns npos, and the minimum turns that into
    // the full length, leaving no significant digits. Leading zeros are not counted towards the
    // ten, so "00000000000720" is still read as 720.
    const std::size_t significant = std::min(digits.find_first_not_of('0'), digits.size());
    const long long value = digits.size() - significant > 10 ? LLONG_MAX : std::stoll(std::string{digits});
    // Must come before the range test: zero clears the field, yet it lies below every field's
    // lower limit.
    if (value == 0) return std::nullopt;
    if (value < range->low || value > range->high) {
        // With a lower limit of 1 only a number that is too large can get this far, so the message
        // names just the maximum. The bit rate, starting at 250, needs both ends.
        std::string reason = range->low > 1
                                 ? fmt::format("{} takes {} to {} {}", name, range->low, range->high, range->unit)
                                 : fmt::format("{} takes at most {} {}", name, range->high, range->unit);
        // An upper limit of 59 is what marks the two seconds fields here; giving another field
        // that limit would add this hint to its message.
        if (range->high == 59) reason += "; give the minutes in the field beside it";
        return reason + ".";
    }
    return std::nullopt;
}

std::string formatField(Field field, std::string_view typed)
{
    const auto formatter = fieldInfo(field).formatter;
    return formatter ? formatter(typed) : std::string{typed};
}

} // namespace ondrel
