// The first-installation prompt offers an engine the system already has.
#include "app/system_engine.h"
#include "support/test_support.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace ondrel {
namespace {

TEST(SystemEngine, FoundOnPathAndOfferedAsSecondButton)
{
    test::TempHome home{false};
    const std::string bin = home.dir("bin");
    std::filesystem::create_symlink("/usr/bin/ffmpeg", bin + "/ffmpeg");
    // The value is copied into a string because setenv may invalidate what getenv returned. An
    // unset PATH is read as empty, since a string cannot be built from null.
    const std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    // The folder with the link stands before /usr/bin, so the link's own path is expected and not
    // that of its target. The entry before it is a relative one, which must not supply the result.
    setenv("PATH", ("relative:" + bin + ":/usr/bin").c_str(), 1);
    const auto found = SystemEngine::find();
    // PATH is put back before the assertions, because a failing ASSERT_TRUE leaves the test at
    // once and later tests share the environment.
    setenv("PATH", savedPath.c_str(), 1);
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, bin + "/ffmpeg");
    const Alert prompt = SystemEngine::firstInstallationPrompt(found);
    EXPECT_EQ(prompt.title, "Installation almost complete...");
    EXPECT_EQ(prompt.buttons, (std::vector<std::string>{"Continue", "Install " + bin + "/ffmpeg", "Not Now"}));
    EXPECT_EQ(SystemEngine::firstInstallationPrompt(std::nullopt).buttons,
              (std::vector<std::string>{"Continue", "Not Now"}));
}

TEST(SystemEngine, OurOwnEngineIsNotOffered)
{
    test::TempHome home{true};
    const std::string support = home.path() + "/.local/share/Ondrel";
    const std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    // The support folder is the whole PATH here, so an engine found there must be passed over and
    // nothing else can be returned.
    setenv("PATH", support.c_str(), 1);
    const auto found = SystemEngine::find();
    setenv("PATH", savedPath.c_str(), 1);
    EXPECT_FALSE(found);
}

} // namespace
} // namespace ondrel
