// The private temporary folder is ours alone: a folder at its name that is
// open to others, someone else's or a link is never used, a fresh one is, and
// links planted for the log, the pass folder or a preview are never followed.
#include "external/app_paths.h"
#include "support/test_support.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ondrel {
namespace {

namespace fs = std::filesystem;
using test::TempHome;

// The name carries the user's number, so user 1000 gets "ondrel-1000" and users who share a
// temporary folder do not meet. The tests below expect this folder whenever XDG_RUNTIME_DIR offers
// no acceptable one.
std::string usualFolder(const TempHome& home)
{
    return home.path() + "/tmp/ondrel-" + std::to_string(getuid());
}

std::string lastName(const std::string& path)
{
    return fs::path{path}.filename().string();
}

// lstat looks at the entry itself, not at what a link points to. The mask drops the file type and
// keeps the permissions with the setuid, setgid and sticky bits, so results compare directly with
// values such as 0700.
mode_t modeOf(const std::string& path)
{
    struct stat info {};
    EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// A link to a private folder fails here, because lstat sees the link. The mask 0077 picks the
// rights of group and others: 0700 leaves 0, while 0755 would leave 0055.
void expectPrivate(const std::string& folder)
{
    struct stat info {};
    ASSERT_EQ(lstat(folder.c_str(), &info), 0) << folder;
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_uid, getuid());
    EXPECT_EQ(info.st_mode & 0077, 0u) << folder;
}

// One way for the name to be taken already. The plant step is a plain function pointer, so the
// lambdas in the table cannot capture and get all they need as arguments.
struct Squat {
    std::string name;
    void (*plant)(const std::string& folder, const TempHome& home);
};

class TakenTempFolderTest : public ::testing::TestWithParam<Squat> {};

TEST_P(TakenTempFolderTest, IsLeftAloneAndAFreshOneIsUsedForTheWholeProcess)
{
    TempHome home;
    const std::string usual = usualFolder(home);
    GetParam().plant(usual, home);
    // Listed after planting and before the first request, so it holds what must survive.
    const auto before = test::filesIn(home.path() + "/tmp");

    const TempFolderResult temp = AppPaths::privateTempFolder();
    ASSERT_TRUE(temp.path) << temp.reason;
    EXPECT_NE(*temp.path, usual);
    EXPECT_EQ(fs::path{*temp.path}.parent_path(), fs::path{home.path() + "/tmp"});
    expectPrivate(*temp.path);
    // Asking again gives the same folder, so a process does not leave a new one behind at each
    // request.
    EXPECT_EQ(AppPaths::privateTempFolder().path, temp.path);

    // What stood at the name is as it was.
    const auto after = test::filesIn(home.path() + "/tmp");
    // Only the earlier names are looked for, since the fresh folder is rightly an addition.
    for (const auto& name : before)
        EXPECT_NE(std::find(after.begin(), after.end(), name), after.end()) << name;
    // symlink_status does not follow links, so this asks about the entry itself, whatever it may
    // point to.
    EXPECT_TRUE(fs::exists(fs::symlink_status(usual)));
}

INSTANTIATE_TEST_SUITE_P(
    Squats, TakenTempFolderTest,
    ::testing::Values(Squat{"OpenToOthersWithAPlantedLog",
                            [](const std::string& folder, const TempHome& home) {
                                // The permissions are set in a second step because the umask
                                // limits those of a new folder. The link may point to a file that
                                // does not exist; writing through it would create that file.
                                fs::create_directory(folder);
                                fs::permissions(folder, fs::perms::all);
                                fs::create_symlink(home.path() + "/.ssh/authorized_keys", folder + "/OD.log");
                            }},
                      Squat{"ALinkToAnotherFolder",
                            [](const std::string& folder, const TempHome& home) {
                                // The target is a real folder, so only a check that does not
                                // follow links can tell the difference.
                                fs::create_directory_symlink(home.dir("elsewhere"), folder);
                            }},
                      Squat{"AFileInTheWay",
                            [](const std::string& folder, const TempHome&) { test::writeText(folder, "x"); }}),
    [](const auto& info) { return info.param.name; });

TEST(PrivateTempFolderTest, AnOpenFolderIsNotTightened)
{
    TempHome home;
    const std::string usual = usualFolder(home);
    fs::create_directory(usual);
    fs::permissions(usual, fs::perms::all);
    ASSERT_TRUE(AppPaths::privateTempFolder().path);
    // Still 0777: the open folder is passed over, not closed and then used, since others may
    // already have put things in it.
    EXPECT_EQ(modeOf(usual), 0777u);
}

TEST(PrivateTempFolderTest, AnotherUsersFolderDoesNotStopAConversion)
{
    TempHome home;
    const std::string usual = usualFolder(home);
    fs::create_directory(usual, home.path());
    // With the permissions as they should be, the owner is the only thing wrong with this folder.
    fs::permissions(usual, fs::perms::owner_all);
    if (chown(usual.c_str(), 65534, 65534) != 0) GTEST_SKIP() << "only root can give a folder to another user";
    const std::string source = test::makeClip(home.dir("src") + "/clip.mov");
    const test::Conversion conversion = test::convertWithCli(home, "MPEG-4", "Normal", source);
    EXPECT_TRUE(test::convertedInto(conversion, "mp4", "mpeg4", "aac"));
    EXPECT_TRUE(test::filesIn(usual).empty());
    // The fresh folder went with the process that made it.
    EXPECT_EQ(test::filesIn(home.path() + "/tmp"), std::vector<std::string>{lastName(usual)});
}

TEST(PrivateTempFolderTest, OurOwnClosedFolderIsKept)
{
    TempHome home;
    const std::string usual = usualFolder(home);
    fs::create_directory(usual);
    fs::permissions(usual, fs::perms::owner_all);
    EXPECT_EQ(AppPaths::privateTempFolder().path, usual);
    // The usual folder is looked at again on each request, so removing it between two calls is
    // noticed and it is made anew under the same name.
    fs::remove(usual);
    EXPECT_EQ(AppPaths::privateTempFolder().path, usual); // made when missing
    EXPECT_EQ(modeOf(usual), 0700u);
}

TEST(PrivateTempFolderTest, RuntimeFolderOnlyWhenOursAndClosed)
{
    TempHome home;
    const std::string runtime = home.dir("run");
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    // This is 0755: others can read and enter but not write, and that is already enough for the
    // folder to be refused.
    fs::permissions(runtime, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
    EXPECT_EQ(AppPaths::privateTempFolder().path, usualFolder(home));
    // Nothing may be left in a folder that was refused.
    EXPECT_FALSE(test::exists(runtime + "/ondrel"));

    // The same folder is accepted once it is closed, in the same process, so the earlier refusal
    // is not remembered.
    fs::permissions(runtime, fs::perms::owner_all);
    EXPECT_EQ(AppPaths::privateTempFolder().path, runtime + "/ondrel");
    expectPrivate(runtime + "/ondrel");

    // A relative path would mean a different place for each working directory, so it is passed
    // over like an open folder.
    setenv("XDG_RUNTIME_DIR", "relative/run", 1);
    EXPECT_EQ(AppPaths::privateTempFolder().path, usualFolder(home));
    // The variable belongs to the whole process and could otherwise reach the tests that run after
    // this one.
    unsetenv("XDG_RUNTIME_DIR");
}

// A folder of ours that holds links from the time it was open to others:
// neither the log, nor the pass statistics, nor a preview reach their targets.
class PlantedLinkTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // The folder has to be ours and closed, or the program would turn to a fresh one and never
        // meet the planted links.
        fs::create_directory(m_temp);
        fs::permissions(m_temp, fs::perms::owner_all);
        m_source = test::makeClip(m_home.dir("src") + "/clip.mov");
    }
    // Members are initialised in the order they are declared, and the next two are built from
    // m_home, so it must stay first.
    TempHome m_home;
    const std::string m_temp = usualFolder(m_home);
    const std::string m_victims = m_home.dir("victims");
    std::string m_source;
};

TEST_F(PlantedLinkTest, LogAndPassFolderLinksAreNotFollowed)
{
    // This file does not exist. A log written through the link would create it, which the check
    // for an empty victims folder would reveal.
    const std::string keys = m_victims + "/authorized_keys";
    fs::create_symlink(keys, m_temp + "/OD.log");
    fs::create_directory_symlink(m_victims, m_temp + "/2pass");
    // Two passes are asked for so that the run has statistics to write, which is what the "2pass"
    // link lies in wait for.
    const auto result = test::runCli(
        {"--format", "MPEG-4", "--quality", "Normal", "--two-pass", "--output", m_home.videos(), m_source});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(test::filesIn(m_home.videos()), std::vector<std::string>{"clip.mp4"});
    EXPECT_TRUE(test::filesIn(m_victims).empty());
    // The job worked in a folder of its own and took it away; what others
    // planted is theirs and stays as it was.
    EXPECT_EQ(test::filesIn(m_temp), (std::vector<std::string>{"2pass", "OD.log"}));
    EXPECT_TRUE(fs::is_symlink(m_temp + "/OD.log"));
}

TEST_F(PlantedLinkTest, PreviewLinkIsNotFollowed)
{
    const std::string target = m_victims + "/kept.mp4";
    // The target has content this time, so being overwritten would show as changed text.
    test::writeText(target, "someone's file");
    fs::create_symlink(target, m_temp + "/ODPreview.mp4");
    const auto result = test::runCli({"--format", "MPEG-4", "--quality", "Normal", "--preview", m_source});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(test::readText(target), "someone's file");
    std::string preview = result.out;
    while (!preview.empty() && preview.back() == '\n')
        preview.pop_back();
    // The printed path lies in the usual folder under a new name, so the folder itself was
    // accepted and only the planted name avoided.
    EXPECT_TRUE(preview.starts_with(m_temp + "/preview-")) << preview;
    EXPECT_FALSE(fs::is_symlink(preview));
    EXPECT_TRUE(test::probeMedia(preview).ok);
}

} // namespace
} // namespace ondrel
