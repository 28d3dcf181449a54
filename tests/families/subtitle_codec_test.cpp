// The subtitle codec each container gets from what the source's subtitle
// streams are, and where each family's layout puts it.
#include "families/option_fragments.h"
#include "support/planned_commands.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

struct CodecCase {
    std::string extension;
    std::vector<std::string> subtitleFormats; // as the probe names them
    std::string codec;
};

TEST(SubtitleCodecTest, TextBecomesTheContainersOwnTextAndAnythingElseIsCopied)
{
    const std::vector<CodecCase> cases{
        {".m4v", {"UTF-8"}, "mov_text"},
        {".mp4", {"SubRip", "ASS"}, "mov_text"},
        {".mov", {"SSA", "ASCII"}, "mov_text"},
        {".mp4", {"Timed Text"}, "mov_text"},
        {".webm", {"UTF-8"}, "webvtt"},
        {".webm", {"WebVTT", "D_WEBVTT/SUBTITLES"}, "webvtt"},
        {".webm", {"Timed Text"}, "webvtt"},
        // One picture stream among text ones: nothing converts all of them.
        {".m4v", {"UTF-8", "PGS"}, "copy"},
        {".webm", {"VobSub"}, "copy"},
        {".mp4", {"DVB Subtitle"}, "copy"},
        // Captions the probe finds inside the video are no stream of their own.
        {".mp4", {"EIA-608"}, "copy"},
        {".mp4", {""}, "copy"},
        {".mp4", {}, "copy"},
        {".webm", {}, "copy"},
        {".mkv", {"UTF-8"}, "copy"},
        {".mkv", {"PGS"}, "copy"},
        {".avi", {"UTF-8"}, "copy"},
        {".mpg", {"UTF-8"}, "copy"},
        {".wmv", {"UTF-8"}, "copy"},
    };
    for (const auto& c : cases) {
        std::string streams;
        for (const auto& format : c.subtitleFormats)
            streams += "[" + format + "]";
        EXPECT_EQ(subtitleCodecFor(c.extension, c.subtitleFormats), c.codec) << c.extension << " " << streams;
    }
}

MediaSummary matroskaWithSubtitles(const std::string& textLines)
{
    return test::probeAnswer("G|Matroska|4000|1|1\nV|320|240|100||AVC||V_MPEG4/ISO/AVC\nA|AAC|44100\n" + textLines);
}

struct LayoutCase {
    std::string format, quality;
    std::string subtitleLines; // the probe's lines of the source's subtitle streams
    std::string present;       // the codec options as the command has them
};

class SubtitleLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(SubtitleLayoutTest, EachLayoutKeepsItsPlaceForTheCodec)
{
    const auto& c = GetParam();
    const auto plan = test::planInProcess({"--format", c.format, "--quality", c.quality, "--copy-subtitles"},
                                          {"movie.mkv", matroskaWithSubtitles(c.subtitleLines)});
    EXPECT_TRUE(test::planCarries(plan, {c.present}, {}));
}

INSTANTIATE_TEST_SUITE_P(
    Families, SubtitleLayoutTest,
    ::testing::Values(LayoutCase{"iPad", "High", "T|UTF-8\n",
                                 "-vcodec libx264 -acodec aac -strict experimental -scodec mov_text -y "},
                      LayoutCase{"MPEG-4", "Normal", "T|UTF-8\n",
                                 "-vcodec mpeg4 -acodec aac -strict experimental -scodec mov_text -y "},
                      LayoutCase{"QuickTime", "Normal", "T|ASS\n", " -scodec mov_text -y "},
                      // Without All Streams the engine takes the first subtitle stream only.
                      LayoutCase{"QuickTime", "Normal", "T|UTF-8\nT|PGS\n", " -scodec mov_text -y "},
                      LayoutCase{"Matroska", "Normal", "T|UTF-8\n", " -scodec copy -y "},
                      LayoutCase{"WebM", "Normal", "T|UTF-8\n", "-acodec libvorbis -scodec webvtt -y "},
                      // AVI and Windows Media hold no subtitles: the option stands for a
                      // source that has none.
                      LayoutCase{"Xvid", "Normal", "", "-acodec libmp3lame -scodec copy -y "},
                      // The plain layout's option stands alone between the codec options.
                      LayoutCase{"Win Media", "Normal", "", "-vcodec wmv2 -scodec copy -acodec wmav2 -y "},
                      LayoutCase{"MPEG-2", "Normal", "T|RLE\n", "-acodec mp2 -scodec copy -y "},
                      LayoutCase{"HEVC (MP4)", "Normal", "T|UTF-8\n", " -scodec mov_text -y "},
                      LayoutCase{"AV1 (WebM)", "Normal", "T|UTF-8\n", " -scodec webvtt -y "},
                      LayoutCase{"AV1 (MP4)", "Normal", "T|SubRip\nT|VobSub\n", " -scodec mov_text -y "}),
    [](const auto& info) { return test::caseName(info.index, info.param.format, info.param.quality, {}); });

TEST(SubtitleLayoutTest, WithoutSubtitlesNoCommandNamesACodec)
{
    for (const std::string format : {"iPad", "WebM", "Win Media", "AV1 (WebM)"})
        EXPECT_TRUE(test::planCarries(test::planInProcess({"--format", format, "--quality", "Normal"},
                                                          {"movie.mkv", matroskaWithSubtitles("T|UTF-8\n")}),
                                      {}, {"-scodec"}))
            << format;
}

TEST(SubtitleLayoutTest, EachFileGetsTheCodecOfItsOwnSubtitles)
{
    // The run's fragments go from file to file; the codec must not.
    const auto plan = test::planInProcess({"--format", "iPad", "--quality", "Normal", "--copy-subtitles"},
                                          {{"text.mkv", matroskaWithSubtitles("T|UTF-8\n")},
                                           {"none.mkv", matroskaWithSubtitles("")},
                                           {"again.mkv", matroskaWithSubtitles("T|ASS\n")}});
    ASSERT_TRUE(test::planCarries(plan, {}, {}));
    ASSERT_EQ(plan.files.size(), 3u);
    const std::vector<std::string> codecs{"-scodec mov_text ", "-scodec copy ", "-scodec mov_text "};
    for (std::size_t i = 0; i < codecs.size(); ++i) {
        ASSERT_EQ(plan.files[i].passes.size(), 1u);
        EXPECT_NE(plan.files[i].passes[0].commandLine.find(codecs[i]), std::string::npos)
            << plan.files[i].passes[0].commandLine;
    }
}

} // namespace
} // namespace ondrel
