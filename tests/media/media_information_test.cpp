/*
 * Checks how the probe's answer about a media file becomes the text a user reads. The parse tests
 * hand parseMediaInformation short literal strings and compare single fields, so they need no
 * media. The command test pins the exact shell text that informationCommand builds for awkward
 * paths. The remaining tests go the whole way: a file name in a temporary home is given to the
 * command line with --info, and the printed text is searched for exact lines. Several of those
 * prepare their file with an ffmpeg that the shell must be able to find.
 */
#include "media/media_information.h"
#include "process/shell_runner.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <regex>

namespace ondrel {
namespace {

using test::TempHome;

// One row of the parse table: the probe's raw entries, the field they should reach and the text
// expected there.
struct RewriteCase {
    std::string name;
    std::string probeOutput;
    // A pointer to member lets one table aim each row at a different field. The other fields of
    // the result are not compared.
    std::string MediaInformation::*field;
    std::string shown;
};

class MediaInformationParseTest : public ::testing::TestWithParam<RewriteCase> {};

TEST_P(MediaInformationParseTest, EntryIsShownInThePanelsForm)
{
    const auto& c = GetParam();
    // The parsed result is a temporary that lives to the end of this statement, long enough for
    // the member pointer to read from it.
    EXPECT_EQ(parseMediaInformation(c.probeOutput).*c.field, c.shown);
}

using M = MediaInformation;
// An entry is five characters of label, a two-digit number, a colon and a value ended by a comma.
// The number picks the field: in "\nVide12:PCM," the line break counts as the first of the five,
// so 12 keeps its place and PCM becomes the audio codec. The value starts after the eighth
// character, which leaves the colon of "Video07:16:9," inside it. The displayed size is computed:
// 720 x 1.185 = 853.2, shown as 853. Row names become test names, so they must be unique and
// without blanks.
INSTANTIATE_TEST_SUITE_P(
    Entries, MediaInformationParseTest,
    ::testing::Values(
        RewriteCase{"ContainerFormat", "Genrl01:Matroska,", &M::containerFormat, "Matroska"},
        RewriteCase{"MinutesSpelledOut", "Genrl02:1h 23mn,", &M::containerLength, "1h 23min"},
        RewriteCase{"BitRateBlanksGo", "Genrl03:1 234 Kbps,", &M::containerBitRate, "1234 Kbps"},
        RewriteCase{"BitRateInTheProbesNewSpelling", "Genrl03:1 234 kb/s,", &M::containerBitRate, "1234 Kbps"},
        RewriteCase{"MegabitsPerSecond", "Genrl03:12.3 Mb/s,", &M::containerBitRate, "12.3 Mbps"},
        RewriteCase{"MebibytesAreMegabytes", "Genrl04:700 MiB,", &M::containerSize, "700 MB"},
        RewriteCase{"GibibytesAreGigabytes", "Genrl04:1.2 GiB,", &M::containerSize, "1.2 GB"},
        RewriteCase{"KibibytesAreKilobytes", "Genrl04:59.1 KiB,", &M::containerSize, "59.1 KB"},
        RewriteCase{"Bytes", "Genrl04:512 Bytes,", &M::containerSize, "512 Bytes"},
        RewriteCase{"AvcIsH264", "Video05:AVC,", &M::videoCodec, "H.264"},
        RewriteCase{"HevcIsH265", "Video05:HEVC,", &M::videoCodec, "H.265"},
        RewriteCase{"RleIsAppleAnimation", "Video05:RLE,", &M::videoCodec, "Apple Animation"},
        RewriteCase{"LowerCaseAvcStays", "Video05:avc,", &M::videoCodec, "avc"},
        RewriteCase{"AvcMustBeTheWholeValue", "Video05:AVC1,", &M::videoCodec, "AVC1"},
        RewriteCase{"VideoBitRate", "Video06:3 000 kb/s,", &M::videoBitRate, "3000 Kbps"},
        RewriteCase{"AspectRatio", "Video07:16:9,", &M::videoAspectRatio, "16:9"},
        RewriteCase{"FrameRate", "Video08:29.970 fps,", &M::videoFrameRate, "29.970 fps"},
        RewriteCase{"Resolution", "Video09:1 920,Video10:1 080 pixels,", &M::videoResolution, "1920 x 1080 pixels"},
        RewriteCase{"WidthWithoutHeight", "Video09:320,", &M::videoResolution, "320 x  "},
        RewriteCase{"BitsPerPixel", "Video11:0.206,", &M::bitsPerPixel, "0.206"},
        RewriteCase{"AudioValuesUnchanged", "Audio12:AAC LC,Audio13:44.1 kHz,", &M::audioSampleRate, "44.1 kHz"},
        RewriteCase{"AudioBitRateInThePanelsUnits", "Audio15:70.3 kb/s,", &M::audioBitRate, "70.3 Kbps"},
        RewriteCase{"AudioBitRateBlanksGo", "Audio15:1 536 kb/s,", &M::audioBitRate, "1536 Kbps"},
        RewriteCase{"BitsPerSecondKeepTheirBlank", "Genrl03:152 b/s,", &M::containerBitRate, "152 bps"},
        RewriteCase{"UnknownBitRateFormStays", "Video06:Variable,", &M::videoBitRate, "Variable"},
        RewriteCase{"FirstSoundStreamIsShown", "Audio12:AAC,Audio13:48.0 kHz,Audio12:AC-3,Audio13:32.0 kHz,",
                    &M::audioSampleRate, "48.0 kHz"},
        RewriteCase{"FirstVideoStreamIsShown",
                    "Video05:AVC,Video09:1920,Video10:1080 pixels,Video05:MPEG-4 Visual,Video09:640,Video10:360 pixels,",
                    &M::videoResolution, "1920 x 1080 pixels"},
        // A second stream that lacks the first entries still starts anew.
        RewriteCase{"SecondStreamWithoutAFormat", "Video05:AVC,Video08:25.000 fps,Video08:50.000 fps,",
                    &M::videoFrameRate, "25.000 fps"},
        RewriteCase{"MuLaw", "Audio12:ADPCM|U-Law,", &M::audioCodec, "\u03bc-law"},
        RewriteCase{"MpegLayer3IsMp3", "Audio12:MPEG Audio|Layer 3,", &M::audioCodec, "MP3"},
        RewriteCase{"ProfileFollowsTheFormat", "Audio12:AAC|LC,", &M::audioCodec, "AAC LC"},
        RewriteCase{"Rotation", "Video09:640,Video10:360 pixels,Video16:90.000,", &M::videoRotation, "rotated 90\u00b0"},
        RewriteCase{"UprightIsNoRotation", "Video09:640,Video10:360 pixels,Video16:0.000,", &M::videoRotation, ""},
        RewriteCase{"RotatedPictureIsShownUpright", "Video09:640,Video10:360 pixels,Video16:270.000,Video17:1.000,",
                    &M::videoDisplayedSize, "360 x 640 pixels"},
        RewriteCase{"WidePixelsWidenThePicture", "Video09:720,Video10:480 pixels,Video17:1.185,", &M::videoDisplayedSize,
                    "853 x 480 pixels"},
        RewriteCase{"EverySubtitleStream", "Subtl18:UTF-8|English,Subtl18:PGS,", &M::subtitleStreams,
                    "UTF-8 (English), PGS"},
        RewriteCase{"EntriesAfterALineBreak", "Genrl01:MPEG-4,\nVide12:PCM,", &M::audioCodec, "PCM"},
        RewriteCase{"PieceOfEightCharactersIsSkipped", "Audio12:AAC,Audio12:,", &M::audioCodec, "AAC"},
        RewriteCase{"NumberOutOfRangeChangesNothing", "Genrl01:MPEG-4,Genrl19:Oops,Genrl00:Oops,", &M::containerFormat,
                    "MPEG-4"}),
    [](const auto& info) { return info.param.name; });

// This shares its name with the fixture above but uses no parameter; the table's tests run under
// the prefix "Entries/", so the two groups stay apart.
TEST(MediaInformationParseTest, OutputWithoutEntriesGivesEmptyFields)
{
    EXPECT_TRUE(parseMediaInformation("").isEmpty());
    // Text with a colon is not enough to make an entry: without a number in the expected place
    // nothing is stored.
    EXPECT_TRUE(parseMediaInformation("General\nComplete name : x.mov\n").isEmpty());
}

// One container entry and one sound entry are given, so the sections for picture and subtitles
// have nothing to show.
TEST(MediaInformationParseTest, SectionsWithoutValuesAreLeftOut)
{
    const auto sound = parseMediaInformation("Genrl01:Wave,Audio12:PCM,");
    EXPECT_TRUE(sectionHasValues(sound, "Audio"));
    EXPECT_FALSE(sectionHasValues(sound, "Video"));
    EXPECT_FALSE(sectionHasValues(sound, "Subtitles"));
}

// Within single quotes the shell has no escape, so an apostrophe closes the quotes, adds \' and
// opens them again: O'Brien becomes 'O'\''Brien'. The resource folder is quoted by itself, and the
// shell joins it to the /mediainfo or /format.txt that follows directly. For the name holding the
// byte ff, which never occurs in UTF-8, the shell opens the file and the probe reads it from
// standard input.
TEST(MediaInformationCommandTest, QuoteInAPathReachesTheProbeUnchanged)
{
    EXPECT_EQ(informationCommand("/opt/On'drel", "/m/O'Brien.mov"),
              "'/opt/On'\\''drel'/mediainfo --Inform=file://'/opt/On'\\''drel'/format.txt '/m/O'\\''Brien.mov'");
    // The probe opens no name that is not UTF-8.
    EXPECT_EQ(informationCommand("/opt/r", "/m/bad\xff.mov"),
              "'/opt/r'/mediainfo --Inform=file://'/opt/r'/format.txt /dev/stdin < '/m/bad\xff.mov'");
}

// Through ondrel-cli, on files the engine makes, with our format.txt.
TEST(MediaInformationCliTest, H264FileWithTwoSoundStreamsShowsTheFirst)
{
    TempHome home;
    const std::string source =
        test::makeClip(home.dir("src") + "/two.mkv", {.audioStreams = 2, .videoCodec = "libx264", .audioCodec = "ac3"});
    // The second stream is marked apart by its sample rate.
    const std::string marked = home.dir("src") + "/marked.mkv";
    // Copying is set for all streams first, then overridden for a:1, which is the second sound
    // stream because the count starts at 0. That stream has to be encoded anew, since a copied one
    // cannot change its sample rate.
    ASSERT_TRUE(ShellRunner::run("ffmpeg -v error -y -i '" + source + "' -map 0 -c copy -c:a:1 ac3 -ar:a:1 32000 '" +
                                 marked + "'")
                    .succeeded());
    const auto result = test::runCli({"--info", marked});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("Container\n  Format:       Matroska\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("Video\n  Codec:        H.264\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("  Resolution:   320 x 240 pixels\n"), std::string::npos) << result.out;
    // A report taken from the second stream would show 32.0 kHz here.
    EXPECT_NE(result.out.find("  Sample Rate:  44.1 kHz\n"), std::string::npos) << result.out;
    // The encoded size can differ between encoders, so the label and the unit are looked for, not
    // a number.
    EXPECT_NE(result.out.find("  Size:         "), std::string::npos);
    EXPECT_NE(result.out.find(" KB\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find(" Kbps\n"), std::string::npos) << result.out;
    // The probe's own spellings must be gone from the whole output, not just from one section.
    EXPECT_EQ(result.out.find("kb/s"), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("KiB"), std::string::npos) << result.out;
}

TEST(MediaInformationCliTest, QuoteInTheFileNameIsPassedCorrectly)
{
    TempHome home;
    const std::string source = test::makeClip(home.dir("src") + "/O'Brien.mov", {.seconds = 1});
    const auto result = test::runCli({"--info", source});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("  Codec:        MPEG-4 Visual\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("  Frame Rate:   25.000 fps\n"), std::string::npos) << result.out;
    // No line end is asked for here, because a profile may follow the format, as in "AAC LC".
    EXPECT_NE(result.out.find("  Codec:        AAC"), std::string::npos) << result.out;
}

TEST(MediaInformationCliTest, SoundFileUnderANameThatIsNotUtf8)
{
    TempHome home;
    // The byte e9 opens a three-byte UTF-8 sequence, but a full stop follows, so the name is not
    // valid UTF-8 and takes the standard input route. The full stop also ends the hex escape,
    // which would otherwise go on through further hex digits.
    const std::string source = home.dir("src") + "/bell\xe9.wav";
    ASSERT_TRUE(ShellRunner::run("ffmpeg -v error -y -f lavfi -i sine=duration=1 -c:a pcm_mulaw '" + source + "'")
                    .succeeded());
    const auto result = test::runCli({"--info", source});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("Container\n  Format:       Wave\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("Audio\n  Codec:        \u03bc-law\n"), std::string::npos) << result.out;
    // A sound file fills no picture or subtitle field, and an empty section must lose its heading
    // too.
    EXPECT_EQ(result.out.find("Video"), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("Subtitles"), std::string::npos) << result.out;
}

TEST(MediaInformationCliTest, EveryBitRateIsWrittenAlike)
{
    TempHome home;
    // 24-bit stereo at 48 kHz: 2304 kb/s, which the probe writes "2 304 kb/s".
    const std::string source = home.dir("src") + "/studio.wav";
    ASSERT_TRUE(
        ShellRunner::run("ffmpeg -v error -y -f lavfi -i sine=duration=1 -ac 2 -ar 48000 -c:a pcm_s24le '" + source + "'")
            .succeeded());
    const auto result = test::runCli({"--info", source});
    ASSERT_EQ(result.status, 0) << result.err;
    // The container's rate is the sound's and a little for the header.
    EXPECT_TRUE(std::regex_search(result.out, std::regex{"Container\n(  .*\n)*  Bit Rate:     230[0-9] Kbps\n"}))
        << result.out;
    // The search starts at the Audio heading, so the container's rate cannot satisfy it. If the
    // heading is missing, the start is npos and the check fails as well.
    EXPECT_NE(result.out.find("  Bit Rate:     2304 Kbps\n", result.out.find("Audio\n")), std::string::npos)
        << result.out;
}

TEST(MediaInformationCliTest, RotatedClipWithSubtitles)
{
    TempHome home;
    const std::string clip = test::makeClip(home.dir("src") + "/clip.mkv",
                                            {.width = 640, .height = 360, .videoCodec = "libx264", .subtitles = true});
    const std::string rotated = home.dir("src") + "/rotated.mp4";
    // The picture is copied, so its stored size stays 640 x 360 and the turn exists as metadata
    // alone. The subtitle stream is not mapped into this file.
    ASSERT_TRUE(ShellRunner::run("ffmpeg -v error -y -i '" + clip +
                                 "' -map 0:v -map 0:a -c copy -metadata:s:v:0 rotate=90 '" + rotated + "'")
                    .succeeded());
    const auto turned = test::runCli({"--info", rotated});
    ASSERT_EQ(turned.status, 0) << turned.err;
    EXPECT_NE(turned.out.find("  Resolution:   640 x 360 pixels\n"), std::string::npos) << turned.out;
    // The angle is left open: a quarter turn either way swaps the sides to the 360 x 640 expected
    // below.
    EXPECT_NE(turned.out.find("  Rotation:     rotated "), std::string::npos) << turned.out;
    EXPECT_NE(turned.out.find("  Displayed:    360 x 640 pixels\n"), std::string::npos) << turned.out;

    // The untouched clip still has its subtitles and no rotation, so it serves as the opposite
    // case.
    const auto subtitled = test::runCli({"--info", clip});
    ASSERT_EQ(subtitled.status, 0) << subtitled.err;
    // A stream without a language is named by its format alone.
    EXPECT_NE(subtitled.out.find("Subtitles\n  Streams:      UTF-8\n"), std::string::npos) << subtitled.out;
    // An upright picture has no Rotation line, not an empty one.
    EXPECT_EQ(subtitled.out.find("Rotation:"), std::string::npos) << subtitled.out;
}

// The temporary home is new and nothing creates this file, so the run must end with status 1 and a
// message on the error stream.
TEST(MediaInformationCliTest, UnreadableFileSaysSo)
{
    TempHome home;
    const auto result = test::runCli({"--info", home.path() + "/missing.mov"});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("No media information could be read from"), std::string::npos) << result.err;
}

} // namespace
} // namespace ondrel
