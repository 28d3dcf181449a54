// The device family's commands, planned in this process from the options and
// what the probe would say of the source.
#include "families/device_family.h"
#include "support/planned_commands.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

using test::kPlanEngine;
using test::kPlanSources;
using test::kPlanVideos;
using test::plannedWorkFolder;

// Checks device commands as text, planned in process from options and a made-up media summary,
// with no engine run. Two tests compare whole commands, one for a single pass and one for two
// passes; the table of options looks only for pieces that must or must not appear. The last test
// covers a source whose size is unknown, where no filter can be worked out.
TEST(DeviceFamilyCommandsTest, IPadNormalWithTypedBitRateIsTheOtherLayout)
{
    const auto plan = test::planInProcess({"--format", "iPad", "--quality", "Normal", "--video-bit-rate", "1500 Kbps"},
                                          {"clip.mov", test::mpeg4Clip(1920, 1080, "0.068")});
    ASSERT_TRUE(test::planCarries(plan, {}, {}));
    EXPECT_EQ(plan.commands(), "'" + kPlanEngine + "' -i '" + kPlanSources +
                                   "/clip.mov' -vcodec mpeg4 -acodec aac -strict experimental -y -threads 8 -mbd 2 "
                                   "-b 1500k -ab 192k -ar 48000 -r 30000/1001 -vf scale=640:360 '" +
                                   kPlanVideos + "/.clip.part.m4v' 2>> '" + plannedWorkFolder() + "'/OD.log\n");
}

// Expects two command lines that share their codec settings and options. The first writes only
// statistics and sends its video to /dev/null; the second reads them through the same prefix and
// writes the part file. The bit rate is typed as a bare 1800 and still comes out as 1800k.
TEST(DeviceFamilyCommandsTest, H264TwoPassesWriteStatisticsThenTheOutput)
{
    const auto plan =
        test::planInProcess({"--format", "iPad", "--quality", "High", "--video-bit-rate", "1800", "--two-pass"},
                            {"clip.mov", test::mpeg4Clip(1920, 1080, "0.068")});
    ASSERT_TRUE(test::planCarries(plan, {}, {}));
    const std::string temp = plannedWorkFolder();
    // Takes the x264 settings from DeviceFamily itself, so this test checks where they stand and
    // not what they say. The text ends without a space, which is why the pieces added to it begin
    // with one.
    const std::string head = "'" + kPlanEngine + "' -i '" + kPlanSources +
                             "/clip.mov' -vcodec libx264 -acodec aac -strict experimental -y " +
                             DeviceFamily::x264Settings();
    // iPad at High is 1024 wide, so 1920 by 1080 becomes 1080 * 1024 / 1920 = 576 high.
    const std::string options = "-b 1800k -ab 192k -ar 48000 -r 30000/1001 -vf scale=1024:576 ";
    // The creation time belongs to the second pass alone, since the first leaves no file to carry
    // it. The date call sits in double quotes, so the shell fills it in when the command runs, and
    // the expected text can stay fixed.
    EXPECT_EQ(plan.commands(), head + " -pass 1 -passlogfile '" + temp + "/2pass'/ODpass -an -f rawvideo " + options +
                                   "/dev/null 2>> '" + temp + "'/OD.log\n" + head + " -pass 2 -passlogfile '" + temp +
                                   "/2pass'/ODpass " + options + "-metadata creation_time=\"$(date +'%F %T')\" '" +
                                   kPlanVideos + "/.clip.part.m4v' 2>> '" + temp + "'/OD.log\n");
}

struct OptionCase {
    std::string name;
    std::vector<std::string> args;
    int width, height; // of the Matroska source
    // Pieces the command must contain, matched with their spaces and quotes, so a piece that ends
    // in a space also pins the end of its last value.
    std::vector<std::string> present;
    std::vector<std::string> absent;
};

class DeviceFamilyOptionsTest : public ::testing::TestWithParam<OptionCase> {};

// Plans each row with a Matroska summary, so audio rates in the table are the doubled ones, such
// as 384k where an MPEG-4 source gets 192k.
TEST_P(DeviceFamilyOptionsTest, CommandCarriesTheOptions)
{
    const auto& c = GetParam();
    EXPECT_TRUE(test::planCarries(test::planInProcess(c.args, {"movie.mkv", test::matroskaClip(c.width, c.height)}),
                                  c.present, c.absent));
}

// Several values are worked out. A start of 1 minute 30 seconds is -ss 90. The engine's -vol takes
// 256 as unchanged, so + 25% is 320. iPhone/iPod at High caps a 480 by 640 picture at 320 high,
// which leaves 480 * 320 / 640 = 240 wide. Cropping 20 lines from 1280 by 720 leaves 700, and
// halving the width to 640 gives 350. iPad Retina at High has no fixed size here, so the engine
// itself rounds both sides down to even numbers.
INSTANTIATE_TEST_SUITE_P(
    Options, DeviceFamilyOptionsTest,
    ::testing::Values(
        OptionCase{"RetinaHighKeepsSizeWithoutScale",
                   {"--format", "iPad Retina", "--quality", "High"},
                   1920,
                   1080,
                   {"-vcodec libx264", "-vf 'scale=trunc(iw/2)*2:trunc(ih/2)*2' "},
                   {"scale=1280"}},
        OptionCase{"AppleTvNeverEnlarges",
                   {"--format", "Apple TV", "--quality", "Normal"},
                   640,
                   360,
                   {"-vcodec mpeg4"},
                   {"-vf", "scale="}},
        OptionCase{
            "IPhoneHighCapsHeight", {"--format", "iPhone/iPod", "--quality", "High"}, 480, 640, {"scale=240:320"}, {}},
        OptionCase{"MatroskaSourceDoublesAudio",
                   {"--format", "Matroska", "--quality", "Normal"},
                   320,
                   240,
                   {"-acodec ac3", "-ab 384k "},
                   {"-ab 192k"}},
        OptionCase{"Mpeg4WithMp3",
                   {"--format", "MPEG-4", "--quality", "Normal", "--audio-codec", "MP3", "--channels", "1 (Mono)"},
                   320,
                   240,
                   {"-acodec libmp3lame", "-ac 1 "},
                   {"-ac 2"}},
        OptionCase{"PassthroughCopies",
                   {"--format", "QuickTime", "--quality", "High", "--video-codec", "Passthrough"},
                   320,
                   240,
                   {"-vcodec copy", "-mbd 2 -flags +mv4+aic -trellis 2 -cmp 2 -subcmp 2 -qmax 20 "},
                   {" -b ", " -r "}},
        OptionCase{"H265High",
                   {"--format", "MPEG-4", "--quality", "High", "--video-codec", "H.265"},
                   320,
                   240,
                   {"-vcodec libx265", "-mbd 2 -preset medium -x265-params crf=25 "},
                   {"-metadata"}},
        OptionCase{"FrameRatesByPositionAndTitle",
                   {"--format", "MPEG-4", "--quality", "Normal", "--video-frame-rate", "25 fps (PAL)"},
                   320,
                   240,
                   {"-r 25 "},
                   {"30000/1001"}},
        OptionCase{"TrimVolumeSyncAndStreams",
                   {"--format", "MPEG-4", "--quality", "Normal", "--trim-start-min", "1", "--trim-start-sec", "30",
                    "--trim-end-sec", "5", "--volume", "+ 25%", "--fix-audio-sync", "--all-streams",
                    "--copy-subtitles"},
                   320,
                   240,
                   {"-ss 90 -t 5 ", "-async 1 -vol 320 ",
                    "-acodec aac -strict experimental -scodec copy -map '0:v:0?' -map '0:a?' -map '0:s?' -y"},
                   {}},
        OptionCase{"CropBeforeScale",
                   {"--format", "iPad", "--quality", "Normal", "--crop-top", "10", "--crop-bottom", "10"},
                   1280,
                   720,
                   {"-vf crop=in_w-0:in_h-20:0:10,scale=640:350 "},
                   {}},
        OptionCase{"DeinterlaceJoinsTheChain",
                   {"--format", "iPad", "--quality", "Normal", "--deinterlace"},
                   1280,
                   720,
                   {"-vf scale=640:360,yadif "},
                   {}},
        // The portrait cap and odd sizes made even, as the real conversions show them.
        OptionCase{"PortraitIsCappedByItsHeight",
                   {"--format", "iPad", "--quality", "Normal"},
                   360,
                   640,
                   {"-vf scale=270:480 "},
                   {}},
        OptionCase{
            "OddSizeIsMadeEven", {"--format", "Matroska", "--quality", "High"}, 321, 241, {"-vf scale=322:242 "}, {}}),
    [](const auto& info) { return info.param.name; });

// A source the probe measures nothing of has no size to settle: no bare filter switch.
TEST(DeviceFamilyCommandsTest, UnmeasurableSourceGetsNoBareFilterSwitch)
{
    // Tries the preset width alone and then a typed width, as either could start a filter. The
    // first entry names its type because the loop takes its element type from it; the nested
    // braces of the second give none.
    for (const std::vector<std::string>& size : {std::vector<std::string>{}, {"--size-width", "160"}}) {
        // Built anew on each turn, so the size options of one turn do not reach the next.
        std::vector<std::string> args{"--format", "iPad", "--quality", "Normal"};
        args.insert(args.end(), size.begin(), size.end());
        // A -vf with nothing after it would make the engine take the next argument as the filter,
        // so the switch has to be left out altogether.
        EXPECT_TRUE(test::planCarries(test::planInProcess(args, {"clip.nut", test::nutClip()}), {}, {"-vf "}));
    }
}

} // namespace
} // namespace ondrel
