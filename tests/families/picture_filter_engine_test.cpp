// The picture filters are each file's own: a file that needs none does not
// take the filter switch away from the next, and a copied video stream gets
// no filter at all: the real engine converts the cases whose commands
// picture_filter_test plans.
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

using test::ClipSpec;
using test::TempHome;

// Converts one or two generated clips through the command line, then probes the picture that comes
// out and compares its codec and size with the case's. convertArgs writes the clips and builds the
// arguments; the test body counts the sources it filled in to know how many outputs to expect.
// Cases with a sound file in front show that the picture after it is still scaled, while the
// Passthrough cases ask for filters and expect the source's own codec and size. The anonymous
// namespace keeps this FilterCase apart from the one in picture_filter_test.cpp, which has other
// fields.
struct FilterCase {
    std::string name;
    std::vector<std::string> args;
    bool soundOnlyFirst; // a sound-only source converts before the picture
    ClipSpec picture;    // the source with a picture
    // The part before the first dot is used to find the output again, so it must not also begin
    // the sound file's name: a picture called s.mov would match the output of sound.m4a too.
    std::string pictureName;
    // The converted picture.
    std::string video;
    // The size of the frame as probed, not as asked for: DvdNtscWidthAfterSound passes a width of
    // 640 and still expects the DVD's 720 x 480.
    int width, height;
};

// Writes the clips to disk as well as naming them, and appends their paths to sources, which the
// caller hands in empty and counts afterwards.
std::vector<std::string> convertArgs(const FilterCase& c, const TempHome& home, std::vector<std::string>& sources)
{
    if (c.soundOnlyFirst)
        sources.push_back(test::makeClip(home.dir("src") + "/sound.m4a", {.seconds = 1, .video = false}));
    sources.push_back(test::makeClip(home.dir("src") + "/" + c.pictureName, c.picture));
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--output", home.videos()});
    // The sources go last and in the order they were made, which puts the sound file ahead of the
    // picture.
    args.insert(args.end(), sources.begin(), sources.end());
    return args;
}

class PictureFilterConversionTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(PictureFilterConversionTest, ConvertsEveryFile)
{
    const auto& c = GetParam();
    TempHome home;
    std::vector<std::string> sources;
    // Building the arguments fills sources, so its size means nothing before this call.
    const auto result = test::runCli(convertArgs(c, home, sources));
    ASSERT_EQ(result.status, 0) << result.err;
    const auto outputs = test::filesIn(home.videos());
    // One output for each source: two when a sound file goes first, so a picture lost after the
    // sound fails here.
    ASSERT_EQ(outputs.size(), sources.size());
    // Only the stem is compared, because the extension may change with the format: hd.mov is
    // looked for as hd.
    const std::string stem = c.pictureName.substr(0, c.pictureName.find('.'));
    const auto picture =
        std::find_if(outputs.begin(), outputs.end(), [&](const auto& n) { return n.starts_with(stem); });
    // Has to stop the test, since the iterator is dereferenced on the next line.
    ASSERT_NE(picture, outputs.end());
    const auto media = test::probeMedia(home.videos() + "/" + *picture);
    const auto* video = media.first("video");
    ASSERT_NE(video, nullptr) << *picture;
    EXPECT_EQ(video->codec, c.video);
    EXPECT_EQ(video->width, c.width);
    EXPECT_EQ(video->height, c.height);
}

// At 16:9 a height of 480 gives 480 * 1920 / 1080 = 853.3, expected as the even 854; a width of
// 640 gives exactly 360.
const ClipSpec kHd{.seconds = 1, .width = 1920, .height = 1080};
// A crop of 10 lines would leave a height of 350, so the expected 360 shows that the copy was not
// cropped.
const ClipSpec kSmall{.seconds = 1, .width = 640, .height = 360};
// A copied stream is not encoded again, so this clip must already have the mpeg2video codec and
// the 720 x 480 frame that the DVD case expects.
const ClipSpec kDvdReady{.seconds = 1, .width = 720, .height = 480, .videoCodec = "mpeg2video", .audioCodec = "mp2"};
const std::vector<std::string> kPassthroughArgs{"--video-codec", "Passthrough", "--deinterlace", "--crop-top", "10"};

// head is taken by value so that a braced list can be passed and extended in place; tail stays as
// it is, which lets several cases share kPassthroughArgs.
std::vector<std::string> withArgs(std::vector<std::string> head, const std::vector<std::string>& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// The case names become test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Formats, PictureFilterConversionTest,
                         ::testing::Values(
                             // A sound-only file first: its size steps write no scale, and the
                             // picture after it still gets its switch.
                             FilterCase{"QuickTimeHeightAfterSound",
                                        {"--format", "QuickTime", "--quality", "Normal", "--size-height", "480"},
                                        true,
                                        kHd,
                                        "hd.mov",
                                        "mpeg4",
                                        854,
                                        480},
                             FilterCase{"Mpeg4WidthAfterSound",
                                        {"--format", "MPEG-4", "--quality", "Normal", "--size-width", "640"},
                                        true,
                                        kHd,
                                        "hd.mov",
                                        "mpeg4",
                                        640,
                                        360},
                             FilterCase{"AviWidthAfterSound",
                                        {"--format", "AVI", "--quality", "Normal", "--size-width", "640"},
                                        true,
                                        kHd,
                                        "hd.mov",
                                        "mpeg4",
                                        640,
                                        360},
                             FilterCase{"DvdNtscWidthAfterSound",
                                        {"--format", "DVD-NTSC", "--quality", "Normal", "--size-width", "640"},
                                        true,
                                        kHd,
                                        "hd.mov",
                                        "mpeg2video",
                                        720,
                                        480},
                             // A copied stream keeps its picture: no crop, scale or deinterlacing.
                             FilterCase{"QuickTimePassthrough",
                                        withArgs({"--format", "QuickTime", "--quality", "Normal"}, kPassthroughArgs),
                                        false,
                                        kSmall,
                                        "small.mov",
                                        "mpeg4",
                                        640,
                                        360},
                             FilterCase{"Mpeg4Passthrough",
                                        withArgs({"--format", "MPEG-4", "--quality", "High"}, kPassthroughArgs),
                                        false,
                                        kSmall,
                                        "small.mov",
                                        "mpeg4",
                                        640,
                                        360},
                             FilterCase{"AviPassthrough",
                                        withArgs({"--format", "AVI", "--quality", "Normal"}, kPassthroughArgs),
                                        false,
                                        kSmall,
                                        "small.mov",
                                        "mpeg4",
                                        640,
                                        360},
                             FilterCase{"DvdNtscPassthrough",
                                        withArgs({"--format", "DVD-NTSC", "--quality", "Normal"}, kPassthroughArgs),
                                        false,
                                        kDvdReady,
                                        "dvd.mpg",
                                        "mpeg2video",
                                        720,
                                        480}),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace ondrel
