// The AVI family on the real engine and probe: ondrel-cli prints the commands
// planned in-process (avi_family_test), and every Format converts.
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

using test::TempHome;

// Runs ondrel-cli on small generated clips, each test in a temporary home of its own. A dry run is
// compared with the exact command text, while the other tests convert for real and probe the
// result for its container and codecs. The two-pass test also looks at what is left in the
// temporary folder afterwards.
std::string enginePath(const TempHome& home)
{
    return home.path() + "/.local/share/Ondrel/ffmpeg";
}

// The probe reads no bits per pixel from a NUT file, so the preset bit rate stays.
std::string unmeasuredSource(const TempHome& home)
{
    return test::makeClip(home.dir("src") + "/clip.nut", {.seconds = 0.2, .width = 320, .height = 240});
}

TEST(AviFamilyDryRunTest, DivXHighIsTheCodecLayoutInTemplateOrder)
{
    TempHome home;
    const std::string source = unmeasuredSource(home);
    const auto result =
        test::runCli({"--format", "DivX", "--quality", "High", "--dry-run", "--output", home.videos(), source});
    // Stops here on a failed run and shows its error output, since comparing the printed command
    // would then say little.
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "'" + enginePath(home) + "' -i '" + source +
                              "' -vcodec mpeg4 -acodec libmp3lame -y -threads 8 -mbd 2 -flags +mv4+aic -trellis 2 "
                              "-cmp 2 -subcmp 2 -qmax 20 -vtag DX50 -b 3000k -ab 192k -ac 2 -ar 48000 -r 30000/1001 '" +
                              home.videos() + "/.clip.part.avi\' 2>> \'" + test::dryRunWorkFolder(home) + "'/OD.log\n");
}

struct ConversionCase {
    std::string format, quality;
    std::string container; // a word of ffprobe's format_name
    std::string video, audio;
};

class AviFamilyConversionTest : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(AviFamilyConversionTest, ConvertsWithTheRealEngine)
{
    const auto& c = GetParam();
    TempHome home;
    const std::string source = test::makeClip(home.dir("src") + "/clip.mov", {.seconds = 1});
    EXPECT_TRUE(
        test::convertedInto(test::convertWithCli(home, c.format, c.quality, source), c.container, c.video, c.audio));
}

std::vector<ConversionCase> conversionCases()
{
    const std::vector<ConversionCase> rows{
        {"AVI", "", "avi", "mpeg4", "mp3"},        {"Xvid", "", "avi", "mpeg4", "mp3"},
        {"DivX", "", "avi", "mpeg4", "mp3"},       {"Flash", "", "flv", "flv1", "mp3"},
        {"Win Media", "", "asf", "wmv2", "wmav2"}, {"Theora", "", "ogg", "theora", "vorbis"},
        {"WebM", "", "webm", "vp9", "vorbis"},
    };
    // The rows leave the quality empty for atBothQualities to supply, so one row's container and
    // codecs must hold at either quality.
    return test::atBothQualities(rows);
}

INSTANTIATE_TEST_SUITE_P(Formats, AviFamilyConversionTest, ::testing::ValuesIn(conversionCases()),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in a name,
                             // so "Win Media" at High becomes Win_Media_High.
                             std::string name = info.param.format + "_" + info.param.quality;
                             // The cast matters because std::isalnum is undefined for a negative
                             // char other than EOF.
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

TEST(AviFamilyTwoPassTest, TwoPassesLeaveTheOutputAndNoPassFolder)
{
    TempHome home;
    const std::string source = test::makeClip(home.dir("src") + "/clip.mov", {.seconds = 1});
    const auto result =
        test::runCli({"--format", "Xvid", "--quality", "High", "--two-pass", "--output", home.videos(), source});
    ASSERT_EQ(result.status, 0) << result.err;
    const auto media = test::probeMedia(home.videos() + "/clip.avi");
    ASSERT_TRUE(media.ok);
    // Checked before the next line dereferences the result of the same lookup.
    ASSERT_TRUE(media.first("video"));
    EXPECT_EQ(media.first("video")->codec, "mpeg4");
    // Pass statistics are written below the job's work folder, so an empty temporary folder shows
    // that both have been removed by the time the program exits.
    EXPECT_TRUE(test::filesIn(test::privateTempFolder(home)).empty()) << "no pass folder, no job folder";
}

} // namespace
} // namespace ondrel
