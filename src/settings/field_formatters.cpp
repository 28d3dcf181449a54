#include "settings/field_formatters.h"

#include "settings/conversion_settings.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <climits>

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
        if (value > static_cast<long long>(INT_MAX) + 1) break;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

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
    return v < 60 ? fmt::format("{}s", v) : std::string{"59s"};
}

std::string withoutPixels(std::string text)
{
    constexpr std::string_view kUnit = " pixels";
    for (auto at = text.find(kUnit); at != std::string::npos; at = text.find(kUnit))
        text.erase(at, kUnit.size());
    return text;
}

std::string withoutBlanks(std::string text)
{
    std::erase_if(text, [](char c) { return c == ' ' || c == '\r' || c == '\t'; });
    return text;
}

std::string formatField(Field field, std::string_view typed)
{
    const auto formatter = fieldInfo(field).formatter;
    return formatter ? formatter(typed) : std::string{typed};
}

} // namespace ondrel
