#include "app/engine_installer.h"
#include "external/app_paths.h"
#include "support/test_support.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace ondrel {
namespace {

namespace fs = std::filesystem;
using test::TempHome;

TEST(EngineInstallerTest, MovesADownloadedEngineAndRemovesTheEarlierOne)
{
    TempHome home{false};
    const std::string download = home.dir("Downloads") + "/ffmpeg";
    test::writeText(download, "#!/bin/sh\n");
    fs::create_directories(AppPaths::supportFolder());
    test::writeText(AppPaths::earlierEnginePath(), "old");

    const InstallResult result = EngineInstaller::install(download);
    EXPECT_TRUE(result.installed);
    EXPECT_FALSE(result.linked);
    EXPECT_EQ(result.alert.title, "Installation Complete!");
    EXPECT_FALSE(test::exists(download));
    EXPECT_TRUE(EngineInstaller::isPresent());
    EXPECT_FALSE(test::exists(AppPaths::earlierEnginePath()));
}

TEST(EngineInstallerTest, LinksTheSystemEngineInsteadOfMovingIt)
{
    TempHome home{false};
    const InstallResult result = EngineInstaller::install("/usr/bin/ffmpeg");
    EXPECT_TRUE(result.installed);
    EXPECT_TRUE(result.linked);
    EXPECT_TRUE(test::exists("/usr/bin/ffmpeg"));
    EXPECT_EQ(fs::read_symlink(AppPaths::enginePath()), "/usr/bin/ffmpeg");

    // Installing again replaces the engine that is there.
    const std::string download = home.dir("Downloads") + "/ffmpeg";
    test::writeText(download, "#!/bin/sh\n");
    EXPECT_TRUE(EngineInstaller::install(download).installed);
    EXPECT_FALSE(fs::is_symlink(AppPaths::enginePath()));
}

TEST(EngineInstallerTest, LeavesAnEngineInAReadOnlyFolderWhereItIs)
{
    TempHome home{false};
    const std::string kept = home.dir("kept");
    test::writeText(kept + "/ffmpeg", "#!/bin/sh\n");
    fs::permissions(kept, fs::perms::owner_read | fs::perms::owner_exec);
    const InstallResult result = EngineInstaller::install(kept + "/ffmpeg");
    fs::permissions(kept, fs::perms::owner_all);
    EXPECT_TRUE(result.installed);
    EXPECT_TRUE(result.linked);
    EXPECT_TRUE(test::exists(kept + "/ffmpeg"));
}

TEST(EngineInstallerTest, AFailedInstallSaysSo)
{
    TempHome home{false};
    const InstallResult result = EngineInstaller::install(home.path() + "/nothing/ffmpeg");
    EXPECT_FALSE(result.installed);
    EXPECT_EQ(result.alert.title, "Installation failed...");
    EXPECT_FALSE(EngineInstaller::isPresent());
}

TEST(EngineInstallerTest, AgeLimitIsOneHundredFiftyDays)
{
    using namespace std::chrono;
    const auto now = system_clock::now();
    EXPECT_FALSE(EngineInstaller::isOutdated(now - hours{24 * 150}, now));
    EXPECT_TRUE(EngineInstaller::isOutdated(now - hours{24 * 150 + 1}, now));
    EXPECT_FALSE(EngineInstaller::isOutdated(now + hours{24 * 400}, now));
}

TEST(EngineInstallerTest, LaunchCheckPromptsForAMissingOrOldEngine)
{
    TempHome home{false};
    EXPECT_EQ(EngineInstaller::launchCheck(), EnginePrompt::FirstInstallation);
    const std::string download = home.dir("Downloads") + "/ffmpeg";
    test::writeText(download, "#!/bin/sh\n");
    ASSERT_TRUE(EngineInstaller::install(download).installed);
    EXPECT_EQ(EngineInstaller::launchCheck(), EnginePrompt::None);
    EXPECT_EQ(EngineInstaller::launchCheck(std::chrono::system_clock::now() + std::chrono::hours{24 * 151}),
              EnginePrompt::Update);
}

} // namespace
} // namespace ondrel
