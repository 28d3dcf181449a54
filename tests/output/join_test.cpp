/*
 * Runs the joining and disc-listing functions on real files under a temporary home made afresh in
 * each test. The joining tests write small parts, have them concatenated through the shell and
 * read the result back. The disc tests build a tree of sparse files, so that size limits can be
 * tried without writing much data, and compare the exact list of paths returned.
 */
#include "output/disk_items.h"
#include "output/join.h"
#include "support/test_support.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace ondrel {
namespace {

using test::TempHome;
namespace fs = std::filesystem;

TEST(CatFilesTest, JoinsPartsInTheGivenOrderWhateverTheirNames)
{
    // Sorted by name the parts would read "2431", so the expected "1234" shows that the order of
    // the list decides.
    TempHome home;
    const std::string folder = home.dir("parts");
    // Listed out of name order, with names the shell must not interpret.
    const std::vector<std::pair<std::string, std::string>> parts{{"z last's \"one\".vob", "1"},
                                                                 {"$(touch pwned) `x`.vob", "2"},
                                                                 {"back\\slash\nnew line.vob", "3"},
                                                                 {"-a *.vob", "4"}};
    std::vector<std::string> paths;
    for (const auto& [name, text] : parts) {
        paths.push_back(folder + "/" + name);
        test::writeText(paths.back(), text);
    }
    const std::string joined = joinedOutputIn(folder);
    const ShellResult result = catFiles(paths, joined);
    ASSERT_TRUE(result.succeeded());
    EXPECT_EQ(test::readText(joined), "1234");
    // A name run as a command would leave its file either in the parts' folder or in the test's
    // working directory, so both are looked at.
    EXPECT_FALSE(test::exists(folder + "/pwned"));
    EXPECT_FALSE(test::exists("pwned"));
}

TEST(CatFilesTest, MissingPartFails)
{
    TempHome home;
    const std::string folder = home.dir("parts");
    test::writeText(folder + "/a.vob", "a");
    // The first part exists and could be copied, yet one missing part must make the whole join
    // report failure.
    EXPECT_FALSE(catFiles({folder + "/a.vob", folder + "/gone.vob"}, joinedOutputIn(folder)).succeeded());
}

TEST(JoinFolderTest, EachJoinHasAFreshFolderOfItsOwn)
{
    TempHome home;
    const std::string temp = home.dir("tmp");
    const std::string first = makeJoinFolder(temp);
    const std::string second = makeJoinFolder(temp);
    // An empty path means no folder was made. The test stops here then, since the paths below are
    // built on these two.
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
    EXPECT_TRUE(first.starts_with(joinFolderIn(temp)));
    EXPECT_TRUE(test::filesIn(first).empty());
    // The folder is given a file first, so removal has to work on a folder with contents and still
    // leave its neighbour alone.
    test::writeText(first + "/part.vob", "a");
    removeJoinFolder(first);
    EXPECT_FALSE(test::exists(first));
    EXPECT_TRUE(test::exists(second));
}

// Gives a file a large size without writing its bytes. The empty file is written first because
// resize_file needs an existing file to extend.
void sparseFile(const std::string& path, std::uintmax_t size)
{
    test::writeText(path, "");
    fs::resize_file(path, size);
}

TEST(DiskItemsTest, TakesLargeTitleFilesAtAnyDepthInNameOrder)
{
    TempHome home;
    const std::string disc = home.dir("HOLIDAY");
    fs::create_directories(disc + "/VIDEO_TS/deeper");
    // Made out of name order, so the listing order is not the name order.
    sparseFile(disc + "/VIDEO_TS/VTS_01_2.VOB", kDiskVideoMinimumBytes + 1);
    sparseFile(disc + "/VIDEO_TS/VTS_01_1.vob", kDiskVideoMinimumBytes + 5000);
    sparseFile(disc + "/VIDEO_TS/deeper/VTS_02_1.VOB", kDiskVideoMinimumBytes + 1);
    sparseFile(disc + "/VIDEO_TS/VIDEO_TS.VOB", kDiskVideoMinimumBytes); // the menu: not more than the limit
    sparseFile(disc + "/VIDEO_TS/VTS_01_0.IFO", kDiskVideoMinimumBytes + 1);
    // The link's target is large enough and its name ends in .vob, so its absence from the result
    // shows that links are skipped.
    fs::create_symlink(disc + "/VIDEO_TS/VTS_01_1.vob", disc + "/link.vob");

    // The order is by bytes: "VTS" comes before "deeper" because capitals sort before small
    // letters. The extension matches in either case.
    EXPECT_EQ(getDiskItems(disc),
              (std::vector<std::string>{disc + "/VIDEO_TS/VTS_01_1.vob", disc + "/VIDEO_TS/VTS_01_2.VOB",
                                        disc + "/VIDEO_TS/deeper/VTS_02_1.VOB"}));
}

TEST(DiskItemsTest, MissingOrEmptyVolumeHasNoTitles)
{
    TempHome home;
    EXPECT_TRUE(getDiskItems(home.dir("EMPTY")).empty());
    // A path that does not exist gives an empty list, not an exception.
    EXPECT_TRUE(getDiskItems(home.path() + "/not there").empty());
}

TEST(DiskItemsTest, OnlyMountPointsAreVolumes)
{
    TempHome home;
    EXPECT_TRUE(isVolume("/"));
    EXPECT_FALSE(isVolume(home.dir("plain folder")));
    EXPECT_FALSE(isVolume(home.path() + "/missing"));
}

} // namespace
} // namespace ondrel
