// Working folders held by their Ondrel: swept only when nobody holds them.
#include "core/held_folder.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ondrel {
namespace {

// Sets up one folder still held here, one whose holder has exited and two without a hold file,
// then sweeps their parent and checks that the abandoned one alone is gone.
TEST(HeldFolderTest, OnlyFoldersNobodyHoldsAreSwept)
{
    test::TempHome home{false};
    const std::string temp = home.dir("private");
    auto held = HeldFolder::make(temp + "/job-held");
    ASSERT_TRUE(held);
    EXPECT_FALSE(HeldFolder::make(temp + "/job-held")) << "a name in use is never taken over";
    test::writeText(temp + "/job-held/OD.log", "x");

    // Held by a process that ended without removing it.
    const pid_t other = fork();
    if (other == 0) {
        auto left = HeldFolder::make(temp + "/preview-left");
        // _exit skips the destructor of left, so the folder stays as a killed process would leave
        // it.
        _exit(left ? 0 : 1);
    }
    int status = 0;
    waitpid(other, &status, 0);
    // Without this check, a child that failed to make preview-left would let the later test for
    // its absence pass.
    ASSERT_EQ(WEXITSTATUS(status), 0);
    home.dir("private/job-not-ours");
    home.dir("private/forJoining-abc");

    removeAbandonedFolders(temp);
    EXPECT_TRUE(test::exists(temp + "/job-held/OD.log"));
    EXPECT_FALSE(test::exists(temp + "/preview-left"));
    EXPECT_TRUE(test::exists(temp + "/job-not-ours")) << "no hold file: not made by Ondrel";
    EXPECT_TRUE(test::exists(temp + "/forJoining-abc"));

    held->remove();
    EXPECT_FALSE(test::exists(temp + "/job-held"));
}

} // namespace
} // namespace ondrel
