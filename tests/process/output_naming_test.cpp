/*
 * Checks how a free, numbered output name is chosen and how long names are cut to fit 255 bytes.
 * Names already taken come from a set in place of the disk, so no files are made.
 */
#include "process/output_naming.h"

#include <gtest/gtest.h>
#include <set>

namespace ondrel {
namespace {

struct NamingCase {
    std::string given;
    // Full paths, as filenameNew passes them to the exists callback.
    std::set<std::string> taken;
    std::string expected;
};

class FilenameNewTest : public ::testing::TestWithParam<NamingCase> {};

TEST_P(FilenameNewTest, GivesTheNextFreeName)
{
    const auto& c = GetParam();
    auto exists = [&](const std::string& p) { return c.taken.contains(p); };
    EXPECT_EQ(filenameNew(c.given, exists), c.expected);
}

// A number is added even when the given name is free, as with abc.mkv. An existing number is
// counted up and may grow to three digits; "-ODab" is no number and is replaced. For length, 246 +
// 5 for "-OD01" + 4 for ".m4v" makes 255, and "-OD100" leaves room for 245.
INSTANTIATE_TEST_SUITE_P(
    Names, FilenameNewTest,
    ::testing::Values(
        NamingCase{"/o/name.m4v", {"/o/name.m4v"}, "/o/name-OD01.m4v"},
        NamingCase{"/o/name.m4v", {"/o/name.m4v", "/o/name-OD01.m4v"}, "/o/name-OD02.m4v"},
        NamingCase{"/o/movie-OD05.m4v", {"/o/movie-OD05.m4v"}, "/o/movie-OD06.m4v"},
        NamingCase{"/o/movie-OD05.m4v", {"/o/movie-OD05.m4v", "/o/movie-OD06.m4v"}, "/o/movie-OD07.m4v"},
        NamingCase{"/o/a-OD09.mov", {}, "/o/a-OD10.mov"},
        NamingCase{"/o/a-OD99.mov", {"/o/a-OD100.mov"}, "/o/a-OD101.mov"},
        NamingCase{"/o/x-ODab.mp4", {}, "/o/x-OD01.mp4"}, NamingCase{"/o/abc.mkv", {}, "/o/abc-OD01.mkv"},
        // The numbered form of a long name fits in 255 bytes,
        // its stem cut before a whole character.
        NamingCase{"/o/" + std::string(251, 'a') + ".m4v", {}, "/o/" + std::string(246, 'a') + "-OD01.m4v"},
        NamingCase{
            "/o/" + std::string(245, 'a') + "\xc3\xa9" + "bbbb.m4v", {}, "/o/" + std::string(245, 'a') + "-OD01.m4v"},
        NamingCase{"/o/" + std::string(246, 'a') + "-OD99.m4v",
                   {"/o/" + std::string(246, 'a') + "-OD99.m4v"},
                   "/o/" + std::string(245, 'a') + "-OD100.m4v"}));

TEST(FittedNameTest, KeepsShortNamesAndCutsLongOnesOnACharacterBoundary)
{
    EXPECT_EQ(fittedName("movie", ".webm"), "movie.webm");
    // The stem is 253 bytes. With ".webm" 250 fit, just before the last character. With ".ts" 252
    // would fit, but that would split the character, so 250 are kept again.
    const std::string stem = std::string(250, 'a') + "\xe2\x82\xac"; // ends in a three-byte character
    EXPECT_EQ(fittedName(stem, ".webm"), std::string(250, 'a') + ".webm");
    EXPECT_EQ(fittedName(stem, ".ts"), stem.substr(0, 250) + ".ts");
    EXPECT_EQ(fittedName(std::string(240, 'b'), ".ts"), std::string(240, 'b') + ".ts");
}

} // namespace
} // namespace ondrel
