/*
 * Installs small shell scripts in place of real engines into a temporary home and checks what ends
 * up at the engine path: the file moved there, a copy of it, or a link to it. Which of the three
 * depends on who could change the source and whether its folder lets it go. The tests set owners
 * and modes first, call install, give the folders their write permission back and only then look
 * at the result. Failed installs must leave both the source and an engine already in place as they
 * were. The last tests cover the engine's age and the prompt at launch.
 */
#include "app/engine_installer.h"
#include "external/app_paths.h"
#include "support/test_support.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ondrel {
namespace {

namespace fs = std::filesystem;
using test::TempHome;

TEST(EngineInstallerTest, MovesADownloadedEngineAndRemovesTheEarlierOne)
{
    TempHome home{false};
    const std::string download = home.dir("Downloads") + "/ffmpeg";
    test::writeProgram(download);
    fs::create_directories(AppPaths::supportFolder());
    test::writeText(AppPaths::earlierEnginePath(), "old");

    const InstallResult result = EngineInstaller::install(download);
    EXPECT_TRUE(result.installed);
    EXPECT_FALSE(result.linked);
    EXPECT_EQ(result.alert.title, "Installation Complete!");
    // The download is gone from its folder, which tells a move from a copy; linked being false
    // alone would fit both.
    EXPECT_FALSE(test::exists(download));
    EXPECT_TRUE(EngineInstaller::isPresent());
    EXPECT_FALSE(test::exists(AppPaths::earlierEnginePath()));
}

// A file of our own that its group could rewrite would keep that mode if it
// were moved; the engine is a copy of it that only we can change.
TEST(EngineInstallerTest, AnEngineItsGroupCanRewriteIsCopiedAs0755)
{
    TempHome home{false};
    const std::string download = home.dir("Downloads") + "/ffmpeg";
    test::writeProgram(download, "echo ours\n");
    fs::permissions(download, fs::perms(0775));

    const InstallResult result = EngineInstaller::install(download);
    ASSERT_TRUE(result.installed) << result.alert.message;
    EXPECT_FALSE(result.linked);
    const std::string engine = AppPaths::enginePath();
    EXPECT_FALSE(fs::is_symlink(engine));
    EXPECT_EQ(fs::status(engine).permissions(), fs::perms(0755));
    // The first line comes from writeProgram, which puts it before the body it is given.
    EXPECT_EQ(test::readText(engine), "#!/bin/sh\necho ours\n");
}

TEST(EngineInstallerTest, LeavesAnEngineInAReadOnlyFolderWhereItIs)
{
    TempHome home{false};
    const std::string kept = home.dir("kept");
    test::writeProgram(kept + "/ffmpeg");
    // Without write permission on the folder the file can be read and run, but its entry cannot be
    // removed, so it cannot be moved away.
    fs::permissions(kept, fs::perms::owner_read | fs::perms::owner_exec);
    const InstallResult result = EngineInstaller::install(kept + "/ffmpeg");
    fs::permissions(kept, fs::perms::owner_all);
    EXPECT_TRUE(result.installed);
    // A link is enough here because only the owner has access to the folder; the ForeignEngine
    // cases below need a copy.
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

    const std::string plain = home.dir("Downloads") + "/ffmpeg";
    // Unlike the missing file above, this one exists but has no interpreter line, so the install
    // is refused for what the file is.
    test::writeText(plain, "not a program");
    EXPECT_FALSE(EngineInstaller::install(plain).installed);
    EXPECT_FALSE(EngineInstaller::isPresent());
    EXPECT_TRUE(test::exists(plain));
}

// The engine installed from a download, for the tests that then install
// over it.
std::string installDownloadedEngine(const TempHome& home, const std::string& body)
{
    // The path is the same on each call, and the install takes the file away, so a test can use
    // this folder again afterwards.
    const std::string download = home.dir("Downloads") + "/ffmpeg";
    test::writeProgram(download, body);
    EXPECT_TRUE(EngineInstaller::install(download).installed);
    return AppPaths::enginePath();
}

// The source and the destination are one file here. Clearing the destination first would destroy
// the only engine, and linking to the alias would make a link that leads back to itself.
TEST(EngineInstallerTest, AnotherPathToTheInstalledEngineKeepsIt)
{
    TempHome home{false};
    const std::string engine = installDownloadedEngine(home, "echo old\n");
    const std::string alias = home.dir("bin") + "/ffmpeg";
    fs::create_symlink(engine, alias);
    const std::string hardLink = home.dir("hard") + "/ffmpeg";
    fs::create_hard_link(engine, hardLink);

    // A symbolic link, a second name for the same inode, and a path that differs only in its
    // spelling: comparing path strings would miss all three, and resolving links would still miss
    // the hard link.
    for (const auto& path : {alias, hardLink, AppPaths::supportFolder() + "/../Ondrel/ffmpeg"}) {
        const InstallResult result = EngineInstaller::install(path);
        EXPECT_TRUE(result.installed) << path;
        EXPECT_EQ(result.alert.title, "Installation Complete!") << path;
        EXPECT_FALSE(fs::is_symlink(engine)) << path;
        EXPECT_EQ(test::readText(engine), "#!/bin/sh\necho old\n") << path;
    }
}

TEST(EngineInstallerTest, ARelativeLinkInstallsWhatItLeadsTo)
{
    TempHome home{false};
    const std::string program = home.dir("programs") + "/ffmpeg";
    test::writeProgram(program, "echo linked\n");
    const std::string link = home.dir("Downloads") + "/ffmpeg";
    // The target is relative to Downloads. The same text in a link in the support folder would
    // look for programs beside that folder and find nothing.
    fs::create_symlink("../programs/ffmpeg", link);

    const InstallResult result = EngineInstaller::install(link);
    ASSERT_TRUE(result.installed) << result.alert.message;
    EXPECT_TRUE(EngineInstaller::isPresent());
    // Both sides are resolved to the end, so the check holds whether the engine links to the
    // program directly or by way of another link.
    EXPECT_EQ(fs::canonical(AppPaths::enginePath()), fs::canonical(program));
    // Nothing was taken from where the link and its target are.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(test::exists(program));
}

TEST(EngineInstallerTest, AnInstallThatFailsHalfWayKeepsTheOldEngine)
{
    TempHome home{false};
    fs::create_directories(AppPaths::supportFolder());
    // A small disk under the support folder: the new engine, moved from
    // another file system, is copied there and does not fit.
    test::MountedTmpfs disk{AppPaths::supportFolder(), "64k"};
    if (!disk.mounted()) GTEST_SKIP() << "mounting a file system needs privileges this machine does not give";
    const std::string engine = installDownloadedEngine(home, "echo old\n");
    const std::string large = home.dir("large") + "/ffmpeg";
    // The script exits before the padding, so it is a valid program that just takes 512 KiB, eight
    // times the 64 KiB disk. What fails is the copying, not the check of the program.
    test::writeProgram(large, "exit 0\n" + std::string(512 * 1024, '#'));

    const InstallResult result = EngineInstaller::install(large);
    EXPECT_FALSE(result.installed);
    EXPECT_EQ(result.alert.title, "Installation failed...");
    // EXPECT_TRUE keeps a failure from printing the whole file, which could be half a megabyte if
    // the wrong engine were there.
    EXPECT_TRUE(test::readText(engine) == "#!/bin/sh\necho old\n");
    // The old engine is the only file left, so the part that was copied before the disk ran full
    // has been removed.
    EXPECT_EQ(test::filesIn(AppPaths::supportFolder()), std::vector<std::string>{"ffmpeg"});
    EXPECT_TRUE(test::exists(large));
}

// An engine that must stay where it is and that someone else could rewrite
// or replace is copied, so that what runs as ours is what was installed.
struct ForeignEngine {
    std::string name;
    bool needsRoot;
    // Runs while the folder can still be written, before the test makes it read-only. It is a
    // plain function pointer, so the lambdas given for it cannot capture.
    void (*prepare)(const std::string& folder, const std::string& program);
};

class ForeignEngineTest : public ::testing::TestWithParam<ForeignEngine> {};

TEST_P(ForeignEngineTest, IsCopiedNotLinked)
{
    TempHome home{false};
    const std::string shared = home.dir("shared");
    const std::string folder = home.dir("shared/kept");
    const std::string program = folder + "/ffmpeg";
    test::writeProgram(program, "echo theirs\n");
    if (GetParam().needsRoot && getuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
    // This has to come before the folder's mode is set below, which replaces whatever mode the
    // folder had.
    GetParam().prepare(folder, program);
    // A read-only folder keeps the engine from being moved.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);

    const InstallResult result = EngineInstaller::install(program);
    fs::permissions(folder, fs::perms::owner_all);
    fs::permissions(shared, fs::perms::owner_all);
    ASSERT_TRUE(result.installed) << result.alert.message;
    EXPECT_FALSE(result.linked);
    const std::string engine = AppPaths::enginePath();
    EXPECT_FALSE(fs::is_symlink(engine));
    EXPECT_EQ(fs::status(engine).permissions(), fs::perms(0755));
    EXPECT_EQ(test::readText(engine), "#!/bin/sh\necho theirs\n");
    EXPECT_TRUE(test::exists(program));

    // A later change to their file does not reach the engine.
    test::writeProgram(program, "echo changed\n");
    EXPECT_EQ(test::readText(engine), "#!/bin/sh\necho theirs\n");
}

INSTANTIATE_TEST_SUITE_P(Owners, ForeignEngineTest,
                         ::testing::Values(ForeignEngine{"OwnedByAnotherUser", true,
                                                         [](const std::string& folder, const std::string& program) {
                                                             // ASSERT_EQ needs a function that returns void, and
                                                             // a failure leaves only this lambda, not the test
                                                             // that called it.
                                                             ASSERT_EQ(chown(program.c_str(), 65534, 65534), 0);
                                                             ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
                                                         }},
                                           ForeignEngine{"WritableByItsGroup", false,
                                                         [](const std::string&, const std::string& program) {
                                                             fs::permissions(program, fs::perms(0775));
                                                         }},
                                           ForeignEngine{"InAFolderOthersCanWriteTo", false,
                                                         [](const std::string& folder, const std::string&) {
                                                             // The parent is opened, not the folder itself:
                                                             // whoever can write to shared could rename kept and
                                                             // put another in its place, though kept is
                                                             // read-only.
                                                             fs::permissions(fs::path{folder}.parent_path(),
                                                                             fs::perms(0777));
                                                         }}),
                         [](const auto& info) { return info.param.name; });

TEST(EngineInstallerTest, AgeLimitIsOneHundredFiftyDays)
{
    using namespace std::chrono;
    // One reading of the clock serves all three checks, so the one-hour step at the limit stays
    // exact.
    const auto now = system_clock::now();
    // The limit itself still counts as current: 3600 hours is not outdated, 3601 is.
    EXPECT_FALSE(EngineInstaller::isOutdated(now - hours{24 * 150}, now));
    EXPECT_TRUE(EngineInstaller::isOutdated(now - hours{24 * 150 + 1}, now));
    // An engine dated after now has a negative age, as when the clock was set back, and is not
    // outdated.
    EXPECT_FALSE(EngineInstaller::isOutdated(now + hours{24 * 400}, now));
}

TEST(EngineInstallerTest, LaunchCheckPromptsForAMissingOrOldEngine)
{
    TempHome home{false};
    EXPECT_EQ(EngineInstaller::launchCheck(), EnginePrompt::FirstInstallation);
    const std::string download = home.dir("Downloads") + "/ffmpeg";
    test::writeProgram(download);
    ASSERT_TRUE(EngineInstaller::install(download).installed);
    EXPECT_EQ(EngineInstaller::launchCheck(), EnginePrompt::None);
    // The engine was written moments ago, so the clock is moved forward instead; 151 days leaves a
    // day to spare beyond the limit.
    EXPECT_EQ(EngineInstaller::launchCheck(std::chrono::system_clock::now() + std::chrono::hours{24 * 151}),
              EnginePrompt::Update);
}

} // namespace
} // namespace ondrel
