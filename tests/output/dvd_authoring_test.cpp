/*
 * Checks that a converted file becomes a DVD folder under a free name and that a folder already
 * there is left alone. Small tests pin the naming rule and the shell command; the others call
 * createDVD or the command line tool and then look at what lies in the output folder. On success
 * the folder takes the place of the converted file; on failure dvdFolder is empty and the
 * converted file stays.
 */
#include "external/app_paths.h"
#include "output/dvd_authoring.h"
#include "support/test_support.h"

#include <cstdlib>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <set>

namespace ondrel {
namespace {

using test::TempHome;

struct FolderCase {
    std::string name;
    std::vector<std::string> taken;
    std::string expected;
};

class DvdFolderNameTest : public ::testing::TestWithParam<FolderCase> {};

// Gives DVD and then the numbered names, padded to two digits: numbered(1, 9) ends with DVD-OD09.
std::vector<std::string> numbered(int from, int to)
{
    std::vector<std::string> names{"DVD"};
    for (int n = from; n <= to; ++n)
        names.push_back(fmt::format("DVD-OD{:02}", n));
    return names;
}

TEST_P(DvdFolderNameTest, FirstFreeName)
{
    const auto& c = GetParam();
    const std::set<std::string> taken(c.taken.begin(), c.taken.end());
    // dvdFolderFor asks about full paths while the table holds bare names, hence the last
    // component.
    const auto exists = [&](const std::string& path) { return taken.contains(lastComponent(path)); };
    EXPECT_EQ(dvdFolderFor("/out", exists), "/out/" + c.expected);
}

// The plain name is tried first, so it is chosen even when DVD-OD01 is taken. After 99 the number
// is written as 0100, not 100, so DVD-OD0100 follows DVD-OD99.
INSTANTIATE_TEST_SUITE_P(Names, DvdFolderNameTest,
                         ::testing::Values(FolderCase{"Empty", {}, "DVD"}, FolderCase{"DvdTaken", {"DVD"}, "DVD-OD01"},
                                           FolderCase{"GapAfterDvdIsNotFilled", {"DVD-OD01"}, "DVD"},
                                           FolderCase{"NineTaken", numbered(1, 9), "DVD-OD10"},
                                           FolderCase{"AfterNinetyNine", numbered(1, 99), "DVD-OD0100"}),
                         [](const auto& info) { return info.param.name; });

TEST(DvdAuthoringTest, CommandQuotesEveryPathAndNamesTheStandard)
{
    const std::string command = dvdAuthorCommand("/res/dvd'author", "/out/DVD", "PAL", "/out/it's.vob");
    // mkdir runs without -p, so it fails if the folder exists, and the && then stops the chain
    // before the tool can write into a folder this run did not make.
    EXPECT_TRUE(command.starts_with("mkdir '/out/DVD' 2> /dev/null && export VIDEO_FORMAT=PAL 2> /dev/null && "))
        << command;
    // Chapter marks are listed in five-minute steps up to 180:00. The second call, with -T, writes
    // the disc's table of contents, which needs the title to be in place already.
    EXPECT_NE(command.find("'/res/dvd'\\''author' -o '/out/DVD' --title -c 0,5:00,10:00,"), std::string::npos);
    EXPECT_NE(command.find(
                  ",180:00 -f '/out/it'\\''s.vob' 2> /dev/null && '/res/dvd'\\''author' -o '/out/DVD' -T 2> /dev/null"),
              std::string::npos);
    EXPECT_EQ(videoStandardFor("DVD-NTSC"), "NTSC");
    EXPECT_EQ(videoStandardFor("DVD-PAL"), "PAL");
}

TEST(DvdAuthoringTest, FileTheToolRefusesIsKeptAndLeavesNoFolder)
{
    TempHome home;
    const std::string converted = home.videos() + "/not mpeg.vob";
    test::writeText(converted, "not an MPEG program stream");
    const DvdAuthoringResult result = createDVD(converted, "DVD-NTSC", AppPaths::resourcesFolder());
    EXPECT_FALSE(result.dvdFolder);
    EXPECT_NE(result.failure.find("not mpeg.vob"), std::string::npos);
    // The folder that the command's mkdir made must be gone again after the refusal.
    EXPECT_EQ(test::filesIn(home.videos()), std::vector<std::string>{"not mpeg.vob"});
}

TEST(DvdAuthoringTest, EachConvertedFileBecomesItsOwnDvdFolder)
{
    TempHome home;
    std::vector<std::string> args{"--format",     "DVD-NTSC", "--quality",  "Normal",
                                  "--create-dvd", "--output", home.videos()};
    for (const auto* name : {"one.mov", "two's.mov", "three.mov"})
        args.push_back(test::makeClip(home.dir("src") + "/" + name, {.seconds = 0.5}));
    const auto result = test::runCli(args);
    ASSERT_EQ(result.status, 0) << result.err;
    // The listing holds three folders and no .vob, so the converted files have been removed once
    // their DVDs were made.
    EXPECT_EQ(test::filesIn(home.videos()), (std::vector<std::string>{"DVD", "DVD-OD01", "DVD-OD02"}));
    for (const auto* folder : {"/DVD", "/DVD-OD01", "/DVD-OD02"})
        EXPECT_TRUE(test::exists(home.videos() + folder + "/VIDEO_TS/VIDEO_TS.IFO")) << folder;
}

// Another program makes a "DVD" folder of its own just as this run starts
// authoring (the shell's mkdir is where the run would have taken the name).
// Whether the authoring then succeeds or fails, that folder keeps its files.
struct RaceCase {
    std::string name;
    bool toolFails;
};

class DvdFolderRaceTest : public ::testing::TestWithParam<RaceCase> {};

TEST_P(DvdFolderRaceTest, AFolderSomeoneElseMadeIsNeverTouched)
{
    TempHome home;
    // Converting before PATH is changed keeps the replaced mkdir below out of this step.
    const auto made = test::runCli({"--format", "DVD-NTSC", "--quality", "Normal", "--output", home.videos(),
                                    test::makeClip(home.dir("src") + "/clip.mov", {.seconds = 0.5})});
    ASSERT_EQ(made.status, 0) << made.err;
    const std::string converted = home.videos() + "/clip.vob";
    ASSERT_TRUE(test::exists(converted));

    const std::string theirs = home.videos() + "/DVD";
    // This mkdir is found first through PATH. It makes the other program's folder, then hands over
    // to the real one with the same arguments, so creating DVD fails and the run has to move on to
    // DVD-OD01. Because of exec, the shell sees the real mkdir's exit status.
    test::writeProgram(home.dir("bin") + "/mkdir", "/bin/mkdir -p \"$THEIR_DVD/VIDEO_TS\" && echo theirs > "
                                                   "\"$THEIR_DVD/VIDEO_TS/VIDEO_TS.IFO\"\nexec /bin/mkdir \"$@\"\n");
    std::string resources = AppPaths::resourcesFolder();
    if (GetParam().toolFails) {
        resources = home.dir("broken-resources");
        test::writeProgram(resources + "/dvdauthor", "exit 1\n");
    }
    // Copied into a string, because the setenv below may invalidate the pointer that getenv
    // returns.
    const std::string savedPath = std::getenv("PATH");
    setenv("PATH", (home.path() + "/bin:" + savedPath).c_str(), 1);
    setenv("THEIR_DVD", theirs.c_str(), 1);
    const DvdAuthoringResult result = createDVD(converted, "DVD-NTSC", resources);
    // Put back at once, so that later tests in this process find the usual mkdir again.
    setenv("PATH", savedPath.c_str(), 1);
    unsetenv("THEIR_DVD");

    EXPECT_EQ(test::filesIn(theirs), std::vector<std::string>{"VIDEO_TS"});
    EXPECT_EQ(test::filesIn(theirs + "/VIDEO_TS"), std::vector<std::string>{"VIDEO_TS.IFO"});
    EXPECT_EQ(test::readText(theirs + "/VIDEO_TS/VIDEO_TS.IFO"), "theirs\n");
    if (GetParam().toolFails) {
        EXPECT_FALSE(result.dvdFolder);
        // The run's own DVD-OD01 is cleaned up, and clip.vob is kept because no DVD has replaced
        // it.
        EXPECT_EQ(test::filesIn(home.videos()), (std::vector<std::string>{"DVD", "clip.vob"}));
    } else {
        EXPECT_EQ(result.dvdFolder, home.videos() + "/DVD-OD01");
        EXPECT_EQ(test::filesIn(home.videos()), (std::vector<std::string>{"DVD", "DVD-OD01"}));
        EXPECT_TRUE(test::exists(home.videos() + "/DVD-OD01/VIDEO_TS/VIDEO_TS.IFO"));
    }
}

INSTANTIATE_TEST_SUITE_P(Outcomes, DvdFolderRaceTest,
                         ::testing::Values(RaceCase{"AuthoringSucceeds", false}, RaceCase{"AuthoringFails", true}),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace ondrel
