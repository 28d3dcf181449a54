// Canonical texts of the advanced text fields: a whole number with its unit,
// clamped to the field's range, or the empty text for zero (and, but for the
// bit rate, for a negative number). What a person types is checked first
// (fieldTextRefusal); the clamping keeps stored documents within range.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ondrel {

enum class Field;

// The leading whole number of a text as C's integer conversion reads it,
// saturated to the 32-bit range; 0 when there is none.
int leadingInteger(std::string_view text);

// The largest picture side (or crop) a field takes: more than any codec
// encodes, and small enough that no size arithmetic on it overflows.
inline constexpr int kMaxPixels = 16384;
// The largest target file size, a terabyte.
inline constexpr int kMaxMegabytes = 1'000'000;

std::string bitRateFormatter(std::string_view typed);     // "1500 Kbps", 250..35000
std::string pixelsFormatter(std::string_view typed);      // size and crop fields, 1..kMaxPixels
std::string fileSizeFormatter(std::string_view typed);    // "700 MB", 1..kMaxMegabytes
std::string trimMinutesFormatter(std::string_view typed); // "5m", 1..999
std::string trimSecondsFormatter(std::string_view typed); // "30s", 1..59

// A size or crop field's number: its text without the " pixels" the
// formatter adds.
std::string withoutPixels(std::string text);

// The text without its spaces, tabs and carriage returns.
std::string withoutBlanks(std::string text);

// What a text field keeps of what was typed; the text unchanged for a field
// that is not a text field.
std::string formatField(Field field, std::string_view typed);

// Why a text field cannot take what was typed, in one line; nothing when it
// can. A field takes nothing (to clear it), or a whole number in its range,
// written bare or with the field's unit ("2000", "2000 Kbps", "2000k").
std::optional<std::string> fieldTextRefusal(Field field, std::string_view typed);

} // namespace ondrel
