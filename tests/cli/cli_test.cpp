#include "support/test_support.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

using test::TempHome;

struct UsageCase {
    std::string name;
    std::vector<std::string> args;
    std::string message;
};

class CliUsageTest : public ::testing::TestWithParam<UsageCase> {};

TEST_P(CliUsageTest, RefusesWithStatusTwo)
{
    TempHome home;
    const auto result = test::runCli(GetParam().args);
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find(GetParam().message), std::string::npos) << result.err;
}

INSTANTIATE_TEST_SUITE_P(
    Usage, CliUsageTest,
    ::testing::Values(UsageCase{"UnknownFormat", {"--format", "iPod", "x.mov"}, "is not a Format"},
                      UsageCase{"UnknownQuality", {"--quality", "Best", "x.mov"}, "Best"},
                      UsageCase{"UnsafeTitle", {"--audio-bit-rate", "128k; rm -rf ~", "x.mov"}, "is not a title"},
                      UsageCase{"UnknownOption", {"--frobnicate", "x.mov"}, "frobnicate"},
                      UsageCase{"NoFiles", {"--format", "iPad"}, "No files"},
                      UsageCase{"BothDestinations", {"--output", "/tmp", "--same-folder", "x.mov"}, "either"}),
    [](const auto& info) { return info.param.name; });

TEST(CliTest, WithoutAnEngineExplainsHowToInstallOne)
{
    TempHome home{false};
    const auto result = test::runCli({"--format", "iPad", "--quality", "Normal", "x.mov"});
    EXPECT_EQ(result.status, 3);
    EXPECT_NE(result.err.find("Installation almost complete..."), std::string::npos);
    EXPECT_NE(result.err.find("--install-engine /usr/bin/ffmpeg"), std::string::npos);
    // The installer names the same site as the window's links, set once for the build.
    EXPECT_NE(result.err.find("Installation instructions: " ONDREL_WEBSITE "/ondrelinstall"), std::string::npos)
        << result.err;
}

TEST(CliTest, MissingFormatIsSomethingMissing)
{
    TempHome home;
    const std::string clip = test::makeClip(home.dir("src") + "/a.mov", {.seconds = 0.2});
    const auto result = test::runCli({"--quality", "Normal", clip});
    EXPECT_NE(result.status, 0);
    EXPECT_NE(result.err.find("Something is missing..."), std::string::npos) << result.err;
}

TEST(CliTest, DoubleDashLetsAFileStartWithADash)
{
    TempHome home;
    const std::string folder = home.dir("src");
    test::makeClip(folder + "/-x.avi", {.seconds = 0.2});
    const auto result = test::runCli(
        {"--format", "MPEG-4", "--quality", "Normal", "--output", home.videos(), "--", folder + "/-x.avi"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(test::exists(home.videos() + "/-x.mp4"));
}

} // namespace
} // namespace ondrel
