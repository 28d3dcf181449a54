// The AVI family's commands (AVI, Xvid, DivX, Flash, Win Media, Theora,
// WebM), planned in this process from the options and what the probe would
// say of the source.
#include "support/planned_commands.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

using test::kPlanEngine;
using test::kPlanSources;
using test::kPlanVideos;
using test::plannedWorkFolder;

// The probe reads no bits per pixel from a NUT file, so the preset bit rate stays.
const test::PlanSource kUnmeasured{"clip.nut", test::nutClip()};

// Gives the start of a command up to and including the space after the quoted source. The name
// clip.nut is fixed here and must stay the same as in kUnmeasured, so only tests that plan that
// source can use it.
std::string head()
{
    return "'" + kPlanEngine + "' -i '" + kPlanSources + "/clip.nut' ";
}

TEST(AviFamilyCommandsTest, DivXHighIsTheCodecLayoutInTemplateOrder)
{
    const auto plan = test::planInProcess({"--format", "DivX", "--quality", "High"}, kUnmeasured);
    ASSERT_TRUE(test::planCarries(plan, {}, {}));
    // The whole command is compared, so the place of each switch counts. The literals join without
    // a separator: the space after -r at the end of one piece is what keeps it apart from
    // 30000/1001 in the next.
    EXPECT_EQ(plan.commands(), head() +
                                   "-vcodec mpeg4 -acodec libmp3lame -y -threads 8 -mbd 2 -flags +mv4+aic -trellis 2 "
                                   "-cmp 2 -subcmp 2 -qmax 20 -vtag DX50 -b 3000k -ab 192k -ac 2 -ar 48000 -r "
                                   "30000/1001 '" +
                                   kPlanVideos + "/.clip.part.avi' 2>> '" + plannedWorkFolder() + "'/OD.log\n");
}

struct TwoPassCase {
    std::string name;
    std::vector<std::string> args;
    // Holds the switches from the codecs up to -pass, with a trailing space. The test puts the
    // same text into both commands, so a switch that belonged to one pass alone could not be
    // written here.
    std::string head; // after the quoted source, in both passes
    // The final name, such as clip.avi. The test passes it through plannedPartName, because the
    // command writes to a part file, .clip.part.avi.
    std::string output;
};

class AviFamilyTwoPassTest : public ::testing::TestWithParam<TwoPassCase> {};

// Expects one string with two command lines. The first pass drops the audio, sends raw video to
// /dev/null and leaves only its statistics; the second reads them through the same -passlogfile
// prefix and writes the part file. Both lines append to the same log, and both repeat the encoding
// options, since the statistics fit only an encode with matching settings.
TEST_P(AviFamilyTwoPassTest, StatisticsThenTheOutput)
{
    const auto& c = GetParam();
    const auto plan = test::planInProcess(c.args, kUnmeasured);
    ASSERT_TRUE(test::planCarries(plan, {}, {}));
    const std::string temp = plannedWorkFolder();
    // Shared by the rows because they all ask for Normal quality of the same unmeasured source. A
    // row at High, or with a rate or channel option, would need its own text here.
    const std::string options = "-b 2000k -ab 192k -ac 2 -ar 48000 -r 30000/1001 ";
    // The quote closes before /ODpass and before /OD.log; the shell joins the quoted folder and
    // the bare name into one word, so a space in the folder does no harm.
    EXPECT_EQ(plan.commands(), head() + c.head + "-pass 1 -passlogfile '" + temp + "/2pass'/ODpass -an -f rawvideo " +
                                   options + "/dev/null 2>> '" + temp + "'/OD.log\n" + head() + c.head +
                                   "-pass 2 -passlogfile '" + temp + "/2pass'/ODpass " + options + "'" + kPlanVideos +
                                   "/" + test::plannedPartName(c.output) + "' 2>> '" + temp + "'/OD.log\n");
}

// The Win Media row has no -threads 8 and shows -scodec copy between the two codecs. The Xvid row
// keeps -vtag XVID in the shared part, so the tag is expected in the statistics pass as well as in
// the one that writes the file.
INSTANTIATE_TEST_SUITE_P(
    Layouts, AviFamilyTwoPassTest,
    ::testing::Values(TwoPassCase{"WinMediaInThePlainLayout",
                                  {"--format", "Win Media", "--quality", "Normal", "--two-pass", "--copy-subtitles"},
                                  "-vcodec wmv2 -scodec copy -acodec wmav2 -y -mbd 2 ",
                                  "clip.wmv"},
                      TwoPassCase{"XvidCarriesTheFourccInBothPasses",
                                  {"--format", "Xvid", "--quality", "Normal", "--two-pass"},
                                  "-vcodec mpeg4 -acodec libmp3lame -y -threads 8 -mbd 2 -vtag XVID ",
                                  "clip.avi"}),
    [](const auto& info) { return info.param.name; });

struct OptionCase {
    std::string name;
    std::vector<std::string> args;
    // Its extension decides which media summary the test plans with, so changing it can change the
    // expected bit rates.
    std::string sourceName;
    // Read only when the source is not a .nut file; the 320 and 240 in the .nut rows have no
    // effect.
    int width, height;
    // Pieces of the command that must be there. Spaces and quotes inside them count: a piece
    // starting with a quote and a space is tied to the end of the source path, so nothing can
    // stand between the source and the first switch.
    std::vector<std::string> present;
    // Pieces that must not occur. The trailing space in "-ac " is needed, as without it the piece
    // would also be found in -acodec.
    std::vector<std::string> absent;
};

// Looks for pieces instead of comparing whole commands, so a row names only the switches its
// options affect and stays valid when an unrelated part of the command changes.
class AviFamilyOptionsTest : public ::testing::TestWithParam<OptionCase> {};

// A .mov source is measured (its bits per pixel lead to a bit rate), a .nut one is not.
TEST_P(AviFamilyOptionsTest, CommandCarriesTheOptions)
{
    const auto& c = GetParam();
    // The size goes into the measured summary only. At Normal quality the unmeasured source keeps
    // the 2000k preset for AVI, while the measured 320 by 240 Win Media row expects 250k.
    const MediaSummary media = c.sourceName.ends_with(".nut") ? test::nutClip() : test::mpeg4Clip(c.width, c.height);
    EXPECT_TRUE(test::planCarries(test::planInProcess(c.args, {c.sourceName, media}), c.present, c.absent));
}

// The crop row traces the filter chain: 10 lines off the top and bottom leave 220 of 240, and
// scaling the width from 320 to 160 halves that to 110, so the height comes from the cropped
// picture and not from the source. Deinterlacing is last in the same -vf. The copied-video row
// asks for a width and has an odd source size, yet expects no filter, because a copied stream is
// not decoded and cannot be filtered.
INSTANTIATE_TEST_SUITE_P(
    Options, AviFamilyOptionsTest,
    ::testing::Values(
        OptionCase{"FlashWritesNoCodecs",
                   {"--format", "Flash", "--quality", "Normal"},
                   "clip.nut",
                   320,
                   240,
                   {"' -y -mbd 2 -b 1500k -ab 192k -ac 2 -ar 44100 ", "/.clip.part.flv\'"},
                   {"-vcodec", "-acodec", "-threads"}},
        OptionCase{"FlashHighHasNoMotionFlags",
                   {"--format", "Flash", "--quality", "High"},
                   "clip.nut",
                   320,
                   240,
                   {"-mbd 2 -trellis 2 -cmp 2 -subcmp 2 -qmax 20 -b 2500k "},
                   {"+mv4"}},
        OptionCase{"WinMediaPassthroughCopiesVideo",
                   {"--format", "Win Media", "--quality", "Normal", "--video-codec", "Passthrough"},
                   "clip.mov",
                   320,
                   240,
                   {"' -vcodec copy -acodec wmav2 -y -mbd 2 -b 250k "},
                   {" -r ", "-vf"}},
        OptionCase{"CopiedVideoIsNeverScaled",
                   {"--format", "AVI", "--quality", "Normal", "--video-codec", "Passthrough", "--size-width", "160"},
                   "clip.mov",
                   321,
                   241,
                   {"-vcodec copy "},
                   {"-vf", "scale="}},
        OptionCase{"AviMotionJpegWithPcm",
                   {"--format", "AVI", "--quality", "Normal", "--video-codec", "M-JPEG", "--audio-codec", "PCM"},
                   "clip.nut",
                   320,
                   240,
                   {"-vcodec mjpeg -acodec pcm_s16le -y"},
                   {}},
        OptionCase{"DivXWithAc3HasNoChannels",
                   {"--format", "DivX", "--quality", "Normal", "--audio-codec", "AC3"},
                   "clip.nut",
                   320,
                   240,
                   {"-acodec ac3 -y", "-ab 192k -ar 48000 "},
                   {"-ac "}},
        OptionCase{
            "XvidWithAc3AndChannels",
            {"--format", "Xvid", "--quality", "Normal", "--audio-codec", "AC3", "--channels", "6 (5.1 Surround)"},
            "clip.nut",
            320,
            240,
            {"-acodec ac3 -y", "-ab 192k -ac 6 -ar 48000 "},
            {}},
        OptionCase{"WebMIsVp9",
                   {"--format", "WebM", "--quality", "Normal"},
                   "clip.nut",
                   320,
                   240,
                   {"-vcodec libvpx-vp9 -acodec libvorbis -y -threads 8 -mbd 2 -b 2000k", "/.clip.part.webm\'"},
                   {}},
        OptionCase{"WebMVp8",
                   {"--format", "WebM", "--quality", "High", "--video-codec", "VP8"},
                   "clip.nut",
                   320,
                   240,
                   {"-vcodec libvpx -acodec libvorbis -y -threads 8 -mbd 2 -flags +mv4+aic "},
                   {"vp9"}},
        OptionCase{"TheoraInOgg",
                   {"--format", "Theora", "--quality", "Normal"},
                   "clip.nut",
                   320,
                   240,
                   {"-vcodec libtheora -acodec libvorbis -y", "/.clip.part.ogg\'"},
                   {}},
        OptionCase{"SubtitlesFollowTheAudioCodec",
                   {"--format", "AVI", "--quality", "Normal", "--copy-subtitles"},
                   "clip.nut",
                   320,
                   240,
                   {"-acodec libmp3lame -scodec copy -y -threads 8 -mbd 2 -b 2000k "},
                   {}},
        OptionCase{"FrameRateByPosition",
                   {"--format", "AVI", "--quality", "Normal", "--video-frame-rate", "59.94 fps"},
                   "clip.nut",
                   320,
                   240,
                   {"-r 60000/1001 "},
                   {"30000/1001"}},
        OptionCase{"AudioTitlesAndTypedBitRate",
                   {"--format", "AVI", "--quality", "Normal", "--audio-bit-rate", "128 Kbps", "--audio-sample-rate",
                    "44100 Hz", "--channels", "1 (Mono)", "--video-bit-rate", "1500 Kbps"},
                   "clip.mov",
                   320,
                   240,
                   {"-b 1500k -ab 128k -ac 1 -ar 44100 -r 30000/1001 "},
                   {}},
        OptionCase{"CropScaleAndDeinterlaceInOneChain",
                   {"--format", "DivX", "--quality", "Normal", "--crop-top", "10", "--crop-bottom", "10",
                    "--size-width", "160", "--deinterlace"},
                   "clip.mov",
                   320,
                   240,
                   {"-vf crop=in_w-0:in_h-20:0:10,scale=160:110,yadif "},
                   {}},
        OptionCase{"TrimSyncAndAllStreams",
                   {"--format", "Xvid", "--quality", "Normal", "--trim-start-sec", "5", "--trim-end-sec", "10",
                    "--fix-audio-sync", "--all-streams"},
                   "clip.nut",
                   320,
                   240,
                   {"-acodec libmp3lame -map '0:v:0?' -map '0:a?' -y", "-ss 5 -t 10 "},
                   {}}),
    [](const auto& info) { return info.param.name; });

// Plans two sources in one job to show that the doubling is decided for each file. The typed 128
// Kbps becomes 256k for the Matroska source and stays 128k for the one after it, so the first
// file's rate must not be carried over to the second. The doubling applies to a rate the user
// typed as well as to a preset.
TEST(AviFamilyCommandsTest, MatroskaSourceDoublesTheAudioBitRateForItselfOnly)
{
    const auto plan = test::planInProcess(
        {"--format", "AVI", "--quality", "Normal", "--audio-bit-rate", "128 Kbps"},
        std::vector<test::PlanSource>{{"A.MKV", test::matroskaClip()}, {"B.mov", test::mpeg4Clip()}});
    ASSERT_TRUE(test::planCarries(plan, {}, {}));
    // Has to be an ASSERT, because the lines below index the list without a bounds check.
    ASSERT_EQ(plan.files.size(), 2u);
    // The space after the k ends the value, so a longer one cannot match. If the file has no pass,
    // at() throws and the test fails instead of reading past the end.
    EXPECT_NE(plan.files[0].passes.at(0).commandLine.find("-ab 256k "), std::string::npos);
    EXPECT_NE(plan.files[1].passes.at(0).commandLine.find("-ab 128k "), std::string::npos);
}

} // namespace
} // namespace ondrel
