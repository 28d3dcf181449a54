// Every Format at both Qualities, with a volume step and audio sync, on each
// of the engines from 2018 to today: the conversion succeeds and the sound
// comes out 25 % louder (1.9 dB) whichever way the engine is told so.
#include "families/format_family.h"
#include "settings/format_table.h"
#include "support/test_engines.h"
#include "support/test_support.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <tuple>

namespace ondrel {
namespace {

// The old -vol option counts 256 as unchanged sound, so 25 % more is 320, a factor of 1.25.
constexpr double kLouderBy = 1.94; // 20 log10(320 / 256)
// Accepts 1.44 to 2.44 dB, so a volume step that was ignored (0 dB) or applied twice (3.88 dB)
// fails.
constexpr double kTolerance = 0.5;

// The result becomes part of test names, where GoogleTest takes only letters, digits and
// underscores.
std::string familyName(FamilyKind kind)
{
    // There is no default label, so a compiler can warn when a new kind is not handled here.
    switch (kind) {
    case FamilyKind::Device:
        return "device";
    case FamilyKind::Mpeg:
        return "mpeg";
    case FamilyKind::Audio:
        return "audio";
    case FamilyKind::Avi:
        return "avi";
    }
    return "unknown";
}

using MatrixParam = std::tuple<test::TestEngine, FamilyKind>;

class EngineMatrixTest : public ::testing::TestWithParam<MatrixParam> {};

TEST_P(EngineMatrixTest, EveryFormatConvertsLouderWithAudioSync)
{
    const auto& [engine, kind] = GetParam();
    if (!engine.present()) GTEST_SKIP() << "engine " << engine.path << " is not installed";
    if (!makeFamily(kind)) GTEST_SKIP() << "the " << familyName(kind) << " family is not built yet";

    test::TempHome home{true, engine.path};
    const std::string clip = test::makeStereoClip(home.dir("src") + "/clip.mov");
    // The source is measured too, because only the difference counts: how loud the clip itself is
    // drops out.
    const auto sourceVolume = test::meanVolume(clip);
    ASSERT_TRUE(sourceVolume);
    const std::string out = home.dir("out");

    for (const auto& format : allFormats()) {
        if (format.family != kind) continue;
        for (const char* quality : {"Normal", "High"}) {
            // One test runs through many conversions, so a failure needs this to say which Format
            // and Quality it was.
            SCOPED_TRACE(std::string{format.name} + " " + quality + " on " + engine.name);
            const auto result = test::runCli({"--format", std::string{format.name}, "--quality", quality, "--volume",
                                              "+ 25%", "--fix-audio-sync", "--output", out, clip});
            EXPECT_EQ(result.status, 0) << result.err;
            const auto outputs = test::filesIn(out);
            ASSERT_EQ(outputs.size(), 1u) << result.err;
            const std::string output = out + "/" + outputs.front();
            const auto outputVolume = test::meanVolume(output);
            ASSERT_TRUE(outputVolume) << output;
            EXPECT_NEAR(*outputVolume - *sourceVolume, kLouderBy, kTolerance);
            // The folder must be empty again before the next conversion, or the check for exactly
            // one output would find two.
            std::filesystem::remove_all(output);
        }
    }
}

// Each engine is paired with each family: three engines and the four families would make twelve
// tests.
INSTANTIATE_TEST_SUITE_P(
    Engines, EngineMatrixTest,
    ::testing::Combine(::testing::ValuesIn(test::testEngines()),
                       ::testing::Values(FamilyKind::Device, FamilyKind::Mpeg, FamilyKind::Audio, FamilyKind::Avi)),
    [](const auto& info) { return std::get<0>(info.param).name + "_" + familyName(std::get<1>(info.param)); });

// The engine-dependent rewrite is the only difference between the commands
// for an engine that still knows "-vol" and "-async" and one that does not.
class EngineRewriteCommandsTest : public ::testing::TestWithParam<FamilyKind> {};

// Collects the dry-run commands of the old engine, swaps the engine in the same home, and collects
// them again. The new filter text is then turned back into the old options, after which both
// commands must be equal to the last character.
TEST_P(EngineRewriteCommandsTest, DifferOnlyInTheAudioFilterChain)
{
    const FamilyKind kind = GetParam();
    if (!makeFamily(kind)) GTEST_SKIP() << "the " << familyName(kind) << " family is not built yet";
    const auto& engines = test::testEngines();
    // The first engine of each sort that is installed is taken; which one does not matter, as only
    // the audio options tell them apart here.
    const auto oldEngine =
        std::find_if(engines.begin(), engines.end(), [](const auto& e) { return e.hasOldAudioOptions && e.present(); });
    const auto newEngine = std::find_if(engines.begin(), engines.end(),
                                        [](const auto& e) { return !e.hasOldAudioOptions && e.present(); });
    if (oldEngine == engines.end() || newEngine == engines.end()) GTEST_SKIP() << "needs an old and a new engine";

    test::TempHome oldHome{true, oldEngine->path};
    const std::string clip = test::makeClip(oldHome.dir("src") + "/clip.mov");
    // Two passes where the Format offers them, so that both pass commands are compared.
    auto dryRun = [&](const std::string& format, const char* quality) {
        std::vector<std::string> args{
            "--format",  format,     "--quality",        quality, "--volume", "+ 25%", "--fix-audio-sync",
            "--dry-run", "--output", oldHome.dir("out"), clip};
        // It goes in front so that the second try can drop it by starting one argument later.
        args.insert(args.begin(), "--two-pass");
        auto result = test::runCli(args);
        // A Format without two passes refuses the option, so the first failure is expected there
        // and only the second counts.
        if (result.status != 0) result = test::runCli({args.begin() + 1, args.end()});
        EXPECT_EQ(result.status, 0) << result.err;
        return result.out;
    };
    // Keyed by name and Quality run together, such as MPEG-4High.
    std::map<std::string, std::string> oldCommands;
    for (const auto& format : allFormats())
        for (const char* quality : {"Normal", "High"})
            if (format.family == kind)
                oldCommands[std::string{format.name} + quality] = dryRun(std::string{format.name}, quality);

    // Same home folder layout, other engine: only the link changes.
    std::filesystem::remove(oldHome.path() + "/.local/share/Ondrel/ffmpeg");
    // Clip, output folder and home stay the same, so no path can differ between the two sets of
    // commands.
    std::filesystem::create_symlink(newEngine->path, oldHome.path() + "/.local/share/Ondrel/ffmpeg");
    for (const auto& format : allFormats()) {
        if (format.family != kind) continue;
        for (const char* quality : {"Normal", "High"}) {
            SCOPED_TRACE(std::string{format.name} + " " + quality);
            const std::string& before = oldCommands[std::string{format.name} + quality];
            std::string after = dryRun(std::string{format.name}, quality);
            // Each old command must hold the options, or two commands that both lack the volume
            // step would compare as equal.
            EXPECT_NE(before.find("-async 1 -vol 320 "), std::string::npos) << before;
            EXPECT_EQ(after.find("-vol "), std::string::npos) << after;
            EXPECT_EQ(after.find("-async "), std::string::npos) << after;
            // The volume is 320 / 256 = 1.25. The space at the end is in the replacement as well,
            // so the text around it keeps its spacing.
            const std::string chain = "-af aresample=async=1:min_hard_comp=0.100000:first_pts=0,volume=1.25 ";
            // Two passes give two commands and so perhaps two chains. Searching again from the
            // same place ends, since the replacement does not contain the chain.
            for (auto at = after.find(chain); at != std::string::npos; at = after.find(chain, at))
                after.replace(at, chain.size(), "-async 1 -vol 320 ");
            EXPECT_EQ(after, before);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Families, EngineRewriteCommandsTest,
                         ::testing::Values(FamilyKind::Device, FamilyKind::Mpeg, FamilyKind::Audio, FamilyKind::Avi),
                         [](const auto& info) { return familyName(info.param); });

} // namespace
} // namespace ondrel
