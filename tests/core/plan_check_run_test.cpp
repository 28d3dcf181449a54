// A planned command that fails the plan check is reported for its file as a
// fault of Ondrel's and never reaches the shell.
#include "core/conversion_run.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

// Plans, for every file, a command with a filter left outside its option.
class FaultyPlanFamily final : public FormatFamily {
  public:
    explicit FaultyPlanFamily(std::string canary) : m_canary(std::move(canary)) {}
    void presetAndOptions(const RunRequest&, CommandFragments& f) const override { f.fileExtension = ".mov"; }
    void perFile(FileContext&) const override {}
    std::string command(const FileContext& ctx, EnginePass) const override
    {
        return "'/usr/bin/touch' '" + m_canary + "' yadif '" + ctx.output + "'";
    }

  private:
    std::string m_canary;
};

TEST(PlanCheckRunTest, FaultyPlanIsReportedAndNeverRun)
{
    test::TempHome home;
    const std::string canary = home.path() + "/canary";
    RunRequest request;
    request.routingFormat = "QuickTime";
    request.items = {{test::makeClip(home.dir("src") + "/clip.mov", {.seconds = 0.3}), 0, false}};
    request.resourcesFolder = ONDREL_RESOURCES_DIR;
    request.tempDirectory = home.dir("temp");
    request.outputFolder = home.videos();
    for (const bool dryRun : {false, true}) {
        request.dryRun = dryRun;
        const FaultyPlanFamily family{canary};
        std::vector<FilePlan> planned;
        ConversionRun{request, family, request.tempDirectory + "/job"}.plan(
            [&](FilePlan plan) { planned.push_back(std::move(plan)); });
        // A file whose plan fails the check is failed by its plan, and nothing executes it.
        ASSERT_EQ(planned.size(), 1u);
        EXPECT_EQ(planned[0].refused, FileEnd::Failed);
        const auto& errors = planned[0].file.engineErrors;
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("faulty command"), std::string::npos);
        EXPECT_NE(errors[0].find("\"yadif\""), std::string::npos);
        EXPECT_FALSE(test::exists(canary));
        EXPECT_TRUE(test::filesIn(home.videos()).empty());
    }
}

} // namespace
} // namespace ondrel
