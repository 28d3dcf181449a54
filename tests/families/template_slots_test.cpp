// Every command template of every Format, in every pass and layout the
// options lead to, is filled with exactly as many values as it has slots: a
// builder that gave one too few or too many would fail the dry run.
#include "settings/format_table.h"
#include "support/test_support.h"

#include <cctype>
#include <gtest/gtest.h>

namespace ondrel {
namespace {

struct TemplateCase {
    std::string format;
    std::string quality;
    std::vector<std::string> options;
};

std::vector<TemplateCase> everyFormatAndPass()
{
    std::vector<TemplateCase> cases;
    for (const FormatTraits& entry : allFormats()) {
        const bool video = entry.family != FamilyKind::Audio;
        for (const char* quality : {"Normal", "High"}) {
            const std::string format{entry.name};
            cases.push_back({format, quality, {}});
            if (!video) continue;
            cases.push_back({format, quality, {"--two-pass"}});
            cases.push_back({format, quality, {"--two-pass", "--join-videos"}});
            // Picture options put values into the middle of every template.
            cases.push_back({format, quality, {"--size-width", "320", "--crop-top", "8", "--trim-start-sec", "1"}});
        }
    }
    return cases;
}

class TemplateSlotsTest : public ::testing::TestWithParam<TemplateCase> {};

TEST_P(TemplateSlotsTest, EveryTemplateFillsWithItsSlotCount)
{
    const TemplateCase& c = GetParam();
    test::TempHome home;
    const std::string source = test::makeClip(home.dir("src") + "/clip.mp4", {.seconds = 0.2});
    std::vector<std::string> args{"--format", c.format, "--quality", c.quality};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const auto result = test::dryRun(home, args, source);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("' -i '" + source + "'"), std::string::npos) << result.out;
}

std::string caseName(const ::testing::TestParamInfo<TemplateCase>& info)
{
    std::string name = std::to_string(info.index) + "_" + info.param.format + "_" + info.param.quality;
    for (const auto& option : info.param.options)
        name += option;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, TemplateSlotsTest, ::testing::ValuesIn(everyFormatAndPass()), caseName);

} // namespace
} // namespace ondrel
