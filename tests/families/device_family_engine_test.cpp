// The device family on the real engine and probe: ondrel-cli prints the
// commands planned in-process (device_family_test), and every Format converts.
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

using test::TempHome;

// Drives ondrel-cli with generated clips, each test in its own temporary home. The dry run pins
// the exact command for one typed bit rate. The conversions then check container, codecs and
// picture size for each Format at Normal and High, from a table that a builder function expands
// into single cases before GoogleTest names and runs them.
TEST(DeviceFamilyDryRunTest, IPadNormalWithTypedBitRateIsTheOtherLayout)
{
    TempHome home;
    const std::string source =
        test::makeClip(home.dir("src") + "/clip.mov", {.seconds = 0.2, .width = 1920, .height = 1080});
    const auto result = test::runCli({"--format", "iPad", "--quality", "Normal", "--video-bit-rate", "1500 Kbps",
                                      "--dry-run", "--output", home.videos(), source});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string engine = home.path() + "/.local/share/Ondrel/ffmpeg";
    // The clip is 1920 by 1080 and the Format's width here is 640, so the height is 1080 * 640 /
    // 1920 = 360.
    EXPECT_EQ(result.out, "'" + engine + "' -i '" + source +
                              "' -vcodec mpeg4 -acodec aac -strict experimental -y -threads 8 -mbd 2 -b 1500k "
                              "-ab 192k -ar 48000 -r 30000/1001 -vf scale=640:360 '" +
                              home.videos() + "/.clip.part.m4v\' 2>> \'" + test::dryRunWorkFolder(home) + "'/OD.log\n");
}

struct ConversionCase {
    std::string format, quality;
    // Size of the generated clip; it is also part of the test's name.
    int sourceWidth, sourceHeight;
    std::string container; // a word of ffprobe's format_name
    std::string video, audio;
    // Size expected of the converted picture, after the device's cap and the rounding to even
    // numbers.
    int width, height;
};

class DeviceFamilyConversionTest : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(DeviceFamilyConversionTest, ConvertsWithTheRealEngine)
{
    const auto& c = GetParam();
    TempHome home;
    const std::string source =
        test::makeClip(home.dir("src") + "/clip.mov", {.seconds = 1, .width = c.sourceWidth, .height = c.sourceHeight});
    const auto conversion = test::convertWithCli(home, c.format, c.quality, source);
    // Must stop the test on failure, because the next two lines dereference the video stream
    // without checking it.
    ASSERT_TRUE(test::convertedInto(conversion, c.container, c.video, c.audio));
    EXPECT_EQ(conversion.media.first("video")->width, c.width);
    EXPECT_EQ(conversion.media.first("video")->height, c.height);
}

// Builds two cases from each row and adds two with other source sizes. The sizes follow from the
// source: iPod nano at 368 wide gives 360 * 368 / 640 = 207, which is made even as 208. For the
// portrait iPad case the height is capped at 480, so the width is 360 * 480 / 640 = 270.
std::vector<ConversionCase> conversionCases()
{
    std::vector<ConversionCase> cases;
    // Has no column for the video codec at High, because h264 is expected there for every row; a
    // Format that differs needs a new column or a case of its own.
    struct Row {
        std::string format, container, normalVideo;
        int normalWidth, normalHeight, highWidth, highHeight;
        std::string audio;
    };
    // A 640 x 360 source: presets scale down to their width, never up.
    const std::vector<Row> rows{
        {"All Devices", "mp4", "mpeg4", 640, 360, 640, 360, "aac"},
        {"iPhone/iPod", "mp4", "mpeg4", 480, 270, 480, 270, "aac"},
        {"Retina", "mp4", "mpeg4", 640, 360, 640, 360, "aac"},
        {"iPod nano", "mp4", "mpeg4", 368, 208, 368, 208, "aac"},
        {"iPod classic", "mp4", "mpeg4", 320, 180, 320, 180, "aac"},
        {"iPad", "mp4", "mpeg4", 640, 360, 640, 360, "aac"},
        {"iPad Retina", "mp4", "mpeg4", 640, 360, 640, 360, "aac"},
        {"Apple TV", "mp4", "mpeg4", 640, 360, 640, 360, "aac"},
        {"ATV 1080p", "mp4", "mpeg4", 640, 360, 640, 360, "aac"},
        {"QuickTime", "mov", "mpeg4", 640, 360, 640, 360, "aac"},
        {"MPEG-4", "mp4", "mpeg4", 640, 360, 640, 360, "aac"},
        {"Matroska", "matroska", "h264", 640, 360, 640, 360, "ac3"},
    };
    for (const auto& r : rows) {
        cases.push_back(
            {r.format, "Normal", 640, 360, r.container, r.normalVideo, r.audio, r.normalWidth, r.normalHeight});
        cases.push_back({r.format, "High", 640, 360, r.container, "h264", r.audio, r.highWidth, r.highHeight});
    }
    // The device cap on a portrait source, and odd sources made even.
    cases.push_back({"iPad", "Normal", 360, 640, "mp4", "mpeg4", "aac", 270, 480});
    // Odd sides are rounded up, from 321 by 241 to 322 by 242.
    cases.push_back({"Matroska", "High", 321, 241, "matroska", "h264", "ac3", 322, 242});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Formats, DeviceFamilyConversionTest, ::testing::ValuesIn(conversionCases()),
                         [](const auto& info) {
                             // The source size is needed to keep names unique: iPad at Normal and
                             // Matroska at High each appear twice, with different clips.
                             // Characters GoogleTest does not accept are then replaced, so
                             // iPhone/iPod gives iPhone_iPod_Normal_640x360.
                             std::string name = info.param.format + "_" + info.param.quality + "_" +
                                                std::to_string(info.param.sourceWidth) + "x" +
                                                std::to_string(info.param.sourceHeight);
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

} // namespace
} // namespace ondrel
