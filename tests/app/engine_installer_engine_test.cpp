// Installing the system's own engine, which is asked about itself once installed.
#include "app/engine_installer.h"
#include "external/app_paths.h"
#include "support/test_support.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace ondrel {
namespace {

namespace fs = std::filesystem;
using test::TempHome;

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
    test::writeProgram(download);
    EXPECT_TRUE(EngineInstaller::install(download).installed);
    EXPECT_FALSE(fs::is_symlink(AppPaths::enginePath()));
}

} // namespace
} // namespace ondrel
