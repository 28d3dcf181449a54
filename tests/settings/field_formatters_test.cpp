/*
 * Checks two separate treatments of typed field text: formatField turns it into canonical text
 * with its unit, and fieldTextRefusal gives the reason it is not taken. They can differ on the
 * same input: "100" as a video bit rate becomes "250 Kbps" in the first and is refused in the
 * second. Both are driven by tables of field, typed text and expected answer, and a last test
 * covers the number reading of leadingInteger.
 */
#include "settings/field_formatters.h"

#include "settings/conversion_settings.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

struct FormatCase {
    Field field;
    std::string typed;
    std::string expected;
};

class FieldFormatterTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FieldFormatterTest, WritesTheCanonicalText)
{
    EXPECT_EQ(formatField(GetParam().field, GetParam().typed), GetParam().expected);
}

// Numbers are held to the field's range: bit rates to 250 to 35000, minutes to 999, seconds to 59.
// A negative bit rate rises to the minimum, while a negative size, crop or trim gives empty text,
// as does text with no number at its start.
INSTANTIATE_TEST_SUITE_P(
    Fields, FieldFormatterTest,
    ::testing::Values(
        FormatCase{Field::VideoBitRate, "100", "250 Kbps"}, FormatCase{Field::VideoBitRate, "35000", "35000 Kbps"},
        FormatCase{Field::VideoBitRate, "35001", "35000 Kbps"}, FormatCase{Field::VideoBitRate, "", ""},
        FormatCase{Field::VideoBitRate, "fast", ""}, FormatCase{Field::VideoBitRate, "2000k", "2000 Kbps"},
        FormatCase{Field::VideoBitRate, "2000 Kbps", "2000 Kbps"}, FormatCase{Field::VideoBitRate, "-5", "250 Kbps"},
        FormatCase{Field::VideoBitRate, "99999999999", "35000 Kbps"}, FormatCase{Field::SizeWidth, "720", "720 pixels"},
        FormatCase{Field::SizeHeight, "0", ""}, FormatCase{Field::CropTop, "720 pixels", "720 pixels"},
        FormatCase{Field::CropLeft, "-5", ""}, FormatCase{Field::TrimStartMin, "1000", "999m"},
        FormatCase{Field::TrimEndMin, "5", "5m"}, FormatCase{Field::TrimStartSec, "75", "59s"},
        FormatCase{Field::TrimEndSec, "0", ""}, FormatCase{Field::TrimStartSec, "  30s", "30s"},
        FormatCase{Field::FileSize, "700", "700 MB"}, FormatCase{Field::FileSize, "$(touch x)", ""},
        // Out of range: nothing below zero, nothing beyond what a picture or disk holds.
        FormatCase{Field::SizeWidth, "-5", ""}, FormatCase{Field::SizeHeight, "2147483647", "16384 pixels"},
        FormatCase{Field::CropBottom, "99999999999", "16384 pixels"}, FormatCase{Field::FileSize, "-700", ""},
        FormatCase{Field::FileSize, "99999999999", "1000000 MB"}, FormatCase{Field::TrimStartMin, "-5", ""},
        FormatCase{Field::TrimEndSec, "-30", ""}));

struct RefusalCase {
    Field field;
    std::string typed;
    std::string reason; // empty: the field takes it
};

class FieldTextRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(FieldTextRefusalTest, SaysWhyInOneLine)
{
    const auto refusal = fieldTextRefusal(GetParam().field, GetParam().typed);
    // No refusal and an empty reason compare as equal. The typed text is printed on failure
    // because many cases share one reason.
    EXPECT_EQ(refusal.value_or(""), GetParam().reason) << GetParam().typed;
}

// Trailing text matters here: "2000k" is a known way to write the unit, but "1500abc" is refused
// although it starts with a number. "-0" is zero and so not below zero, and a number too large for
// 32 bits still gets the ordinary "at most" message.
INSTANTIATE_TEST_SUITE_P(
    Fields, FieldTextRefusalTest,
    ::testing::Values(
        // Taken: nothing, zero, a number bare or with its unit as written or typed.
        RefusalCase{Field::VideoBitRate, "", ""}, RefusalCase{Field::VideoBitRate, "  0 ", ""},
        RefusalCase{Field::VideoBitRate, "2000", ""}, RefusalCase{Field::VideoBitRate, "2000k", ""},
        RefusalCase{Field::VideoBitRate, "2000 Kbps", ""}, RefusalCase{Field::SizeWidth, "720 pixels", ""},
        RefusalCase{Field::TrimStartMin, "5m", ""}, RefusalCase{Field::TrimEndSec, "30s", ""},
        RefusalCase{Field::FileSize, "700 MB", ""}, RefusalCase{Field::TrimStartSec, "-0", ""},
        // Refused, never rewritten into another number.
        RefusalCase{Field::VideoBitRate, "abc12", "Video Bit Rate takes a whole number of Kbps, such as 2000 Kbps."},
        RefusalCase{Field::VideoBitRate, "1500abc", "Video Bit Rate takes a whole number of Kbps, such as 2000 Kbps."},
        RefusalCase{Field::VideoBitRate, "12.5", "Video Bit Rate takes a whole number of Kbps, such as 2000 Kbps."},
        RefusalCase{Field::VideoBitRate, "100", "Video Bit Rate takes 250 to 35000 Kbps."},
        RefusalCase{Field::SizeWidth, "-640", "Width cannot be below zero."},
        RefusalCase{Field::SizeHeight, "99999999999", "Height takes at most 16384 pixels."},
        RefusalCase{Field::FileSize, "$(touch x)", "File Size takes a whole number of MB, such as 700 MB."},
        RefusalCase{Field::TrimStartSec, "9999",
                    "Trim Start Seconds takes at most 59 seconds; give the minutes in the field beside it."},
        RefusalCase{Field::TrimEndMin, "1000", "Trim End Minutes takes at most 999 minutes."}));

TEST(LeadingIntegerTest, SaturatesToThirtyTwoBits)
{
    EXPECT_EQ(leadingInteger("99999999999999999999"), 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int, so the lowest value cannot
    // be spelled as a plain negated literal.
    EXPECT_EQ(leadingInteger("-99999999999999999999"), -2147483647 - 1);
    // A leading plus sign is accepted, and reading stops at the first character that is not a
    // digit.
    EXPECT_EQ(leadingInteger("+12abc"), 12);
}

} // namespace
} // namespace ondrel
