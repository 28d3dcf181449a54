#include "settings/field_formatters.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

struct FormatCase {
    std::string field;
    std::string typed;
    std::string expected;
};

class FieldFormatterTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FieldFormatterTest, WritesTheCanonicalText)
{
    EXPECT_EQ(formatField(GetParam().field, GetParam().typed), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, FieldFormatterTest,
    ::testing::Values(FormatCase{"videoBitRate", "100", "250 Kbps"}, FormatCase{"videoBitRate", "35000", "35000 Kbps"},
                      FormatCase{"videoBitRate", "35001", "35000 Kbps"}, FormatCase{"videoBitRate", "", ""},
                      FormatCase{"videoBitRate", "fast", ""}, FormatCase{"videoBitRate", "2000k", "2000 Kbps"},
                      FormatCase{"videoBitRate", "2000 Kbps", "2000 Kbps"},
                      FormatCase{"videoBitRate", "-5", "250 Kbps"},
                      FormatCase{"videoBitRate", "99999999999", "35000 Kbps"},
                      FormatCase{"sizeWidth", "720", "720 pixels"}, FormatCase{"sizeHeight", "0", ""},
                      FormatCase{"cropTop", "720 pixels", "720 pixels"}, FormatCase{"cropLeft", "-5", ""},
                      FormatCase{"trimStartMin", "1000", "999m"}, FormatCase{"trimEndMin", "5", "5m"},
                      FormatCase{"trimStartSec", "75", "59s"}, FormatCase{"trimEndSec", "0", ""},
                      FormatCase{"trimStartSec", "  30s", "30s"}, FormatCase{"fileSize", "700", "700 MB"},
                      FormatCase{"fileSize", "$(touch x)", ""},
                      // Out of range: nothing below zero, nothing beyond what a picture or disk holds.
                      FormatCase{"sizeWidth", "-5", ""}, FormatCase{"sizeHeight", "2147483647", "16384 pixels"},
                      FormatCase{"cropBottom", "99999999999", "16384 pixels"}, FormatCase{"fileSize", "-700", ""},
                      FormatCase{"fileSize", "99999999999", "1000000 MB"}, FormatCase{"trimStartMin", "-5", ""},
                      FormatCase{"trimEndSec", "-30", ""}));

TEST(LeadingIntegerTest, SaturatesToThirtyTwoBits)
{
    EXPECT_EQ(leadingInteger("99999999999999999999"), 2147483647);
    EXPECT_EQ(leadingInteger("-99999999999999999999"), -2147483647 - 1);
    EXPECT_EQ(leadingInteger("+12abc"), 12);
}

} // namespace
} // namespace ondrel
