// Joins end to end through ondrel-cli with the real engine: the first step's
// intermediates, the concatenation and the second step in the chosen Format.
#include "support/test_support.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace ondrel {
namespace {

using test::TempHome;

// The join's folder, and every job's, are gone once the join has ended.
bool tempFolderIsEmpty(const TempHome& home)
{
    return test::filesIn(test::privateTempFolder(home)).empty();
}

TEST(JoinRunTest, ThreeFilesBecomeOneMpeg4AsLongAsAllOfThem)
{
    TempHome home;
    // Two sources share a name: each must still be its own part.
    const std::string first = test::makeClip(home.dir("one") + "/clip.mov", {.seconds = 1});
    const std::string second = test::makeClip(home.dir("two") + "/clip.mov", {.seconds = 2});
    const std::string third = test::makeClip(home.dir("two") + "/last.mov", {.seconds = 1});
    const auto result = test::runCli({"--format", "MPEG-4", "--quality", "Normal", "--join-videos", "--output",
                                      home.videos(), first, second, third});
    ASSERT_EQ(result.status, 0) << result.err;
    ASSERT_EQ(test::filesIn(home.videos()), std::vector<std::string>{"JoinedVideo.mp4"});
    const auto media = test::probeMedia(home.videos() + "/JoinedVideo.mp4");
    ASSERT_TRUE(media.ok);
    // The parts of 1, 2 and 1 seconds make 4; the tolerance allows for rounding to whole frames
    // and audio packets at the seams.
    EXPECT_NEAR(media.duration, 4.0, 1.0);
    EXPECT_TRUE(tempFolderIsEmpty(home));
    // The join's cleanup removes its intermediates, and the sources must not go with them.
    for (const auto& source : {first, second, third})
        EXPECT_TRUE(test::exists(source));
}

// First in the list its part would be lost, last the join would fail.
TEST(JoinRunTest, APartNamedLikeTheJoinedFileIsJoinedWherever)
{
    TempHome home;
    const std::string named = test::makeClip(home.dir("src") + "/JoinedVideo.mov", {.seconds = 1});
    const std::string other = test::makeClip(home.dir("src") + "/other.mov", {.seconds = 2});
    for (const auto& parts : {std::vector{named, other}, std::vector{other, named}}) {
        std::vector<std::string> args{"--format",      "MPEG-4",   "--quality",  "Normal",
                                      "--join-videos", "--output", home.videos()};
        args.insert(args.end(), parts.begin(), parts.end());
        const auto result = test::runCli(args);
        ASSERT_EQ(result.status, 0) << result.err;
        ASSERT_EQ(test::filesIn(home.videos()), std::vector<std::string>{"JoinedVideo.mp4"});
        // The parts make 1 + 2 = 3 seconds. With half a second of tolerance the loss of either
        // part, leaving 2 or 1, is noticed.
        EXPECT_NEAR(test::probeMedia(home.videos() + "/JoinedVideo.mp4").duration, 3.0, 0.5) << parts.front();
        // The second round has to start from an empty folder, or the first round's file would
        // already hold the name.
        std::filesystem::remove(home.videos() + "/JoinedVideo.mp4");
    }
}

// The two sources lie in different folders and no --output is given, so the listings show which
// source decides the place. The first one's folder must stay as it was.
TEST(JoinRunTest, WithSameFolderTheJoinedFileLandsBesideTheLastSource)
{
    TempHome home;
    const std::string first = test::makeClip(home.dir("one") + "/a.mov", {.seconds = 0.5});
    const std::string last = test::makeClip(home.dir("two") + "/b.mov", {.seconds = 0.5});
    const auto result =
        test::runCli({"--format", "MPEG-4", "--quality", "Normal", "--join-videos", "--same-folder", first, last});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(test::filesIn(home.path() + "/two"), (std::vector<std::string>{"JoinedVideo.mp4", "b.mov"}));
    EXPECT_EQ(test::filesIn(home.path() + "/one"), std::vector<std::string>{"a.mov"});
    EXPECT_TRUE(tempFolderIsEmpty(home));
}

// One unreadable source does not stop the join. The two good parts still make a file of about 1 +
// 1 seconds, but the exit status is 1 and the message names broken.mov, so a caller can tell that
// something was left out.
TEST(JoinRunTest, BrokenSourceIsReportedAndTheOthersAreJoined)
{
    TempHome home;
    const std::string good = test::makeClip(home.dir("src") + "/good.mov", {.seconds = 1});
    const std::string broken = home.dir("src") + "/broken.mov";
    test::writeText(broken, "not a video");
    const std::string other = test::makeClip(home.dir("src") + "/other.mov", {.seconds = 1});
    const auto result = test::runCli({"--format", "DVD-PAL", "--quality", "Normal", "--join-videos", "--output",
                                      home.videos(), good, broken, other});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("There were some errors..."), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("broken.mov"), std::string::npos) << result.err;
    ASSERT_EQ(test::filesIn(home.videos()), std::vector<std::string>{"JoinedVideo.vob"});
    EXPECT_NEAR(test::probeMedia(home.videos() + "/JoinedVideo.vob").duration, 2.0, 1.0);
    EXPECT_TRUE(test::exists(broken));
}

// One source exists but is no video, and the other was never written, so the first step has no
// part to offer. The run must then end with status 1 and leave neither a joined file nor anything
// in its temporary folder.
TEST(JoinRunTest, NothingToJoinIsAFailureNotAnEmptyFile)
{
    TempHome home;
    const std::string broken = home.dir("src") + "/broken.mov";
    test::writeText(broken, "not a video");
    const std::string missing = home.path() + "/src/gone.mov";
    const auto result = test::runCli(
        {"--format", "MPEG-4", "--quality", "Normal", "--join-videos", "--output", home.videos(), broken, missing});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("There were some errors..."), std::string::npos) << result.err;
    EXPECT_TRUE(test::filesIn(home.videos()).empty());
    EXPECT_TRUE(tempFolderIsEmpty(home));
}

// A mounted folder with VIDEO_TS inside is taken as a disc: its title files are joined although
// --join-videos is not given, and the output is named after the folder, HOLIDAY.
TEST(JoinRunTest, DiscIsJoinedFromItsTitleFilesAndNamedAfterIt)
{
    TempHome home;
    const std::string disc = home.dir("HOLIDAY");
    // A small file system mounted for the test stands in for the DVD.
    test::MountedTmpfs mounted{disc, "64m"};
    if (!mounted.mounted()) GTEST_SKIP() << "mounting a file system needs privileges this machine does not give";
    std::filesystem::create_directories(disc + "/VIDEO_TS");
    const std::string title = disc + "/VIDEO_TS/VTS_01_1.vob";
    // The title must hold real DVD video, so it is made by a conversion. The clip is called
    // VTS_01_1 because the output takes its source's name, which puts the .vob in place under a
    // title's name.
    const auto made = test::runCli({"--format", "DVD-NTSC", "--quality", "Normal", "--output", disc + "/VIDEO_TS",
                                    test::makeClip(home.dir("src") + "/VTS_01_1.mov", {.seconds = 1})});
    ASSERT_EQ(made.status, 0) << made.err;
    // Copied before the title is stretched, or the menu would be just as large and could pass for
    // a title.
    std::filesystem::copy_file(title, disc + "/VIDEO_TS/VIDEO_TS.VOB");
    // Title files are large; the sparse tail keeps this one cheap. The menu
    // stays small and is left out.
    std::filesystem::resize_file(title, 100'000'001);

    const auto result = test::runCli({"--format", "MPEG-4", "--quality", "Normal", "--output", home.videos(), disc});
    ASSERT_EQ(result.status, 0) << result.err;
    ASSERT_EQ(test::filesIn(home.videos()), std::vector<std::string>{"HOLIDAY.mp4"});
    // The menu is a copy of the same second of video. Were it joined as well, the duration would
    // be about 2 and fall outside the tolerance.
    EXPECT_NEAR(test::probeMedia(home.videos() + "/HOLIDAY.mp4").duration, 1.0, 0.6);
    EXPECT_TRUE(tempFolderIsEmpty(home));
}

} // namespace
} // namespace ondrel
