// The audio family on the real engine and probe: ondrel-cli prints the
// commands planned in-process (audio_family_test), every Format converts, and
// bad sources fail only themselves.
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

using test::TempHome;

TEST(AudioFamilyDryRunTest, Mp3HighIsTheTemplateFilledExactly)
{
    TempHome home;
    const std::string source = test::makeClip(home.dir("src") + "/clip.mov", {.seconds = 0.2});
    const auto result =
        test::runCli({"--format", "MP3", "--quality", "High", "--dry-run", "--output", home.videos(), source});
    ASSERT_EQ(result.status, 0) << result.err;
    // The whole line is compared, so a change in order, spacing or quoting fails the test. The
    // engine writes to ".clip.part.mp3", not to the final name, and its messages are appended to
    // the log. The last closing quote stands before "/OD.log"; the shell joins both parts into one
    // path.
    EXPECT_EQ(result.out, "'" + home.path() + "/.local/share/Ondrel/ffmpeg' -i '" + source +
                              "' -acodec libmp3lame -y -threads 8 -vn -ab 320k -ac 2 -ar 48000 '" + home.videos() +
                              "/.clip.part.mp3\' 2>> \'" + test::dryRunWorkFolder(home) + "'/OD.log\n");
}

struct ConversionCase {
    std::string format, quality;
    std::string container; // a word of ffprobe's format_name
    std::string audio;
};

class AudioFamilyConversionTest : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(AudioFamilyConversionTest, ConvertsSoundWithTheRealEngine)
{
    const auto& c = GetParam();
    TempHome home;
    const std::string source =
        test::makeClip(home.dir("src") + "/tone.wav", {.video = false, .audioCodec = "pcm_s16le"});
    const auto conversion = test::convertWithCli(home, c.format, c.quality, source);
    // Must hold before the streams are counted, since a failed conversion has no media worth
    // looking at.
    ASSERT_TRUE(test::convertedInto(conversion, c.container, "", c.audio));
    EXPECT_EQ(conversion.media.streams.size(), 1u);
}

// The rows leave the quality open and atBothQualities fills it in. Some formats share a container,
// so the codec has to tell them apart: AAC and ALAC are both "mp4". WAV and AIFF differ in byte
// order as well, pcm_s16le against pcm_s16be.
std::vector<ConversionCase> conversionCases()
{
    const std::vector<ConversionCase> rows{
        {"AAC", "", "mp4", "aac"},       {"ALAC", "", "mp4", "alac"},       {"MP3", "", "mp3", "mp3"},
        {"WAV", "", "wav", "pcm_s16le"}, {"AIFF", "", "aiff", "pcm_s16be"}, {"WMA", "", "asf", "wmav1"},
        {"AC3", "", "ac3", "ac3"},
    };
    return test::atBothQualities(rows);
}

// The format alone would repeat, so the quality is added to keep the test names unique.
INSTANTIATE_TEST_SUITE_P(Formats, AudioFamilyConversionTest, ::testing::ValuesIn(conversionCases()),
                         [](const auto& info) { return info.param.format + "_" + info.param.quality; });

TEST(AudioFamilyConversionTest, VideoSourceLosesItsPicture)
{
    TempHome home;
    const std::string source = test::makeClip(home.dir("src") + "/clip.mov", {.seconds = 1});
    const auto result = test::runCli({"--format", "AAC", "--quality", "High", "--output", home.videos(), source});
    ASSERT_EQ(result.status, 0) << result.err;
    const auto media = test::probeMedia(home.videos() + "/clip.m4a");
    // Without this check a file that could not be read would also have no video stream, and the
    // next line would pass for the wrong reason.
    ASSERT_TRUE(media.ok);
    EXPECT_EQ(media.first("video"), nullptr);
    ASSERT_NE(media.first("audio"), nullptr);
}

// Bad sources and refused options fail their own file; the run goes on and
// its end reports the failure.
struct BadInputCase {
    std::string name;
    std::vector<std::string> args;
    std::string badName;
    // Says how the first source is prepared. Good stands for a sound file whose options are
    // refused, so the fault lies in the arguments and not in the source.
    enum { Silent, Broken, Missing, Good } bad;
};

class AudioFamilyBadInputTest : public ::testing::TestWithParam<BadInputCase> {};

TEST_P(AudioFamilyBadInputTest, FileFailsAndTheRunGoesOn)
{
    const auto& c = GetParam();
    TempHome home;
    const std::string folder = home.dir("src");
    const std::string bad = folder + "/" + c.badName;
    // Missing has no branch of its own: nothing is written, and the path simply does not exist.
    if (c.bad == BadInputCase::Silent) test::makeClip(bad, {.seconds = 0.5, .audio = false});
    if (c.bad == BadInputCase::Broken) test::writeText(bad, "this is not a movie\n");
    if (c.bad == BadInputCase::Good) test::makeClip(bad, {.seconds = 0.5});
    const std::string good = test::makeClip(folder + "/good.mov", {.seconds = 0.5});
    std::vector<std::string> args = c.args;
    // The bad file goes before the good one, so output for the good one proves that the run
    // carried on after the failure.
    args.insert(args.end(), {"--output", home.videos(), bad, good});
    const auto result = test::runCli(args);
    // One failed file is enough for status 1, even when the other was converted.
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_NE(result.err.find("There were some errors..."), std::string::npos) << result.err;
    const auto files = test::filesIn(home.videos());
    if (c.bad == BadInputCase::Good) {
        EXPECT_TRUE(files.empty()); // the option is refused for every file
    } else {
        ASSERT_EQ(files.size(), 1u);
        // Only the name up to the dot is compared, because the ending depends on the format of the
        // case.
        EXPECT_EQ(files[0].substr(0, 5), "good.");
    }
}

// The first three cases spoil the source and leave the options valid. The last does the reverse:
// AC-3 goes no higher than 48000 Hz, so 96000 Hz is refused for both files and nothing is written.
INSTANTIATE_TEST_SUITE_P(
    BadInput, AudioFamilyBadInputTest,
    ::testing::Values(
        BadInputCase{
            "SourceWithoutSound", {"--format", "MP3", "--quality", "Normal"}, "silent.mov", BadInputCase::Silent},
        BadInputCase{"BrokenSource", {"--format", "WAV", "--quality", "Normal"}, "broken.mov", BadInputCase::Broken},
        BadInputCase{"MissingSource", {"--format", "AAC", "--quality", "Normal"}, "gone.mov", BadInputCase::Missing},
        BadInputCase{"RefusedSampleRate",
                     {"--format", "AC3", "--quality", "Normal", "--audio-sample-rate", "96000 Hz"},
                     "first.mov",
                     BadInputCase::Good}),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace ondrel
