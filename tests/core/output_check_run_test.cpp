// An engine that exits 0 does not make a file converted: an output of the
// wrong kind, without its picture, cut short, empty or unreadable fails the
// file with its reason, and nothing of it is left.
#include "support/test_support.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace ondrel {
namespace {

using test::ClipSpec;
using test::TempHome;

struct FakeOutputCase {
    std::string name;
    std::string format;
    double sourceSeconds;
    std::string fakeName; // what the fake engine writes, made with the real engine
    ClipSpec fake;
    std::string reason;
};

class FakeEngineOutputTest : public ::testing::TestWithParam<FakeOutputCase> {};

TEST_P(FakeEngineOutputTest, FailsTheFileWithItsReasonAndLeavesNothing)
{
    const auto& c = GetParam();
    TempHome home{true, ONDREL_FIXTURES_DIR "/engine-writes-given-output"};
    const std::string source = test::makeClip(home.dir("src") + "/clip.mov", {.seconds = c.sourceSeconds});
    std::string fake = home.dir("fake") + "/" + c.fakeName;
    if (c.fakeName == "empty")
        test::writeText(fake, "");
    else if (c.fakeName == "garbage.mpg")
        test::writeText(fake, std::string(258, '\x47'));
    else
        test::makeClip(fake, c.fake);
    setenv("ONDREL_FAKE_ENGINE_OUTPUT", fake.c_str(), 1);
    const auto result = test::runCli({"--format", c.format, "--quality", "Normal", "--output", home.videos(), source});
    unsetenv("ONDREL_FAKE_ENGINE_OUTPUT");

    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_NE(result.err.find("There were some errors..."), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(c.reason), std::string::npos) << result.err;
    EXPECT_TRUE(test::filesIn(home.videos()).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, FakeEngineOutputTest,
    ::testing::Values(
        FakeOutputCase{"WrongContainer", "AVI", 1, "clip.mkv", {.seconds = 1}, "container is Matroska, not AVI"},
        FakeOutputCase{"NotADvdStream", "DVD-NTSC", 1, "clip.mp4", {.seconds = 1}, "The output is not a DVD stream."},
        FakeOutputCase{"VideoFormatWithoutVideo",
                       "QuickTime",
                       1,
                       "sound.m4a",
                       {.seconds = 1, .video = false},
                       "The output has no video stream"},
        FakeOutputCase{"HalfTheLength",
                       "MPEG-4",
                       4,
                       "half.mp4",
                       {.seconds = 2},
                       "The output is 2.0 seconds long instead of 4.0: the conversion ended early."},
        FakeOutputCase{"Empty", "MPEG-4", 1, "empty", {}, "The output is empty"},
        FakeOutputCase{"NoStreams", "MPEG-1", 1, "garbage.mpg", {}, "The output holds no video or sound."}),
    [](const auto& info) { return info.param.name; });

// The real engine exits 0 on a damaged picture, leaving a 258-byte MPEG-4
// file without streams or an empty MPEG-1 file.
TEST(OutputCheckRunTest, DamagedSourceLeavesNoOutputThatCounts)
{
    TempHome home;
    std::string picture{"GIF89a\x10\x00\x10\x00\x80\x00\x00", 13}; // a header whose picture data is garbage
    for (int i = 1; i <= 40; ++i)
        picture += (i < 10 ? "garbage-0" : "garbage-") + std::to_string(i);
    const std::string source = home.dir("src") + "/damaged.gif";
    test::writeText(source, picture);
    for (const auto& [format, reason] : std::vector<std::pair<std::string, std::string>>{
             {"MPEG-4", "The output holds no video or sound."}, {"MPEG-1", "The output is empty"}}) {
        const auto result =
            test::runCli({"--format", format, "--quality", "Normal", "--output", home.videos(), source});
        EXPECT_EQ(result.status, 1) << result.err;
        EXPECT_NE(result.err.find(reason), std::string::npos) << result.err;
        EXPECT_TRUE(test::filesIn(home.videos()).empty()) << format;
    }
}

} // namespace
} // namespace ondrel
