/*
 * Checks how an engine's identity is read from its printed answers and when a stored identity is
 * used again. The first two tests hand fixed text to parseVersionLine and identityFromOutputs and
 * start no program. The others look up an engine file, either directly through
 * EngineIdentityCache::of or by way of a dry run, and each sets up its TempHome before the first
 * lookup because stored answers go below the home folder. Two of the scripted engines also write
 * to a file whenever they run, so asking again shows as growth of that file.
 */
#include "external/engine_identity.h"

#include "support/test_engines.h"
#include "support/test_support.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace ondrel {
namespace {

// The name becomes part of the test's name, so it has to be unique and made of letters, digits and
// underscores only.
struct VersionCase {
    std::string name;
    std::string line;
    std::string text;
    // An empty optional means the text gives no such number, which is not the same as 0:
    // "6.1-3ubuntu5" has no patch, and the 3 after the dash must not be taken for one.
    std::optional<int> major, minor, patch;
    bool gitBuild;
};

class VersionLineTest : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionLineTest, ReadsReleaseNumbersAndGitBuilds)
{
    const auto& c = GetParam();
    // The expected text is the whole word after "version", packaging suffix included, while the
    // numbers come from its start: "5.1.9-0+deb12u1" gives 5, 1 and 9.
    const EngineVersion version = parseVersionLine(c.line);
    EXPECT_EQ(version.text, c.text);
    EXPECT_EQ(version.major, c.major);
    EXPECT_EQ(version.minor, c.minor);
    EXPECT_EQ(version.patch, c.patch);
    EXPECT_EQ(version.gitBuild, c.gitBuild);
}

// The two kinds of git build differ in their numbers. "n7.1.1-3-g7e33f7d2f3" still gives 7, 1, 1
// after its leading n, but "N-47683-..." and "git-2024-01-02-..." give none, so neither a build
// count nor a year may end up as the major version. A line without the word "version" gives empty
// text and no git build.
INSTANTIATE_TEST_SUITE_P(
    FirstLines, VersionLineTest,
    ::testing::Values(
        VersionCase{"Release", "ffmpeg version 7.1.5 Copyright (c) 2000-2026 the FFmpeg developers", "7.1.5", 7, 1, 5,
                    false},
        VersionCase{"DebianPackage", "ffmpeg version 5.1.9-0+deb12u1 Copyright (c) 2000-2026 the FFmpeg developers",
                    "5.1.9-0+deb12u1", 5, 1, 9, false},
        VersionCase{"UbuntuTwoNumbers", "ffmpeg version 6.1-3ubuntu5 Copyright (c) 2000-2023", "6.1-3ubuntu5", 6, 1,
                    std::nullopt, false},
        VersionCase{"MainLineStatic",
                    "ffmpeg version N-47683-g0e8eb07980-static https://johnvansickle.com/ffmpeg/  Copyright (c) "
                    "2000-2018 the FFmpeg developers",
                    "N-47683-g0e8eb07980-static", std::nullopt, std::nullopt, std::nullopt, true},
        VersionCase{"ReleaseBranchGit", "ffmpeg version n7.1.1-3-g7e33f7d2f3 Copyright (c) 2000-2025",
                    "n7.1.1-3-g7e33f7d2f3", 7, 1, 1, true},
        VersionCase{"DatedSnapshot", "ffmpeg version git-2024-01-02-4f4ff9c Copyright (c) 2000-2024",
                    "git-2024-01-02-4f4ff9c", std::nullopt, std::nullopt, std::nullopt, true},
        VersionCase{"NoVersionWord", "ffmpeg: command not found", "", std::nullopt, std::nullopt, std::nullopt, false}),
    [](const auto& info) { return info.param.name; });

TEST(EngineOutputsTest, ReadLibavcodecEncodersAndOptions)
{
    // Library versions are padded with spaces, as in "59. 37.100", so the major number is what
    // stands before the first dot. The libavutil line with its 57 comes first, and the result must
    // still be libavcodec's 59.
    const std::string version = "ffmpeg version 5.1.9-0+deb12u1 Copyright (c) 2000-2026 the FFmpeg developers\n"
                                "  libavutil      57. 28.100 / 57. 28.100\n"
                                "  libavcodec     59. 37.100 / 59. 37.100\n";
    // The legend rows have the same shape as encoder rows, flags and then a word, yet the expected
    // set holds just the two real names.
    const std::string encoders = "Encoders:\n V..... = Video\n A..... = Audio\n ------\n"
                                 " V....D libx264              libx264 H.264 / AVC (codec h264)\n"
                                 " A....D wmav2                Windows Media Audio 2\n";
    const std::string help = "-vn                 disable video\n-volume x  not the option\n"
                             "-vol volume         change audio volume (256=normal)\n";
    const auto identity = identityFromOutputs(version, encoders, help);
    // The checks below dereference the optional, so the test has to stop here when it is empty.
    ASSERT_TRUE(identity);
    EXPECT_EQ(identity->libavcodecMajor, 59);
    EXPECT_EQ(identity->encoders, (std::set<std::string, std::less<>>{"libx264", "wmav2"}));
    EXPECT_TRUE(identity->hasVolumeOption);
    // The help text above has no line for this option, so its flag stays false while the volume
    // flag is true.
    EXPECT_FALSE(identity->hasAudioSyncOption);
    EXPECT_EQ(identity->summary(), "5.1.9-0+deb12u1 (libavcodec 59)");
    // A shell's error message holds no version line, and without one there is no identity at all,
    // not one with empty fields.
    EXPECT_FALSE(identityFromOutputs("sh: 1: ffmpeg: not found\n", "", ""));
}

class InstalledEngineTest : public ::testing::TestWithParam<test::TestEngine> {};

TEST_P(InstalledEngineTest, SaysWhatItHasAndWhichOldOptionsItKnows)
{
    const auto& engine = GetParam();
    // An engine missing from this machine is reported as skipped, not failed, so the suite can run
    // with any subset of the listed engines.
    if (!engine.present()) GTEST_SKIP() << "engine " << engine.path << " is not installed";
    test::TempHome home{false}; // keeps the stored answers out of the user's cache
    const auto identity = EngineIdentityCache::of(engine.path);
    ASSERT_TRUE(identity);
    EXPECT_EQ(identity->libavcodecMajor, engine.libavcodecMajor);
    // One expectation serves both options: a listed engine either knows the two old audio options
    // or knows neither. An engine with only one of them would need a second field in TestEngine.
    EXPECT_EQ(identity->hasVolumeOption, engine.hasOldAudioOptions);
    EXPECT_EQ(identity->hasAudioSyncOption, engine.hasOldAudioOptions);
    // EXPECT lets the loop go on after a miss, so one run names all the encoders an engine lacks.
    for (const char* encoder : {"libx264", "libx265", "libtheora", "libvpx-vp9", "libvpx", "libmp3lame", "libvorbis",
                                "wmav1", "wmav2", "mpeg4", "ac3", "aac"})
        EXPECT_TRUE(identity->hasEncoder(encoder)) << encoder;
}

// The list is read when the tests are registered, before anything asks whether an engine is
// present, so absent engines still appear by name.
INSTANTIATE_TEST_SUITE_P(Engines, InstalledEngineTest, ::testing::ValuesIn(test::testEngines()),
                         [](const auto& info) { return info.param.name; });

TEST(EngineIdentityCacheTest, ReadsTheEngineAgainOnlyWhenItsFileChanges)
{
    test::TempHome home{false};
    const std::string engine = home.dir("bin") + "/ffmpeg";
    const std::string counter = home.path() + "/asked";
    // The script adds "x" and a newline to the counter each time it is started, then prints the
    // version line whatever it was asked. The written file needs its execute permission set before
    // it can be run.
    auto writeEngine = [&](const std::string& release) {
        test::writeText(engine, "#!/bin/sh\necho x >> '" + counter +
                                    "'\n"
                                    "echo 'ffmpeg version " +
                                    release + " Copyright'\n");
        std::filesystem::permissions(engine, std::filesystem::perms::owner_all);
    };
    writeEngine("6.0");
    EXPECT_EQ(EngineIdentityCache::of(engine)->version.text, "6.0");
    EXPECT_EQ(EngineIdentityCache::of(engine)->version.text, "6.0");
    // Taken after both lookups of 6.0, so any growth past this size comes from runs of the
    // replaced engine.
    const auto askedOnce = test::readText(counter).size();

    writeEngine("7.1.25"); // another size, so the change shows even within one second
    EXPECT_EQ(EngineIdentityCache::of(engine)->version.text, "7.1.25");
    EXPECT_GT(test::readText(counter).size(), askedOnce);
    EXPECT_FALSE(EngineIdentityCache::of(home.path() + "/missing"));
}

// An engine whose list of encoders or options did not come (a question cut
// short by an interrupt or the time limit) is asked again by the next
// process, rather than kept on disk as an engine without them.
TEST(EngineIdentityCacheTest, AnAnswerCutShortIsNotKept)
{
    test::TempHome home{false};
    const std::string engine = home.dir("bin") + "/ffmpeg";
    test::writeText(engine,
                    "#!/bin/sh\ncase \"$1\" in -version) echo 'ffmpeg version 6.0 Copyright' ;; *) exit 1 ;; esac\n");
    std::filesystem::permissions(engine, std::filesystem::perms::owner_all);
    // This process still gets an identity with the version that was answered; only the storing is
    // refused.
    const auto identity = EngineIdentityCache::of(engine);
    ASSERT_TRUE(identity);
    EXPECT_EQ(identity->version.text, "6.0");
    EXPECT_TRUE(identity->encoders.empty());
    const std::string stored = home.path() + "/.cache/Ondrel/engines";
    // The folder may be absent or present without files. The order matters, since is_empty throws
    // for a path that does not exist.
    EXPECT_TRUE(!std::filesystem::exists(stored) || std::filesystem::is_empty(stored));
}

// A new process finds the engine's answers on disk; an engine file that is
// replaced, or a stored answer that is damaged, has the engine asked again.
TEST(EngineIdentityCacheTest, KeptOnDiskForTheNextProcess)
{
    test::TempHome home{false};
    const std::string engine = home.path() + "/.local/share/Ondrel/ffmpeg";
    const std::string asked = home.path() + "/asked";
    // The script notes its first argument, then hands everything to the system engine, so the
    // answers are real and only the counting is added. The comment text changes the file and also
    // its size, as "first" and "an update" differ in length.
    auto writeEngine = [&](const std::string& comment) {
        std::filesystem::create_directories(home.path() + "/.local/share/Ondrel");
        test::writeText(engine,
                        "#!/bin/sh\n# " + comment + "\necho \"$1\" >> '" + asked + "'\nexec /usr/bin/ffmpeg \"$@\"\n");
        std::filesystem::permissions(engine, std::filesystem::perms::owner_all);
    };
    const std::string clip = test::makeClip(home.dir("src") + "/clip.mov", {.seconds = 0.2});
    // Returns the lines written since the test began, not those of one run. If the first run asks
    // 3 questions, the expected totals are 3, 3, 6, 9 and 9.
    auto questions = [&] {
        // Normal volume is 256, so "+ 25%" must come out as 256 * 1.25 = 320.
        const auto result =
            test::dryRun(home, {"--format", "MPEG-4", "--quality", "Normal", "--volume", "+ 25%"}, clip);
        EXPECT_EQ(result.status, 0) << result.err;
        // The system engine still knows "-vol", as the stored answer must say.
        EXPECT_NE(result.out.find("-vol 320 "), std::string::npos) << result.out;
        const std::string text = test::readText(asked);
        return std::count(text.begin(), text.end(), '\n');
    };

    writeEngine("first");
    const auto first = questions();
    EXPECT_GT(first, 0);
    EXPECT_EQ(questions(), first);

    writeEngine("an update");
    EXPECT_EQ(questions(), 2 * first);

    for (const auto& entry : std::filesystem::directory_iterator(home.path() + "/.cache/Ondrel/engines"))
        test::writeText(entry.path().string(), "Ondrel engine identity 1\nfile 1 2 3 4 5\nversion \x01\n");
    // The first run after the damage asks everything again; the second adds nothing, which shows
    // that the damaged answer was replaced by a usable one.
    EXPECT_EQ(questions(), 3 * first);
    EXPECT_EQ(questions(), 3 * first);
}

} // namespace
} // namespace ondrel
