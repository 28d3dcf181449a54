// Which paths of a drop, an open request or the Add Files panel become rows.
#include "app/source_intake.h"
#include "output/disk_items.h"
#include "support/test_support.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace ondrel {
namespace {

namespace fs = std::filesystem;
using test::TempHome;
using test::writeText;

// One row of the table below. expectedRows holds bare names in list order, since the test cuts the
// folder off before comparing. engine and document default to false, so a case names them just
// when it expects that result, as {"ffmpeg"} alone does with its trailing true.
struct IntakeCase {
    const char* name;
    std::vector<std::string> files; // made in a fresh folder, then taken in in this order
    IntakeSource source;
    std::vector<std::string> expectedRows;
    bool engine = false;
    bool document = false;
};

class SourceIntakeTest : public ::testing::TestWithParam<IntakeCase> {};

TEST_P(SourceIntakeTest, TakesInTheRightPaths)
{
    TempHome home{false};
    const std::string folder = home.dir("in");
    std::vector<std::string> paths;
    for (const auto& name : GetParam().files) {
        // A name given twice, as in SamePathTwiceListedOnce, writes the same file again but puts
        // its path in the vector twice, so the duplicate really reaches takeIn.
        paths.push_back(folder + "/" + name);
        writeText(paths.back(), "x");
    }
    SourceList list;
    const IntakeResult result = SourceIntake::takeIn(list, paths, GetParam().source);
    std::vector<std::string> rows;
    // Adding 1 to the folder's length drops the slash as well: folder + "/a.avi" becomes "a.avi".
    for (const auto& path : list.paths())
        rows.push_back(path.substr(folder.size() + 1));
    EXPECT_EQ(rows, GetParam().expectedRows);
    EXPECT_EQ(result.engineFile.has_value(), GetParam().engine);
    EXPECT_EQ(result.settingsDocument.has_value(), GetParam().document);
    // The list started empty, so added must hold as many paths as there are rows. For a.mov given
    // twice that is one, and for an installed engine or a loaded document it is none.
    EXPECT_EQ(result.added.size(), rows.size());
}

// The lambda at the end turns the name of a case into the test's suffix, so names must be unique
// and made of characters GoogleTest accepts there. Cases differ by source as much as by files:
// notes.txt is kept when opened through the application but refused from a drop.
INSTANTIATE_TEST_SUITE_P(
    Rules, SourceIntakeTest,
    ::testing::Values(
        IntakeCase{"SingleEngineIsInstalled", {"ffmpeg"}, IntakeSource::Drop, {}, true},
        IntakeCase{"EngineWithAnotherFileIsSkipped", {"ffmpeg", "a.avi"}, IntakeSource::Drop, {"a.avi"}},
        IntakeCase{"SingleDocumentIsLoaded", {"mine.ondr"}, IntakeSource::OpenedThroughApplication, {}, false, true},
        IntakeCase{"DocumentFromThePanelIsNotSpecial", {"mine.ondr"}, IntakeSource::AddFilesPanel, {}},
        IntakeCase{"OpenedFilesSkipTheExtensionCheck",
                   {"notes.txt", "b.MP3"},
                   IntakeSource::OpenedThroughApplication,
                   {"notes.txt", "b.MP3"}},
        IntakeCase{"DropsKeepOnlyAcceptedExtensions",
                   {"notes.txt", "b.MP3", "c.dvr-ms", "noextension"},
                   IntakeSource::Drop,
                   {"b.MP3", "c.dvr-ms"}},
        IntakeCase{"SamePathTwiceListedOnce", {"a.mov", "a.mov"}, IntakeSource::Drop, {"a.mov"}}),
    [](const auto& info) { return std::string{info.param.name}; });

TEST(SourceIntake, FolderGivesItsAcceptedEntriesOneLevelDeep)
{
    TempHome home{false};
    const std::string folder = home.dir("drop");
    for (const char* name : {"a.MOV", "b.txt", ".hidden"})
        writeText(folder + "/" + name, "x");
    fs::create_directories(folder + "/clips");
    fs::create_directories(folder + "/disc.vob"); // a folder named like a file is listed like one
    writeText(folder + "/clips/inner.mov", "x");
    SourceList list;
    SourceIntake::takeIn(list, {folder}, IntakeSource::Drop);
    auto rows = list.paths();
    // Directory entries come in no fixed order, so the rows are sorted before they are compared.
    std::sort(rows.begin(), rows.end());
    // a.MOV shows that the case of an extension does not matter. b.txt and .hidden are refused,
    // and inner.mov is left out because it lies one folder too deep.
    EXPECT_EQ(rows, (std::vector<std::string>{folder + "/a.MOV", folder + "/disc.vob"}));
    // Again: nothing new.
    EXPECT_TRUE(SourceIntake::takeIn(list, {folder}, IntakeSource::Drop).added.empty());
}

TEST(SourceIntake, MountPointIsListedEveryTime)
{
    // The rest depends on /proc being a mount point, so the test ends here on a system where it is
    // not one.
    ASSERT_TRUE(isVolume("/proc"));
    SourceList list;
    SourceIntake::takeIn(list, {"/proc"}, IntakeSource::Drop);
    SourceIntake::takeIn(list, {"/proc"}, IntakeSource::Drop);
    EXPECT_EQ(list.paths(), (std::vector<std::string>{"/proc", "/proc"}));
    EXPECT_FALSE(isVolume("/usr/bin"));
}

TEST(SourceIntake, RemovedPathsCanBeAddedAgain)
{
    SourceList list;
    ASSERT_TRUE(list.add("/videos/a.mov"));
    // With true as the second argument a path may be listed again, which is why the same call
    // succeeds twice, while a.mov without it is refused the second time.
    ASSERT_TRUE(list.add("/media/disc", true));
    ASSERT_TRUE(list.add("/media/disc", true));
    EXPECT_FALSE(list.add("/videos/a.mov"));
    list.removeAt(0);
    EXPECT_FALSE(list.contains("/videos/a.mov"));
    EXPECT_TRUE(list.add("/videos/a.mov"));
    // The rows are now disc, disc, a.mov. Taking row 0 away leaves one disc, so contains must
    // still find it: forgetting the path at the first removal would break this.
    list.removeAt(0); // one of the disc's two rows
    EXPECT_TRUE(list.contains("/media/disc"));
    // Row 1, a.mov, moves to the front of the two rows that are left.
    list.move({1}, 0);
    EXPECT_EQ(list.paths(), (std::vector<std::string>{"/videos/a.mov", "/media/disc"}));
    list.clear();
    EXPECT_FALSE(list.contains("/media/disc"));
    // clear must also forget which paths were listed, or this add would be refused as a duplicate.
    EXPECT_TRUE(list.add("/videos/a.mov"));
}

TEST(SourceIntake, PanelRemembersTheFolderOfWhatItAdded)
{
    TempHome home{false};
    const std::string folder = home.dir("panel");
    writeText(folder + "/a.mp4", "x");
    SourceList list;
    const auto result = SourceIntake::takeIn(list, {folder + "/a.mp4"}, IntakeSource::AddFilesPanel);
    ASSERT_TRUE(result.panelDirectory);
    EXPECT_EQ(*result.panelDirectory, folder);
}

TEST(SourceIntake, ItemCount)
{
    EXPECT_EQ(SourceIntake::itemCountText(0), "");
    EXPECT_EQ(SourceIntake::itemCountText(1), "1 item");
    EXPECT_EQ(SourceIntake::itemCountText(2), "2 items");
    EXPECT_EQ(SourceIntake::itemCountText(3), "3 items");
    // Pins the size of the list, so adding or removing an extension means changing this number
    // too.
    EXPECT_EQ(SourceIntake::acceptedExtensions().size(), 102u);
}

} // namespace
} // namespace ondrel
