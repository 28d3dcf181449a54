// The audio family's commands, planned in this process from the options and
// what the probe would say of the source.
#include "support/planned_commands.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

// Compares whole audio conversion commands as text, without starting the engine. Each row supplies
// the options, a source name and the middle of the expected command. The test body picks a media
// summary from the source's extension, plans the conversion in process and wraps the row's text in
// the engine, source, output and log paths. A row therefore spells out only what its options and
// source change.
struct ExampleCase {
    // Used unchanged as the suffix of the test's name, so it must be unique in the table and hold
    // only letters, digits and underscores, as GoogleTest requires.
    std::string name;
    std::vector<std::string> args;
    std::string sourceName;
    // Must end in a space, because the opening quote of the output path is appended right after
    // it.
    std::string between; // what stands between the quoted source and the quoted output
    std::string outputName;
};

class AudioFamilyCommandsTest : public ::testing::TestWithParam<ExampleCase> {};

TEST_P(AudioFamilyCommandsTest, CommandIsTheTemplateFilledExactly)
{
    const auto& c = GetParam();
    // The match is case-sensitive: a row with clip.MKV would be planned with the MPEG-4 summary
    // and lose the Matroska treatment.
    const MediaSummary media = c.sourceName.ends_with(".mkv") ? test::matroskaClip() : test::mpeg4Clip();
    const auto plan = test::planInProcess(c.args, {c.sourceName, media});
    ASSERT_TRUE(test::planCarries(plan, {}, {}));
    // Equality makes the order of the switches, the single spaces and the final newline part of
    // the expectation, so a reordered switch fails even if the engine would accept it.
    EXPECT_EQ(plan.commands(), "'" + test::kPlanEngine + "' -i '" + test::kPlanSources + "/" + c.sourceName + "' " +
                                   c.between + "'" + test::kPlanVideos + "/" + test::plannedPartName(c.outputName) + "' 2>> '" +
                                   test::plannedWorkFolder() + "'/OD.log\n");
}

// The trim row shows the arithmetic: a start of 1 minute becomes -ss 60, while the end value of 20
// seconds reaches -t as it is, as a length and not a position less the start. The Matroska row
// differs from a Normal MP3 only by its source, which turns 192k into 384k. With Passthrough the
// MP3 row loses -ab and -ar but keeps -ac 2.
INSTANTIATE_TEST_SUITE_P(
    Examples, AudioFamilyCommandsTest,
    ::testing::Values(
        ExampleCase{"Mp3High",
                    {"--format", "MP3", "--quality", "High"},
                    "clip.mov",
                    "-acodec libmp3lame -y -threads 8 -vn -ab 320k -ac 2 -ar 48000 ",
                    "clip.mp3"},
        ExampleCase{
            "AiffNormal", {"--format", "AIFF", "--quality", "Normal"}, "clip.mov", "-y -threads 8 -vn ", "clip.aiff"},
        ExampleCase{"Ac3High",
                    {"--format", "AC3", "--quality", "High"},
                    "clip.mov",
                    "-acodec ac3 -y -threads 8 -vn ",
                    "clip.ac3"},
        ExampleCase{"AacNormal",
                    {"--format", "AAC", "--quality", "Normal"},
                    "clip.mov",
                    "-acodec aac -strict experimental -y -threads 8 -vn -ab 192k -ar 48000 ",
                    "clip.m4a"},
        ExampleCase{"AlacNormalHasNoRates",
                    {"--format", "ALAC", "--quality", "Normal"},
                    "clip.mov",
                    "-acodec alac -y -threads 8 -vn ",
                    "clip.m4a"},
        ExampleCase{"WavHighAddsTheSampleRate",
                    {"--format", "WAV", "--quality", "High"},
                    "clip.mov",
                    "-acodec pcm_s16le -y -threads 8 -vn -ar 48000 ",
                    "clip.wav"},
        ExampleCase{"WmaNormal",
                    {"--format", "WMA", "--quality", "Normal"},
                    "clip.mov",
                    "-acodec wmav1 -y -threads 8 -vn -ab 192k -ac 2 -ar 48000 ",
                    "clip.wma"},
        ExampleCase{"Ac3NormalWithSurround",
                    {"--format", "AC3", "--quality", "Normal", "--channels", "6 (5.1 Surround)"},
                    "clip.mov",
                    "-acodec ac3 -y -threads 8 -vn -ab 192k -ac 6 -ar 48000 ",
                    "clip.ac3"},
        ExampleCase{"AiffPassthroughCopies",
                    {"--format", "AIFF", "--quality", "High", "--audio-codec", "Passthrough"},
                    "clip.mov",
                    "-y -threads 8 -acodec copy -vn ",
                    "clip.aiff"},
        ExampleCase{"Mp3PassthroughDropsRates",
                    {"--format", "MP3", "--quality", "Normal", "--audio-codec", "Passthrough"},
                    "clip.mov",
                    "-acodec copy -y -threads 8 -vn -ac 2 ",
                    "clip.mp3"},
        ExampleCase{"MatroskaSourceDoublesTheBitRate",
                    {"--format", "MP3", "--quality", "Normal"},
                    "clip.mkv",
                    "-acodec libmp3lame -y -threads 8 -vn -ab 384k -ac 2 -ar 48000 ",
                    "clip.mp3"},
        ExampleCase{"TrimFollowsTheSampleRate",
                    {"--format", "WAV", "--quality", "High", "--trim-start-min", "1", "--trim-end-sec", "20",
                     "--fix-audio-sync"},
                    "clip.mov",
                    "-acodec pcm_s16le -y -threads 8 -vn -ar 48000 -ss 60 -t 20 -async 1 ",
                    "clip.wav"}),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace ondrel
