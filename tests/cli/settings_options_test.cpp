// ondrel-cli with settings documents and with options a Format does not offer.
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

using test::TempHome;

// Drives the command line through test::runCli and checks the exit status, the messages and what
// lands in the output folder. The parameterized cases pair a Format with an option or value that
// is refused, and expect status 2 and no output. The other tests mostly work with settings
// documents, which --save-settings writes and --settings reads back, one field a line. A document
// that is too short or names an unknown Format stops the run, while other unusable fields are
// reported and the conversion goes on.
struct RefusedCase {
    std::string name;
    std::vector<std::string> args;
    std::string message;
};

class RefusedOptionTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedOptionTest, NamesTheOptionAndTheFormat)
{
    TempHome home;
    const std::string clip = test::makeClip(home.dir("src") + "/clip.mov", {.seconds = 0.3});
    auto args = GetParam().args;
    // The shared arguments are valid and go after those of the case, so the refusal can only come
    // from the case's own option. The clip is a real source, which gives the empty output folder
    // below its meaning.
    args.insert(args.end(), {"--quality", "Normal", "--output", home.videos(), clip});
    const auto result = test::runCli(args);
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find(GetParam().message), std::string::npos) << result.err;
    EXPECT_TRUE(test::filesIn(home.videos()).empty());
}

// The message quotes the value when the value is at fault and names the option alone for a switch
// such as --two-pass. -700 and -1 start with a dash yet must be read as values, not as options.
// 2147483647 still fits a signed 32-bit integer, so the 16384 limit has to refuse it. The first
// field becomes the test's name, so it must be unique and hold no spaces or dashes.
INSTANTIATE_TEST_SUITE_P(
    Options, RefusedOptionTest,
    ::testing::Values(RefusedCase{"VideoOptionForAudioFormat",
                                  {"--format", "MP3", "--two-pass"},
                                  "--two-pass is not available for the Format \"MP3\"."},
                      RefusedCase{"CodecTheDeviceLacks",
                                  {"--format", "iPad", "--audio-codec", "AC3"},
                                  "--audio-codec \"AC3\" is not available for the Format \"iPad\"."},
                      RefusedCase{"SampleRateFlashLacks",
                                  {"--format", "Flash", "--audio-sample-rate", "48000 Hz"},
                                  "--audio-sample-rate \"48000 Hz\" is not available for the Format \"Flash\"."},
                      RefusedCase{"CreateDvdOutsideDvd",
                                  {"--format", "MPEG-2", "--create-dvd"},
                                  "--create-dvd is not available for the Format \"MPEG-2\"."},
                      // A number a field cannot take is refused as the window refuses it, never
                      // rewritten into another one.
                      RefusedCase{"NegativeFileSize",
                                  {"--format", "MPEG-4", "--file-size", "-700"},
                                  "--file-size \"-700\": File Size cannot be below zero."},
                      RefusedCase{"HugeWidth",
                                  {"--format", "MPEG-4", "--size-width", "2147483647"},
                                  "--size-width \"2147483647\": Width takes at most 16384 pixels."},
                      RefusedCase{"HugeCrop",
                                  {"--format", "MPEG-4", "--crop-left", "99999"},
                                  "--crop-left \"99999\": Crop Left takes at most 16384 pixels."},
                      RefusedCase{"LettersAfterTheBitRate",
                                  {"--format", "MPEG-4", "--video-bit-rate", "1500abc"},
                                  "--video-bit-rate \"1500abc\": Video Bit Rate takes a whole number of Kbps, such "
                                  "as 2000 Kbps."},
                      RefusedCase{"NegativeTrim",
                                  {"--format", "MPEG-4", "--trim-start-sec", "-1"},
                                  "--trim-start-sec \"-1\": Trim Start Seconds cannot be below zero."}),
    [](const auto& info) { return info.param.name; });

TEST(SettingsOptionsTest, CodecChoiceOpensItsChannelsAsInTheWindow)
{
    TempHome home;
    const std::string clip = test::makeClip(home.dir("src") + "/clip.mov", {.seconds = 0.3});
    // --channels stands before --audio-codec, so the six channels have to be judged against a
    // codec named later on the line.
    const auto result = test::runCli({"--format", "AVI", "--quality", "Normal", "--channels", "6 (5.1 Surround)",
                                      "--audio-codec", "AC3", "--dry-run", clip});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("-ac 6 "), std::string::npos) << result.out;
}

TEST(SettingsOptionsTest, SaveSettingsAloneWritesTheDocumentAndConvertsNothing)
{
    TempHome home{false};
    const std::string path = home.dir("docs") + "/dvd.ondr";
    const auto saved = test::runCli({"--format", "DVD-NTSC", "--quality", "High", "--create-dvd", "--video-bit-rate",
                                     "35000", "--save-settings", path});
    ASSERT_EQ(saved.status, 0) << saved.err;
    const std::string text = test::readText(path);
    // Quality comes before Format in the document, though the options were given the other way
    // round: 4 + 1 + 8 + 1 = 14 characters with both line breaks.
    EXPECT_EQ(text.substr(0, 14), "High\nDVD-NTSC\n");
    // The bare 35000 is written with its unit, and the line breaks on both sides make the match a
    // whole line.
    EXPECT_NE(text.find("\n35000 Kbps\n"), std::string::npos) << text;

    // Loading and saving again gives the same bytes.
    const std::string again = home.dir("docs") + "/again.ondr";
    // With no --format or --quality here, the settings come from the document, so a field lost or
    // altered in loading shows up as a difference below.
    const auto resaved = test::runCli({"--settings", path, "--save-settings", again});
    ASSERT_EQ(resaved.status, 0) << resaved.err;
    EXPECT_EQ(test::readText(again), text);
}

TEST(SettingsOptionsTest, ShortDocumentIsRefusedWithNothingConverted)
{
    TempHome home;
    const std::string clip = test::makeClip(home.dir("src") + "/clip.mov", {.seconds = 0.3});
    const std::string doc = home.dir("docs") + "/short.ondr";
    // Quality and Format are both usable, so the refusal has to come from the 26 lines that are
    // not there.
    test::writeText(doc, "Normal\niPad\nAuto\n");
    const auto result = test::runCli({"--settings", doc, "--output", home.videos(), clip});
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("3 of its 29 lines"), std::string::npos) << result.err;
    EXPECT_TRUE(test::filesIn(home.videos()).empty());
}

// A document from someone else, written to run commands: loading it and
// converting with it runs none of them, and the commands hold none of it.
TEST(SettingsOptionsTest, HostileDocumentRunsNothing)
{
    TempHome home;
    const std::string clip = test::makeClip(home.dir("src") + "/clip.mov", {.seconds = 0.5});
    const std::string marker = home.path() + "/owned";
    const std::string touch = "touch " + marker;
    std::vector<std::string> lines{"Normal",
                                   "MPEG-4",
                                   "H.264 $(" + touch + ")",
                                   "25 fps; " + touch,
                                   "2 (Stereo)`" + touch + "`",
                                   "128 Kbps' ; " + touch + " ; '",
                                   "44100 Hz\" ; " + touch + " ; \"",
                                   "AAC\n$(" + touch + ")", // a line break shifts every later line
                                   "1",
                                   "0",
                                   "$(" + touch + ")",
                                   "`" + touch + "`",
                                   "'; " + touch + "; '",
                                   "",
                                   "",
                                   "",
                                   "",
                                   "",
                                   "",
                                   "",
                                   "",
                                   "",
                                   "0",
                                   "+ 25%; " + touch,
                                   "0",
                                   "0",
                                   "0",
                                   "0",
                                   "0"};
    std::string text;
    for (const auto& line : lines)
        text += line + "\n";
    const std::string doc = home.dir("docs") + "/shared.ondr";
    test::writeText(doc, text);

    // The dry run puts the commands on stdout, so their text can be searched before the real
    // conversion.
    const auto dry = test::runCli({"--settings", doc, "--output", home.videos(), "--dry-run", clip});
    ASSERT_EQ(dry.status, 0) << dry.err;
    for (const auto* field : {"Video Codec", "Frame Rate", "Channels", "Audio Bit Rate", "Sample Rate", "Volume"})
        EXPECT_NE(dry.err.find(field), std::string::npos) << field << "\n" << dry.err;
    ASSERT_FALSE(dry.out.empty());
    // The search covers the whole commands, paths included, so the source and output paths must
    // not contain these strings themselves.
    for (const auto* bad : {"touch", "owned", "`", "$(", ";"})
        EXPECT_EQ(dry.out.find(bad), std::string::npos) << bad;

    const auto real = test::runCli({"--settings", doc, "--output", home.videos(), clip});
    EXPECT_EQ(real.status, 0) << real.err;
    // A clip.mp4 left behind by the dry run would have pushed this output to a numbered name such
    // as clip-OD01.mp4.
    EXPECT_EQ(test::filesIn(home.videos()), std::vector<std::string>{"clip.mp4"});
    EXPECT_FALSE(test::exists(marker));
}

TEST(SettingsOptionsTest, DocumentWithAnUnknownFormatConvertsNothing)
{
    TempHome home;
    const std::string clip = test::makeClip(home.dir("src") + "/clip.mov", {.seconds = 0.3});
    std::string text = "Normal\niPad; touch " + home.path() + "/owned\n";
    // The 2 lines above and these 27 make the full 29, so the refusal is for the Format and not
    // for missing lines.
    for (int i = 0; i < 27; ++i)
        text += "0\n";
    const std::string doc = home.dir("docs") + "/odd.ondr";
    test::writeText(doc, text);
    const auto result = test::runCli({"--settings", doc, "--output", home.videos(), clip});
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("The Format is not one that Ondrel offers"), std::string::npos) << result.err;
    EXPECT_FALSE(test::exists(home.path() + "/owned"));
    EXPECT_TRUE(test::filesIn(home.videos()).empty());
}

} // namespace
} // namespace ondrel
