// Part-files: made only where nothing stands, found again through their
// record, and moved onto an output's name only while they are still the file
// made, never over a file that took the name meanwhile.
#include "core/part_file.h"
#include "support/test_support.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>

namespace ondrel {
namespace {

using test::TempHome;

class PartFileTest : public ::testing::Test {
  protected:
    TempHome m_home{false};
    std::string m_out = m_home.dir("out");
    std::string m_record = m_home.dir("work") + "/part";

    // Another program puts its own file at the name, as a rename does.
    void replaceWithTheirs(const std::string& path, const std::string& text)
    {
        const std::string theirs = m_home.dir("theirs") + "/file";
        test::writeText(theirs, text);
        ASSERT_EQ(std::rename(theirs.c_str(), path.c_str()), 0);
    }
};

TEST_F(PartFileTest, NameIsHiddenKeepsTheExtensionAndFitsTheLongestName)
{
    EXPECT_EQ(partFileFor("/out/clip.m4v"), "/out/.clip.part.m4v");
    EXPECT_EQ(partFileFor("/out/Bob's clip.tar.mp3"), "/out/.Bob's clip.tar.part.mp3");
    const std::string longest = partFileFor("/out/" + std::string(251, 'n') + ".m4v");
    const std::string name = longest.substr(5);
    EXPECT_EQ(name.size(), 255u);
    EXPECT_TRUE(name.starts_with(".nnn")) << name;
    EXPECT_TRUE(name.ends_with("n.part.m4v")) << name;
}

TEST_F(PartFileTest, ATakenNameGivesWayAndOnlyOurOwnPartFileIsSwept)
{
    const std::string wanted = m_out + "/.a.part.mp3";
    test::writeText(wanted, "theirs");
    const PartFile part = makePartFile(wanted, m_record);
    ASSERT_TRUE(part.failure.empty()) << part.failure;
    EXPECT_EQ(part.path, m_out + "/.a.part-OD01.mp3");
    EXPECT_EQ(identityAt(part.path), part.identity);
    EXPECT_EQ(test::readText(wanted), "theirs");

    sweepRecord(m_record);
    EXPECT_EQ(test::filesIn(m_out), std::vector<std::string>{".a.part.mp3"});
    EXPECT_FALSE(test::exists(m_record));

    // Replaced after it was made: the file at its name is someone else's now.
    const PartFile replaced = makePartFile(m_out + "/.b.part.mp3", m_record);
    replaceWithTheirs(replaced.path, "theirs too");
    sweepRecord(m_record);
    EXPECT_EQ(test::readText(replaced.path), "theirs too");
}

TEST_F(PartFileTest, PlacingTakesTheNextFreeNameAndNeverMovesAReplacedPartFile)
{
    const PartFile part = makePartFile(m_out + "/.a.part.mp3", m_record);
    test::writeText(part.path, "converted");
    test::writeText(m_out + "/a.mp3", "taken meanwhile");
    const Placement placed = placeOutput(part.path, part.identity, m_out + "/a.mp3");
    ASSERT_TRUE(placed.failure.empty()) << placed.failure;
    EXPECT_EQ(placed.path, m_out + "/a-OD01.mp3");
    EXPECT_EQ(test::readText(placed.path), "converted");
    EXPECT_EQ(test::readText(m_out + "/a.mp3"), "taken meanwhile");
    EXPECT_FALSE(test::exists(part.path));

    const PartFile swapped = makePartFile(m_out + "/.b.part.mp3", m_record);
    replaceWithTheirs(swapped.path, "theirs");
    const Placement refused = placeOutput(swapped.path, swapped.identity, m_out + "/b.mp3");
    EXPECT_EQ(refused.failure, "The engine left no output.");
    EXPECT_FALSE(test::exists(m_out + "/b.mp3"));
    EXPECT_EQ(test::readText(swapped.path), "theirs");
}

// An output folder gone meanwhile (removed while a job waited to resume) is
// named with the cause, not through the hidden name Ondrel meant to use in it.
TEST_F(PartFileTest, AFolderThatIsGoneIsNamedWithTheCause)
{
    const std::string gone = m_home.path() + "/gone";
    const PartFile part = makePartFile(gone + "/.a.part.mp3", m_record);
    EXPECT_EQ(part.failure, "Ondrel cannot write into the folder " + gone + ": No such file or directory.");
}

} // namespace
} // namespace ondrel
