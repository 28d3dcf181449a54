/*
 * Checks the small picture made from a video for its icon, from the shell command to the bytes
 * that come back. One test pins the exact command text, another runs the engine on a generated
 * clip and reads the size out of the PNG header, and a table covers sources and setups that yield
 * an empty string instead of a picture.
 */
#include "media/thumbnail.h"

#include "support/test_support.h"

#include <cstdint>
#include <fstream>
#include <gtest/gtest.h>

namespace ondrel {
namespace {

TEST(ThumbnailTest, CommandQuotesTheEngineAndTheSource)
{
    EXPECT_EQ(thumbnailCommand("/opt/my engine/ffmpeg", "/home/sam/it's.mov"),
              "timeout 10 '/opt/my engine/ffmpeg' -nostdin -v error -i '/home/sam/it'\\''s.mov' -frames:v 1 "
              "-vf 'scale=32:32:force_original_aspect_ratio=decrease' -f image2pipe -c:v png - 2>/dev/null");
}

// Joins four bytes into a number, highest first: 00 00 00 18 hex gives 24. The cast keeps a byte
// of 80 hex or more from being sign-extended where char is signed. The caller has to make sure
// that at + 4 lies within the string.
std::uint32_t bigEndianAt(const std::string& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (std::size_t i = at; i < at + 4; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes[i]);
    return value;
}

TEST(ThumbnailTest, AVideoGetsAFrameScaledToFitTheIcon)
{
    test::TempHome home;
    const std::string clip = test::makeClip(home.dir("in") + "/it's a clip.mp4");
    const std::string png = thumbnailPng(test::TempHome::defaultEngine(), clip);
    // A PNG holds its width at byte 16 and its height at byte 20, so 24 bytes must be there before
    // they are read.
    ASSERT_GE(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // The 320×240 clip keeps its shape inside 32×32.
    EXPECT_EQ(bigEndianAt(png, 16), 32u);
    EXPECT_EQ(bigEndianAt(png, 20), 24u);
}

enum class Source { Clip, Text, Missing };

struct NoThumbnailCase {
    std::string name;
    std::string fileName;
    Source source = Source::Clip;
    std::string text; // what a Text source holds
    bool withEngine = true;
};

class NoThumbnailTest : public ::testing::TestWithParam<NoThumbnailCase> {};

// The Missing source takes neither branch below, so its path names no file. NoEngine uses a real
// clip and lacks just the engine path.
TEST_P(NoThumbnailTest, TheSourceKeepsItsTypeIcon)
{
    const NoThumbnailCase& c = GetParam();
    test::TempHome home;
    const std::string path = home.dir("in") + "/" + c.fileName;
    if (c.source == Source::Clip) test::makeClip(path);
    if (c.source == Source::Text) std::ofstream{path} << c.text;
    EXPECT_EQ(thumbnailPng(c.withEngine ? test::TempHome::defaultEngine() : std::string{}, path), "");
}

INSTANTIATE_TEST_SUITE_P(Sources, NoThumbnailTest,
                         ::testing::Values(NoThumbnailCase{"Matroska", "clip.mkv", Source::Clip, ""},
                                           NoThumbnailCase{"NoEngine", "clip.mp4", Source::Clip, "", false},
                                           NoThumbnailCase{"EmptyFile", "empty.mp4", Source::Text, ""},
                                           NoThumbnailCase{"MissingFile", "missing.mp4", Source::Missing, ""},
                                           NoThumbnailCase{"Playlist", "list.mp4", Source::Text,
                                                           "#EXTM3U\n#EXTINF:2.0,\n/etc/hostname\n"},
                                           NoThumbnailCase{"NotMedia", "notes.mp4", Source::Text, "just some words\n"}),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace ondrel
