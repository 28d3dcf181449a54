/*
 * Checks that adaptToEngine leaves -async and -vol alone when the engine takes them, and otherwise
 * rewrites them into a single -af filter chain held in the volume fragment. Each case fills two
 * fragments, runs the rewrite in place, compares both, then runs it again to show that it is
 * idempotent.
 */
#include "families/engine_rewrites.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

// Stands in for "-async 1" in the expected chain, and comes before the volume filter when both are
// rewritten.
constexpr const char* kResample = "aresample=async=1:min_hard_comp=0.100000:first_pts=0";

// Cases are brace-initialised by position, so the field order matters. The trailing space in a
// non-empty fragment is part of the exact comparison.
struct RewriteCase {
    std::string name;
    EngineOptionSupport engine;
    std::string audioSync, volume;
    std::string expectedAudioSync, expectedVolume;
};

class AdaptToEngineTest : public ::testing::TestWithParam<RewriteCase> {};

TEST_P(AdaptToEngineTest, SaysDroppedOptionsAsOneFilterChain)
{
    const auto& c = GetParam();
    CommandFragments f;
    f.audioSync = c.audioSync;
    f.volume = c.volume;
    adaptToEngine(f, c.engine);
    EXPECT_EQ(f.audioSync, c.expectedAudioSync);
    EXPECT_EQ(f.volume, c.expectedVolume);
    // A second pass over rewritten fragments changes nothing.
    adaptToEngine(f, c.engine);
    EXPECT_EQ(f.audioSync + f.volume, c.expectedAudioSync + c.expectedVolume);
}

// The first flag covers -vol and the second -async, as OnlyVolumeDropped shows: {false, true}
// rewrites the volume and keeps "-async 1 ".
const EngineOptionSupport kOld{true, true};
const EngineOptionSupport kNew{false, false};

// A -vol value becomes a factor by dividing by 256: 320 / 256 = 1.25 and 192 / 256 = 0.75. Zero
// still yields a filter, while an empty fragment yields none.
INSTANTIATE_TEST_SUITE_P(
    Fragments, AdaptToEngineTest,
    ::testing::Values(RewriteCase{"OldEngineKeepsTemplates", kOld, "-async 1 ", "-vol 320 ", "-async 1 ", "-vol 320 "},
                      RewriteCase{"BothInOneChain", kNew, "-async 1 ", "-vol 320 ", "",
                                  std::string{"-af "} + kResample + ",volume=1.25 "},
                      RewriteCase{"VolumeOnly", kNew, "", "-vol 192 ", "", "-af volume=0.75 "},
                      RewriteCase{"SilenceIsAFactorOfZero", kNew, "", "-vol 0 ", "", "-af volume=0 "},
                      RewriteCase{"DoubleVolume", kNew, "", "-vol 512 ", "", "-af volume=2 "},
                      RewriteCase{"SyncOnly", kNew, "-async 1 ", "", "", std::string{"-af "} + kResample + " "},
                      RewriteCase{"NothingChosen", kNew, "", "", "", ""},
                      RewriteCase{"OnlyVolumeDropped", EngineOptionSupport{false, true}, "-async 1 ", "-vol 384 ",
                                  "-async 1 ", "-af volume=1.5 "}),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace ondrel
