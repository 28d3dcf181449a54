/*
 * Checks which numbered name filenameNew gives for an output, with a set of taken names in place
 * of the disk, so no file is made.
 */
#include "core/output_naming.h"

#include <gtest/gtest.h>
#include <set>

namespace ondrel {
namespace {

struct NamingCase {
    std::string given;
    std::set<std::string> taken;
    std::string expected;
};

class FilenameNewTest : public ::testing::TestWithParam<NamingCase> {};

TEST_P(FilenameNewTest, GivesTheNextFreeName)
{
    const auto& c = GetParam();
    // Called with each candidate; it refers to the row's set, which outlives the call.
    auto exists = [&](const std::string& p) { return c.taken.contains(p); };
    EXPECT_EQ(filenameNew(c.given, exists), c.expected);
}

// The given name itself is not returned even when free: "abc" becomes "abc-OD01". An existing
// number is counted on, past two digits if need be, and "-ODab" is replaced.
INSTANTIATE_TEST_SUITE_P(
    Names, FilenameNewTest,
    ::testing::Values(NamingCase{"/o/name.m4v", {"/o/name.m4v"}, "/o/name-OD01.m4v"},
                      NamingCase{"/o/name.m4v", {"/o/name.m4v", "/o/name-OD01.m4v"}, "/o/name-OD02.m4v"},
                      NamingCase{"/o/movie-OD05.m4v", {"/o/movie-OD05.m4v"}, "/o/movie-OD06.m4v"},
                      NamingCase{"/o/movie-OD05.m4v", {"/o/movie-OD05.m4v", "/o/movie-OD06.m4v"}, "/o/movie-OD07.m4v"},
                      NamingCase{"/o/a-OD09.mov", {}, "/o/a-OD10.mov"},
                      NamingCase{"/o/a-OD99.mov", {"/o/a-OD100.mov"}, "/o/a-OD101.mov"},
                      NamingCase{"/o/x-ODab.mp4", {}, "/o/x-OD01.mp4"},
                      NamingCase{"/o/abc.mkv", {}, "/o/abc-OD01.mkv"}));

} // namespace
} // namespace ondrel
