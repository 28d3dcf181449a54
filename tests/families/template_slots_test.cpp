// Every command template of every Format, in every pass and layout the
// options lead to, is filled with exactly as many values as it has slots: a
// builder that gave one too few or too many would fail the plan's check.
#include "settings/format_table.h"
#include "support/planned_commands.h"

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
    std::vector<std::string> args{"--format", c.format, "--quality", c.quality};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const auto plan = test::planInProcess(args, {"clip.mp4", test::mpeg4Clip()});
    EXPECT_TRUE(test::planCarries(plan, {"' -i '" + test::kPlanSources + "/clip.mp4'"}, {}));
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, TemplateSlotsTest, ::testing::ValuesIn(everyFormatAndPass()),
                         [](const auto& info) {
                             return test::caseName(info.index, info.param.format, info.param.quality,
                                                   info.param.options);
                         });

} // namespace
} // namespace ondrel
