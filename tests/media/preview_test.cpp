#include "media/preview.h"
#include "support/test_support.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace ondrel {
namespace {

using test::TempHome;

std::string tempFolder(const TempHome& home)
{
    return home.path() + "/tmp/ondrel-" + std::to_string(getuid());
}

std::string lastLine(const std::string& text)
{
    std::string trimmed = text;
    while (!trimmed.empty() && trimmed.back() == '\n')
        trimmed.pop_back();
    const auto at = trimmed.rfind('\n');
    return at == std::string::npos ? trimmed : trimmed.substr(at + 1);
}

// A temporary folder with previews at two depths, near misses, a folder named
// like a preview and a link that leads out of it.
class PreviewFolderTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        m_temp = m_home.dir("private");
        m_outside = m_home.dir("outside");
        fs::create_directories(m_temp + "/forJoining/ODPreview");
        for (const auto* name : {"/ODPreview.avi", "/forJoining/ODPreview.mp3", "/ODPreviewed.avi", "/OD.log",
                                 "/forJoining/ODPreview/keep.txt"})
            test::writeText(m_temp + name, "x");
        test::writeText(m_outside + "/ODPreview.mov", "x");
        fs::create_symlink(m_outside, m_temp + "/link");
        fs::create_symlink(m_outside + "/ODPreview.mov", m_temp + "/ODPreview.mov");
    }

    TempHome m_home{false};
    std::string m_temp, m_outside;
};

TEST_F(PreviewFolderTest, AskingFindsAPreviewAndDeletesNothing)
{
    EXPECT_TRUE(deletePreviewFile(m_temp, false));
    EXPECT_TRUE(test::exists(m_temp + "/ODPreview.avi"));
}

TEST_F(PreviewFolderTest, DeletingRemovesOnlyPreviewFilesInsideTheFolder)
{
    EXPECT_FALSE(deletePreviewFile(m_temp, true));
    EXPECT_FALSE(test::exists(m_temp + "/ODPreview.avi"));
    EXPECT_FALSE(test::exists(m_temp + "/forJoining/ODPreview.mp3"));
    EXPECT_FALSE(test::exists(m_temp + "/ODPreview.mov")); // the link itself
    EXPECT_TRUE(test::exists(m_outside + "/ODPreview.mov"));
    EXPECT_TRUE(test::exists(m_temp + "/ODPreviewed.avi"));
    EXPECT_TRUE(test::exists(m_temp + "/OD.log"));
    EXPECT_TRUE(test::exists(m_temp + "/forJoining/ODPreview/keep.txt"));
    EXPECT_FALSE(deletePreviewFile(m_temp, false));
}

TEST(PreviewHousekeepingTest, MissingFolderHasNoPreview)
{
    EXPECT_FALSE(deletePreviewFile("/nonexistent/ondrel-folder", false));
    EXPECT_FALSE(deletePreviewFile("/nonexistent/ondrel-folder", true));
}

TEST(PreviewRunTest, ThirtySecondsFromTheTrimStartInThePrivateFolder)
{
    TempHome home;
    const std::string source =
        test::makeClip(home.dir("src") + "/long.mov", {.seconds = 60, .width = 160, .height = 120, .rate = 10});
    const auto result = test::runCli({"--format", "AVI", "--quality", "Normal", "--trim-start-min", "0",
                                      "--trim-start-sec", "10", "--preview", source});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string path = lastLine(result.out);
    EXPECT_EQ(path, tempFolder(home) + "/ODPreview.avi");
    const auto media = test::probeMedia(path);
    ASSERT_TRUE(media.ok);
    EXPECT_NEAR(media.duration, 30.0, 0.5);
    EXPECT_TRUE(test::filesIn(home.videos()).empty());

    // The next run, of any Format, starts by removing the old preview.
    const auto audio = test::runCli({"--format", "MP3", "--quality", "Normal", "--preview", source});
    ASSERT_EQ(audio.status, 0) << audio.err;
    EXPECT_EQ(lastLine(audio.out), tempFolder(home) + "/ODPreview.mp3");
    EXPECT_FALSE(test::exists(path));
    EXPECT_TRUE(test::exists(lastLine(audio.out)));
}

TEST(PreviewRunTest, ShortSourceGivesItsWholeLengthAndFailureIsReported)
{
    TempHome home;
    const std::string source =
        test::makeClip(home.dir("src") + "/short.mov", {.seconds = 2, .width = 160, .height = 120});
    const auto result = test::runCli({"--format", "WebM", "--quality", "Normal", "--preview", source});
    ASSERT_EQ(result.status, 0) << result.err;
    const auto media = test::probeMedia(lastLine(result.out));
    ASSERT_TRUE(media.ok);
    EXPECT_NEAR(media.duration, 2.0, 0.5);

    const std::string silent = test::makeClip(home.dir("src") + "/silent.mov", {.seconds = 1, .audio = false});
    const auto failed = test::runCli({"--format", "WAV", "--quality", "Normal", "--preview", silent});
    EXPECT_EQ(failed.status, 1);
    EXPECT_NE(failed.err.find("The preview could not be made."), std::string::npos) << failed.err;
    EXPECT_FALSE(deletePreviewFile(tempFolder(home), false));
}

} // namespace
} // namespace ondrel
