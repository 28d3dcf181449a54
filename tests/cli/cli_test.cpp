/*
 * Runs ondrel-cli as a separate process in a temporary home and judges it from outside, by its
 * exit status, its output and the files it leaves. Status 0 means the work was done, 1 that a file
 * could not be converted, 2 that the arguments or settings were refused, and 3 that no engine is
 * installed. Tests that get as far as converting first make short clips, then compare the names in
 * the output folder. Settings documents are written line by line by a helper, so they must keep
 * the layout the program reads.
 */
#include "support/test_support.h"

#include <csignal>
#include <gtest/gtest.h>

namespace ondrel {
namespace {

using test::TempHome;

// message is a fragment looked for in the error output, not the whole text, so the wording around
// it may change without touching the table.
struct UsageCase {
    std::string name;
    std::vector<std::string> args;
    std::string message;
};

class CliUsageTest : public ::testing::TestWithParam<UsageCase> {};

TEST_P(CliUsageTest, RefusesWithStatusTwo)
{
    TempHome home;
    const auto result = test::runCli(GetParam().args);
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find(GetParam().message), std::string::npos) << result.err;
}

// x.mov is not made by these tests, so the refusal has to come from the arguments. The UnsafeTitle
// case gives a value with shell text in it, which must be refused because it is no title of that
// field. The name of a case becomes the test's suffix.
INSTANTIATE_TEST_SUITE_P(
    Usage, CliUsageTest,
    ::testing::Values(UsageCase{"UnknownFormat", {"--format", "iPod", "x.mov"}, "is not a Format"},
                      UsageCase{"UnknownQuality", {"--quality", "Best", "x.mov"}, "Best"},
                      UsageCase{"UnsafeTitle", {"--audio-bit-rate", "128k; rm -rf ~", "x.mov"},
                                "is not a title of Audio Bit Rate"},
                      UsageCase{"UnknownOption", {"--frobnicate", "x.mov"}, "frobnicate"},
                      UsageCase{"NoFiles", {"--format", "iPad"}, "No files"},
                      UsageCase{"BothDestinations", {"--output", "/tmp", "--same-folder", "x.mov"}, "either"},
                      UsageCase{"QualityWithoutFormat", {"--quality", "Normal", "x.mov"}, "Something is missing..."},
                      UsageCase{"FormatWithoutQuality", {"--format", "MP3", "x.mov"}, "Something is missing..."}),
    [](const auto& info) { return info.param.name; });

TEST(CliTest, HelpNamesTheFieldsAsTheWindowLabelsThem)
{
    TempHome home;
    const auto result = test::runCli({"--help"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("Turn 2-Pass Encoding on"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("The Video Bit Rate field"), std::string::npos) << result.out;
    // These are the names used in storage. Finding one in the help means a field was listed by its
    // stored name instead of its label.
    for (const char* storedName : {"twoPass", "videoBitRate", "copySubtitles"})
        EXPECT_EQ(result.out.find(storedName), std::string::npos) << storedName;
}

TEST(CliTest, WithoutAnEngineExplainsHowToInstallOne)
{
    TempHome home{false};
    const auto result = test::runCli({"--format", "iPad", "--quality", "Normal", "x.mov"});
    EXPECT_EQ(result.status, 3);
    EXPECT_NE(result.err.find("Installation almost complete..."), std::string::npos);
    // The suggested path is the one where this test expects the system's own ffmpeg, so the
    // machine running it needs one there.
    EXPECT_NE(result.err.find("--install-engine /usr/bin/ffmpeg"), std::string::npos);
    // The installer names the same site as the window's links, set once for the build.
    EXPECT_NE(result.err.find("Installation instructions: " ONDREL_WEBSITE "/ondrelinstall"), std::string::npos)
        << result.err;
}

TEST(CliTest, MissingFormatIsSomethingMissing)
{
    TempHome home;
    // The source really exists here, unlike x.mov in the usage table, so the missing Format is
    // what is left to complain about.
    const std::string clip = test::makeClip(home.dir("src") + "/a.mov", {.seconds = 0.2});
    const auto result = test::runCli({"--quality", "Normal", clip});
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("Something is missing..."), std::string::npos) << result.err;
}

// A settings document of the 29 lines with this Quality and Format, every other option off.
std::string settingsDocument(const TempHome& home, const std::string& quality, const std::string& format)
{
    // The lines add up to 29: 2 for Quality and Format, 6 pop-ups, 2 zeros, 12 empty fields and 7
    // at the end. The order matters, as a line carries no name of its own.
    std::string text = quality + "\n" + format + "\n";
    for (int popUp = 0; popUp < 6; ++popUp)
        text += "Auto\n";
    text += "0\n0\n";
    for (int field = 0; field < 12; ++field)
        text += "\n";
    text += "0\n\n0\n0\n0\n0\n0\n";
    // The Format gives the file its name, so documents with different Formats do not overwrite one
    // another in the same home.
    const std::string path = home.dir("docs") + "/" + format + ".ondr";
    test::writeText(path, text);
    return path;
}

TEST(CliTest, DocumentWithoutFormatAndQualityIsSomethingMissing)
{
    TempHome home;
    const std::string clip = test::makeClip(home.dir("src") + "/a.mov", {.seconds = 0.2});
    // The words Quality and Format in the first two lines count as nothing chosen, so the document
    // is read but the run is refused before any output is made.
    const auto result = test::runCli({"--settings", settingsDocument(home, "Quality", "Format"), clip});
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("Something is missing..."), std::string::npos) << result.err;
    EXPECT_TRUE(test::filesIn(home.videos()).empty());
}

// Earlier versions stored a third Quality, "Advanced"; such a document keeps its Format at Normal.
TEST(CliTest, DocumentWithTheAdvancedQualityReadsAsNormal)
{
    TempHome home;
    const std::string saved = home.dir("docs") + "/saved.ondr";
    // No source is given: with --save-settings the run just reads the document and writes it out
    // again, so the saved text shows how the old Quality was understood.
    const auto result =
        test::runCli({"--settings", settingsDocument(home, "Advanced", "MP3"), "--save-settings", saved});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(test::readText(saved).starts_with("Normal\nMP3\n")) << test::readText(saved);
}

// Two sources of one name: the dry run names the outputs the real run makes.
TEST(CliTest, DryRunNamesTheOutputsTheRunTakes)
{
    TempHome home;
    const std::string first = test::makeClip(home.dir("a") + "/tone.wav", {.seconds = 0.2, .video = false});
    const std::string second = test::makeClip(home.dir("b") + "/tone.avi", {.seconds = 0.2});
    const std::vector<std::string> args{"--format", "MP3", "--quality", "Normal", "--output", home.videos()};
    // The arguments are taken by value, so both runs start from the same list and differ in
    // --dry-run alone. The sources keep their order, which decides which one gets the plain name.
    auto withSources = [&](std::vector<std::string> a, bool dry) {
        if (dry) a.push_back("--dry-run");
        a.push_back(first);
        a.push_back(second);
        return a;
    };
    const auto dry = test::runCli(withSources(args, true));
    ASSERT_EQ(dry.status, 0) << dry.err;
    EXPECT_NE(dry.out.find(home.videos() + "/.tone.part.mp3'"), std::string::npos) << dry.out;
    // Both sources would become tone.mp3, so the second takes -OD01. The dry run has to count the
    // first name as taken although no file was written. The closing quote pins the end of the name
    // in the printed command.
    EXPECT_NE(dry.out.find(home.videos() + "/.tone-OD01.part.mp3'"), std::string::npos) << dry.out;
    EXPECT_TRUE(test::filesIn(home.videos()).empty());

    const auto real = test::runCli(withSources(args, false));
    ASSERT_EQ(real.status, 0) << real.err;
    // The list is in byte order, where the dash of tone-OD01.mp3 comes before the dot of tone.mp3.
    EXPECT_EQ(test::filesIn(home.videos()), (std::vector<std::string>{"tone-OD01.mp3", "tone.mp3"}));
}

// A program that never answers its question: Ctrl-C ends the wait and nothing is installed.
TEST(CliTest, InterruptedEngineInstallationInstallsNothing)
{
    TempHome home{false};
    const std::string asked = home.path() + "/asked";
    const std::string program = home.dir("bin") + "/ffmpeg";
    // The file asked shows that the program was started. exec puts sleep in the shell's place, so
    // no shell is left waiting for it, and 120 seconds is well beyond the wait below.
    test::writeProgram(program, "touch '" + asked + "'\nexec sleep 120\n");
    test::CliProcess install{{"--install-engine", program}, home.dir("logs")};
    // Signalling before the program was started would test an interruption at some other point, so
    // the test first waits for its mark.
    ASSERT_TRUE(test::waitFor([&] { return test::exists(asked); }, 20));
    install.signal(SIGINT);
    const auto result = install.finish();
    EXPECT_EQ(result.status, 3) << result.err;
    EXPECT_NE(result.err.find("interrupted; no Conversion Engine was installed"), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("Installation Complete!"), std::string::npos) << result.err;
    // The program offered for installation must stay where it was, while nothing may appear at the
    // place of the installed engine.
    EXPECT_TRUE(test::exists(program));
    EXPECT_FALSE(test::exists(home.path() + "/.local/share/Ondrel/ffmpeg"));
}

TEST(CliTest, DoubleDashLetsAFileStartWithADash)
{
    TempHome home;
    const std::string folder = home.dir("src");
    test::makeClip(folder + "/-x.avi", {.seconds = 0.2});
    const auto result = test::runCli(
        {"--format", "MPEG-4", "--quality", "Normal", "--output", home.videos(), "--", folder + "/-x.avi"});
    EXPECT_EQ(result.status, 0) << result.err;
    // The dash stays in the output's name, and just the extension changes to that of the Format.
    EXPECT_TRUE(test::exists(home.videos() + "/-x.mp4"));
}

TEST(CliTest, AFolderNamedWithATrailingSlashIsRefusedByItsName)
{
    TempHome home;
    const std::string folder = home.dir("clips");
    // After the last slash there is no name left, so the message must take clips from before it.
    // The status is 1 and not 2, because the arguments themselves are well formed.
    const auto result =
        test::runCli({"--format", "MP3", "--quality", "Normal", "--output", home.videos(), folder + "/"});
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_NE(result.err.find("clips is a folder, not a file"), std::string::npos) << result.err;
}

} // namespace
} // namespace ondrel
