// What a file's command takes from its source by what the probe found there:
// the picture as it is shown, a cover, a layout, a sample rate, the input's
// timestamps, and the refusals of what an output cannot hold.
#include "support/planned_commands.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

// Plans commands in this process from canned probe answers and checks their text, so no clip is
// made or converted. Each case pairs command line options with the lines the probe would give for
// one source, and planInProcess turns the two into a plan. SourceCommandTest then looks for texts
// the plan must and must not carry, while OutputRefusalTest looks at the planned file's state,
// passes and errors. Both suites draw on the shared probe answers, kPhone among them, so a change
// to one of those can move cases in either suite.
struct SourceCommandCase {
    std::string name;
    // Options alone: the source is handed to the planner separately, so none is listed here.
    std::vector<std::string> options;
    std::string source;     // its name in the plan's sources folder
    // One line for each part of the source, with fields parted by bars: G for the file as a whole,
    // V for a picture, A for sound and T for a subtitle. Leaving a line out is how a case says
    // that the source has no such part.
    std::string probeLines; // the probe's answer for it
    // Many of the present texts end in a space on purpose. It marks the end of an argument, so
    // "-vf scale=270:480 " fails as soon as another filter is joined on with a comma.
    std::vector<std::string> present, absent;
};

class SourceCommandTest : public ::testing::TestWithParam<SourceCommandCase> {};

TEST_P(SourceCommandTest, CommandTakesWhatTheSourceHas)
{
    const auto& c = GetParam();
    // Absent texts are best kept short: "-vf" rules out every picture filter, where a full filter
    // text would miss one with other numbers.
    EXPECT_TRUE(test::planCarries(test::planInProcess(c.options, {c.source, test::probeAnswer(c.probeLines)}),
                                  c.present, c.absent));
}

// Stored 1920 x 1080 with a quarter turn: a portrait picture.
const std::string kPhone = "G|MPEG-4|2000|1|1|\nV|1920|1080|50|0.1|AVC||avc1||90.000|1.000\nA|AAC|48000|||2\n";
// 720 x 480 at 16:9.
const std::string kAnamorphic =
    "G|MPEG-PS|2000|1|1|\nV|720|480|60|0.3|MPEG Video|Version 2|||0.000|1.185\nA|MPEG Audio|48000|||2\n";
// There is no V line, as a cover is not a picture to convert; only the Yes that ends the G line
// tells this song from one without a cover.
const std::string kCoverSong = "G|MPEG Audio|2000|||Yes\nA|MPEG Audio|44100|||2\n";
// The last field of the A line is the number of channels, 6 here against 2 in the stereo sources.
// The line does not name the side layout, so the codec and the count are all the planner gets to
// go by.
const std::string kSideSurround = "G|AC-3|2000|||\nA|AC-3|48000|||6\n";

// The sizes follow from the picture as shown. kPhone is 1080 x 1920 upright, so a height of 480
// gives 480 * 1080 / 1920 = 270 for iPad. In a 720 x 480 frame shown at 4:3 a pixel is 0.889 wide,
// so those 270 take 270 / 0.889 = 304 stored columns, and padding fills the rest. kAnamorphic is
// 720 * 1.185 = 853 wide, made even as 854. The crop leaves 853 - 80 = 773 by 480 - 40 = 440,
// hence 774:440. The two thin.mp4 cases differ only in --two-pass, which lifts 250k to 921k.
INSTANTIATE_TEST_SUITE_P(
    Sources, SourceCommandTest,
    ::testing::Values(
        SourceCommandCase{"TurnedPictureCappedAsShown",
                          {"--format", "iPad", "--quality", "Normal"},
                          "phone.mp4",
                          kPhone,
                          {"-vf scale=270:480 "},
                          {}},
        SourceCommandCase{"TurnedPictureFittedInDvdFrame",
                          {"--format", "DVD-NTSC", "--quality", "Normal"},
                          "phone.mp4",
                          kPhone,
                          {"-vf scale=304:480,pad=720:480:-1:-1,setdar=4/3 "},
                          {}},
        SourceCommandCase{"SixteenNineDvdNeedsNoPadding",
                          {"--format", "DVD-PAL", "--quality", "Normal"},
                          "hd.mp4",
                          "G|MPEG-4|2000|1|1|\nV|1920|1080|50|0.1|AVC||avc1|||1.000\nA|AAC|48000|||2\n",
                          {},
                          {"-vf", "pad="}},
        SourceCommandCase{"WideSquaredForFlash",
                          {"--format", "Flash", "--quality", "Normal"},
                          "dvd.mpg",
                          kAnamorphic,
                          {"-vf scale=854:480,setsar=1 "},
                          {}},
        SourceCommandCase{"WideKeepsItsPixelsInMatroska",
                          {"--format", "Matroska", "--quality", "Normal"},
                          "dvd.mpg",
                          kAnamorphic,
                          {"'scale=trunc(iw/2)*2:trunc(ih/2)*2'"},
                          {"setsar"}},
        SourceCommandCase{"WideScaledAsShown",
                          {"--format", "iPhone/iPod", "--quality", "Normal"},
                          "dvd.mpg",
                          kAnamorphic,
                          {"-vf scale=480:270,setsar=1 "},
                          {}},
        SourceCommandCase{"CropThenEvenSize",
                          {"--format", "MPEG-4", "--quality", "Normal", "--crop-top", "20", "--crop-bottom", "20",
                           "--crop-left", "40", "--crop-right", "40"},
                          "odd.mp4",
                          "G|MPEG-4|2000|1|1|\nV|853|480|50|0.1|AVC||avc1|||1.000\nA|AAC|48000|||2\n",
                          {"-vf crop=in_w-80:in_h-40:40:20,scale=774:440 "},
                          {}},
        // A cover is no picture to convert, but a sound file keeps it.
        SourceCommandCase{"CoverLeftOutOfVideo",
                          {"--format", "iPad", "--quality", "Normal", "--two-pass"},
                          "song.mp3",
                          kCoverSong,
                          {"-vn -y "},
                          {"-pass 1"}},
        SourceCommandCase{"CoverKeptInMp3",
                          {"--format", "MP3", "--quality", "Normal"},
                          "song.mp3",
                          kCoverSong,
                          {"-threads 8 -c:v copy -ab 192k "},
                          {"-vn"}},
        SourceCommandCase{"CoverDroppedInWma",
                          {"--format", "WMA", "--quality", "Normal"},
                          "song.mp3",
                          kCoverSong,
                          {"-threads 8 -vn "},
                          {"-c:v"}},
        // Opus codes 5.1 but not the side variant AC-3 has.
        SourceCommandCase{"SurroundGivenOpusLayout",
                          {"--format", "Opus", "--quality", "Normal"},
                          "film.ac3",
                          kSideSurround,
                          {"-af aformat=channel_layouts=5.1 "},
                          {}},
        SourceCommandCase{"SurroundLayoutBeforeLoudness",
                          {"--format", "Opus", "--quality", "Normal", "--normalize-loudness"},
                          "film.ac3",
                          kSideSurround,
                          {"-af aformat=channel_layouts=5.1,loudnorm="},
                          {}},
        SourceCommandCase{"ChosenChannelsNeedNoLayout",
                          {"--format", "Opus", "--quality", "Normal", "--channels", "2 (Stereo)"},
                          "film.ac3",
                          kSideSurround,
                          {"-ac 2 "},
                          {"aformat"}},
        SourceCommandCase{"HighKeepsAHigherRate",
                          {"--format", "WAV", "--quality", "High"},
                          "studio.wav",
                          "G|Wave|2000|||\nA|PCM|192000|||2\n",
                          {},
                          {"-ar "}},
        SourceCommandCase{"HighRaisesALowerRate",
                          {"--format", "ALAC", "--quality", "High"},
                          "old.wav",
                          "G|Wave|2000|||\nA|PCM|22050|||2\n",
                          {"-ar 48000 "},
                          {}},
        // Stream copies into and out of AVI.
        SourceCommandCase{"AviCopyGetsTimestamps",
                          {"--format", "Matroska", "--quality", "Normal", "--video-codec", "Passthrough"},
                          "old.avi",
                          "G|AVI|2000|1|1|\nV|320|240|50||AVC||H264|||1.000\nA|MPEG Audio|48000|||2\n",
                          {"ffmpeg' -fflags +genpts -i '"},
                          {}},
        SourceCommandCase{"H264CopiedIntoAviAsStream",
                          {"--format", "AVI", "--quality", "Normal", "--video-codec", "Passthrough"},
                          "h264.mkv",
                          "G|Matroska|2000|1|1|\nV|320|240|50||AVC||V_MPEG4/ISO/AVC|||1.000\nA|AAC|48000|||2\n",
                          {"-vcodec copy -bsf:v h264_mp4toannexb -acodec"},
                          {"genpts"}},
        // The MPEG encoders' second pass needs a least bit rate for the picture.
        SourceCommandCase{"TwoPassGetsTheLeastItTakes",
                          {"--format", "MPEG-4", "--quality", "Normal", "--two-pass"},
                          "thin.mp4",
                          "G|MPEG-4|2000|1|1|\nV|853|480|50|0.004|AVC||avc1|||1.000\nA|AAC|48000|||2\n",
                          {"-b 921k "},
                          {}},
        SourceCommandCase{"OnePassKeepsTheDensity",
                          {"--format", "MPEG-4", "--quality", "Normal"},
                          "thin.mp4",
                          "G|MPEG-4|2000|1|1|\nV|853|480|50|0.004|AVC||avc1|||1.000\nA|AAC|48000|||2\n",
                          {"-b 250k "},
                          {}},
        SourceCommandCase{"AllStreamsMayMatchNothing",
                          {"--format", "Matroska", "--quality", "Normal", "--all-streams", "--copy-subtitles"},
                          "clip.mkv",
                          "G|Matroska|2000|1|1|\nV|320|240|50||AVC||V_MPEG4/ISO/AVC|||1.000\nA|AAC|48000|||2\n",
                          {"-map '0:v:0?' -map '0:a?' -map '0:s?' "},
                          {}}),
    [](const auto& info) { return info.param.name; });

// Needs no source name, unlike SourceCommandCase, because the test gives every case the same one.
struct RefusalCase {
    std::string name;
    std::vector<std::string> options;
    std::string probeLines;
    std::string refusal; // empty: the file is planned
};

// A fixture of its own, since a parameterized suite is bound to a single parameter type.
class OutputRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

// Covers both outcomes, so that each refusal can stand beside a close neighbour that must still be
// planned; without those, a planner refusing everything would pass.
TEST_P(OutputRefusalTest, RefusesWhatTheOutputCannotHold)
{
    const auto& c = GetParam();
    // The name stays movie.mkv even where the probe lines describe an MPEG-4 file, so the outcome
    // has to come from the options and the probe lines.
    const auto plan = test::planInProcess(c.options, {"movie.mkv", test::probeAnswer(c.probeLines)});
    // Must stop the test on an empty plan, because front() on an empty vector is undefined.
    ASSERT_EQ(plan.files.size(), 1u);
    const PlannedFile& file = plan.files.front();
    if (c.refusal.empty()) {
        // Any state but Failed will do. The error list may be empty here, so it is checked before
        // its first entry is used for the message.
        EXPECT_NE(file.state, FileState::Failed) << (file.engineErrors.empty() ? "" : file.engineErrors.front());
        return;
    }
    EXPECT_EQ(file.state, FileState::Failed);
    // A refused file must leave no command behind that could still be run.
    EXPECT_TRUE(file.passes.empty());
    // Exactly one error: the refusal is told once and nothing else is blamed, and front() below
    // has an entry to read.
    ASSERT_EQ(file.engineErrors.size(), 1u);
    // Looks for a part of the message, so the wording around it can change without touching the
    // cases.
    EXPECT_NE(file.engineErrors.front().find(c.refusal), std::string::npos) << file.engineErrors.front();
}

// The order of the T lines matters. Without --all-streams only the first subtitle counts, the
// UTF-8 one, which MPEG-4 takes and Xvid refuses; with it VobSub counts too, and MPEG-4 refuses.
// Swapping the two lines would upset those cases.
const std::string kTextAndPictures =
    "G|Matroska|2000|1|1|\nV|720|480|50||MPEG Video|Version 2|V_MPEG2|||1.185\nA|AC-3|48000|||2\nT|UTF-8\nT|VobSub\n";
const std::vector<std::string> kPassthrough{"--video-codec", "Passthrough"};

// Copies the shared tail onto the case's own options, leaving kPassthrough unchanged for the next
// case.
std::vector<std::string> with(std::vector<std::string> head, const std::vector<std::string>& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// The cases are meant to be read against each other. A turned picture copied into Matroska or
// Flash is refused, but QuickTime takes the copy, and Matroska takes the picture once it is
// converted rather than copied. For DVD, --copy-subtitles alone is planned, while adding
// --all-streams brings a refusal that names the UTF-8 subtitles. SubtitlesOff uses the same source
// with AVI and no subtitle option, showing that subtitles nobody asked to copy never cause a
// refusal. An empty last field means the file must be planned.
INSTANTIATE_TEST_SUITE_P(
    Outputs, OutputRefusalTest,
    ::testing::Values(
        RefusalCase{"TurnedCopyIntoMatroska", with({"--format", "Matroska", "--quality", "Normal"}, kPassthrough),
                    kPhone, "which Matroska cannot keep for a copied video"},
        RefusalCase{"TurnedCopyIntoFlash", with({"--format", "Flash", "--quality", "Normal"}, kPassthrough), kPhone,
                    "turned by 90 degrees"},
        RefusalCase{"TurnedCopyIntoQuickTime", with({"--format", "QuickTime", "--quality", "Normal"}, kPassthrough),
                    kPhone, ""},
        RefusalCase{"TurnedPictureConverted", {"--format", "Matroska", "--quality", "Normal"}, kPhone, ""},
        RefusalCase{"EverySubtitleIntoMatroska",
                    {"--format", "Matroska", "--quality", "Normal", "--copy-subtitles", "--all-streams"},
                    kTextAndPictures,
                    ""},
        RefusalCase{"PicturesIntoMpeg4",
                    {"--format", "MPEG-4", "--quality", "Normal", "--copy-subtitles", "--all-streams"},
                    kTextAndPictures,
                    "MPEG-4 cannot hold this file's VobSub subtitles"},
        RefusalCase{"FirstTextIntoMpeg4",
                    {"--format", "MPEG-4", "--quality", "Normal", "--copy-subtitles"},
                    kTextAndPictures,
                    ""},
        RefusalCase{"TextIntoAvi",
                    {"--format", "Xvid", "--quality", "Normal", "--copy-subtitles"},
                    kTextAndPictures,
                    "Xvid cannot hold this file's UTF-8 subtitles"},
        RefusalCase{"BothIntoDvd",
                    {"--format", "DVD-NTSC", "--quality", "Normal", "--copy-subtitles", "--all-streams"},
                    kTextAndPictures,
                    "this file's UTF-8 subtitles"},
        // The DVD target takes only a subtitle it can write.
        RefusalCase{"FirstIntoDvdLeftToTheEngine",
                    {"--format", "DVD-NTSC", "--quality", "Normal", "--copy-subtitles"},
                    kTextAndPictures,
                    ""},
        RefusalCase{"SubtitlesOff", {"--format", "AVI", "--quality", "Normal"}, kTextAndPictures, ""}),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace ondrel
