/*
 * Runs the command line with --preview on generated clips and follows the path it prints on its
 * last line of output. The tests probe the length of the preview found there, then check what a
 * later run removes and what a failed run leaves behind. Each test has its own temporary home, but
 * the runs inside one test share it, and the cleanup checks depend on that order.
 */
#include "support/test_support.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace ondrel {
namespace {

using test::TempHome;

// The folder name ends in the numeric user id, so the expected path is built for whoever runs the
// test.
std::string tempFolder(const TempHome& home)
{
    return home.path() + "/tmp/ondrel-" + std::to_string(getuid());
}

// Line breaks at the end are dropped first, otherwise "a\nb\n" would give an empty line instead of
// "b". Text without a break is returned whole.
std::string lastLine(const std::string& text)
{
    std::string trimmed = text;
    while (!trimmed.empty() && trimmed.back() == '\n')
        trimmed.pop_back();
    const auto at = trimmed.rfind('\n');
    return at == std::string::npos ? trimmed : trimmed.substr(at + 1);
}

// Whether any preview file is left anywhere in the folder.
bool holdsAPreview(const std::string& folder)
{
    // With an error code, a folder that does not exist ends the loop instead of throwing, and
    // counts as holding no preview.
    std::error_code error;
    for (fs::recursive_directory_iterator it{folder, error}, end; !error && it != end; it.increment(error))
        if (it->path().stem() == "ODPreview") return true;
    return false;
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
    EXPECT_TRUE(path.starts_with(tempFolder(home) + "/preview-")) << path;
    EXPECT_TRUE(path.ends_with("/ODPreview.avi")) << path;
    // The length must be read now, because the next run deletes this file.
    const auto media = test::probeMedia(path);
    ASSERT_TRUE(media.ok);
    // From second 10 of 60 there are 50 seconds left, so it is the preview's own limit that gives
    // 30.
    EXPECT_NEAR(media.duration, 30.0, 0.5);
    // A preview must not leave a file among the ordinary output videos.
    EXPECT_TRUE(test::filesIn(home.videos()).empty());

    // The next run, of any Format, starts by removing the old preview.
    const auto audio = test::runCli({"--format", "MP3", "--quality", "Normal", "--preview", source});
    ASSERT_EQ(audio.status, 0) << audio.err;
    EXPECT_TRUE(lastLine(audio.out).ends_with("/ODPreview.mp3")) << audio.out;
    EXPECT_FALSE(test::exists(path));
    EXPECT_FALSE(test::exists(path.substr(0, path.rfind('/')))) << "its folder goes too";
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

    // A clip without sound gives the WAV format nothing to convert, which makes the run fail.
    const std::string silent = test::makeClip(home.dir("src") + "/silent.mov", {.seconds = 1, .audio = false});
    const auto failed = test::runCli({"--format", "WAV", "--quality", "Normal", "--preview", silent});
    EXPECT_EQ(failed.status, 1);
    EXPECT_NE(failed.err.find("The preview could not be made."), std::string::npos) << failed.err;
    // The WebM preview made earlier in this home must be gone too, not just any remains of the
    // failed run.
    EXPECT_FALSE(holdsAPreview(tempFolder(home)));
}

} // namespace
} // namespace ondrel
