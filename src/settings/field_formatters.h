// Canonical texts of the advanced text fields: a whole number with its unit,
// clamped to the field's range, or the empty text for zero.
#pragma once

#include <string>
#include <string_view>

namespace ondrel {

// The leading whole number of a text as C's integer conversion reads it,
// saturated to the 32-bit range; 0 when there is none.
int leadingInteger(std::string_view text);

std::string bitRateFormatter(std::string_view typed);     // "1500 Kbps", 250..35000
std::string pixelsFormatter(std::string_view typed);      // size and crop fields
std::string fileSizeFormatter(std::string_view typed);    // "700 MB"
std::string trimMinutesFormatter(std::string_view typed); // "5m", up to 999
std::string trimSecondsFormatter(std::string_view typed); // "30s", up to 59

// The formatter of a text field by its record name; the text unchanged for a
// name that is not a text field.
std::string formatField(std::string_view field, std::string_view typed);

} // namespace ondrel
