// Folders Ondrel cannot use are named with the system's own reason: a home
// that cannot be written, a destination that is a file, a temporary folder
// that is full.
#include "support/test_support.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace ondrel {
namespace {

namespace fs = std::filesystem;
using test::TempHome;

constexpr const char* kSetpriv = "/usr/bin/setpriv";
constexpr const char* kUnshare = "/usr/bin/unshare";

// ondrel-cli run by a user for whom the test's home is read-only: root
// writes everywhere, so as root it runs as nobody.
test::CliResult runWithoutWriteAccess(const TempHome& home, const std::vector<std::string>& args)
{
    std::vector<std::string> command{ONDREL_CLI_PATH};
    if (geteuid() == 0) command.insert(command.begin(), {kSetpriv, "--reuid=65534", "--regid=65534", "--clear-groups"});
    command.insert(command.end(), args.begin(), args.end());
    for (const auto& entry : fs::recursive_directory_iterator(home.path()))
        fs::permissions(entry.path(), fs::perms::others_read | fs::perms::group_read, fs::perm_options::add);
    for (const auto& entry : fs::recursive_directory_iterator(home.path()))
        if (entry.is_directory())
            fs::permissions(entry.path(), fs::perms::others_exec | fs::perms::group_exec, fs::perm_options::add);
    const fs::perms readOnly = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                               fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
    fs::permissions(home.path(), readOnly);
    auto result = test::runProgram(command);
    fs::permissions(home.path(), fs::perms::owner_all | readOnly);
    return result;
}

struct FolderCase {
    std::string name;
    std::vector<std::string> args; // OUT stands for a folder that cannot be made
    bool installFirst;             // the engine is in place before the home turns read-only
    std::string reason;            // HOME stands for the home folder
};

class UnwritableHomeTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(UnwritableHomeTest, NamesTheFolderAndTheRealCause)
{
    const auto& c = GetParam();
    if (geteuid() == 0 && access(kSetpriv, X_OK) != 0) GTEST_SKIP() << "needs setpriv to run as another user";
    TempHome home{c.installFirst};
    const std::string clip = test::makeClip(home.dir("src") + "/clip.mov", {.seconds = 0.3});
    fs::remove(home.videos());
    // The temporary folder stays usable, except where it is the point.
    fs::permissions(home.path() + "/tmp", fs::perms::all | fs::perms::sticky_bit);
    std::vector<std::string> args;
    for (const auto& arg : c.args)
        args.push_back(arg == "OUT" ? home.path() + "/out" : arg == "CLIP" ? clip : arg);
    if (c.name == "TemporaryFolder") fs::permissions(home.path() + "/tmp", fs::perms::owner_all);
    const auto result = runWithoutWriteAccess(home, args);

    std::string reason = c.reason;
    if (const auto at = reason.find("HOME"); at != std::string::npos) reason.replace(at, 4, home.path());
    EXPECT_NE(result.status, 0);
    EXPECT_NE(result.err.find(reason), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("No such file or directory"), std::string::npos) << result.err;
}

INSTANTIATE_TEST_SUITE_P(
    Folders, UnwritableHomeTest,
    ::testing::Values(FolderCase{"EngineInstallation",
                                 {"--install-engine", "/usr/bin/ffmpeg"},
                                 false,
                                 "the folder HOME/.local/share/Ondrel cannot be made (Permission denied)"},
                      FolderCase{"DefaultVideosFolder",
                                 {"--format", "MPEG-4", "--quality", "Normal", "CLIP"},
                                 true,
                                 "The folder HOME/Videos cannot be made: Permission denied."},
                      FolderCase{"ChosenOutputFolder",
                                 {"--format", "MPEG-4", "--quality", "Normal", "--output", "OUT", "CLIP"},
                                 true,
                                 "The folder HOME/out cannot be made: Permission denied."},
                      FolderCase{"TemporaryFolder",
                                 {"--format", "MPEG-4", "--quality", "Normal", "--output", "/tmp", "CLIP"},
                                 true,
                                 "Ondrel cannot create its temporary folder in HOME/tmp: Permission denied."}),
    [](const auto& info) { return info.param.name; });

TEST(OutputFolderTest, FileForAFolderIsSaidToBeNoFolder)
{
    TempHome home;
    const std::string clip = test::makeClip(home.dir("src") + "/clip.mov", {.seconds = 0.3});
    const std::string file = home.path() + "/notes.txt";
    test::writeText(file, "notes");
    const auto result = test::runCli({"--format", "MPEG-4", "--quality", "Normal", "--output", file, clip});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find(file + " is not a folder."), std::string::npos) << result.err;
    EXPECT_EQ(test::readText(file), "notes");
}

// The pass statistics fill a small temporary folder during the first pass.
TEST(TemporaryFolderTest, FullFolderIsNamedAsTheCauseOfAFailedTwoPassRun)
{
    TempHome home;
    const std::string clip = test::makeClip(home.dir("src") + "/clip.mov", {.seconds = 10});
    const std::string temp = home.path() + "/tmp";
    // A file system of its own, in a mount namespace of its own.
    const std::vector<std::string> mountTiny{
        kUnshare, "-Urm", "sh", "-c", "mount -t tmpfs -o size=16k tmpfs \"$0\" && exec \"$@\"", temp};
    if (access(kUnshare, X_OK) != 0 || test::runProgram({kUnshare, "-Urm", "true"}).status != 0)
        GTEST_SKIP() << "needs a mount namespace of its own";
    std::vector<std::string> command = mountTiny;
    command.insert(command.end(), {ONDREL_CLI_PATH, "--format", "MPEG-4", "--quality", "Normal", "--two-pass",
                                   "--output", home.videos(), clip});
    const auto result = test::runProgram(command);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("The temporary folder " + temp + "/ondrel-"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("is full, so the engine could not write its files there."), std::string::npos)
        << result.err;
    EXPECT_TRUE(test::filesIn(home.videos()).empty());
}

} // namespace
} // namespace ondrel
