// The engine self-check, the refusal of Formats whose encoder the engine
// lacks, and the engine's own words about a file it could not convert.
#include "app/engine_check.h"
#include "families/format_encoders.h"
#include "settings/format_table.h"
#include "support/test_engines.h"
#include "support/test_support.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace ondrel {
namespace {

// Formats the engine cannot offer are listed with the reason and are no failure.
TEST(EngineCheckTest, ListsTheFormatsAnEngineCannotOfferAsNotOffered)
{
    test::TempHome home{true, test::engineWithoutTheora()};
    const auto result = test::runCli({"--check-engine"});
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    int okRows = 0, theoraRows = 0;
    std::istringstream lines{result.out};
    for (std::string line; std::getline(lines, line);) {
        if (line.ends_with("  ok")) ++okRows;
        if (line.starts_with("Theora ")) {
            ++theoraRows;
            EXPECT_NE(line.find("not offered: the engine lacks the encoder libtheora"), std::string::npos) << line;
        }
    }
    // Every Format at both Qualities; the engine has every encoder but libtheora.
    const int rows = 2 * static_cast<int>(allFormats().size());
    // Theora is the one Format left out, at Normal and at High: a table of 20 Formats would give
    // 40 rows, 38 of them ok and 2 of them Theora.
    EXPECT_EQ(okRows, rows - 2) << result.out;
    EXPECT_EQ(theoraRows, 2) << result.out;
    EXPECT_NE(result.out.find(fmt::format("{} of {} offered conversions passed; 2 not offered", rows - 2, rows - 2)),
              std::string::npos)
        << result.out;
}

TEST(EngineCheckTest, RefusesAFormatWhoseEncoderIsMissingByName)
{
    test::TempHome home{true, test::engineWithoutTheora()};
    const std::string clip = test::makeClip(home.dir("src") + "/clip.mov");
    const auto theora = test::runCli({"--format", "Theora", "--quality", "Normal", clip});
    // A refusal before any conversion ends with 2; a conversion that was tried and failed ends
    // with 1, as the damaged file below shows.
    EXPECT_EQ(theora.status, 2);
    EXPECT_NE(theora.err.find("lacks the encoder libtheora, which \"Theora\" at Normal quality needs"),
              std::string::npos)
        << theora.err;
    EXPECT_TRUE(test::filesIn(home.videos()).empty());

    // The same engine and clip still convert to WebM, so the refusal belongs to the Format and not
    // to the engine as a whole.
    const auto webm = test::runCli({"--format", "WebM", "--quality", "Normal", clip});
    EXPECT_EQ(webm.status, 0) << webm.err;
}

TEST(FormatEncodersTest, NameWhatEachFormatAndCodecChoiceNeeds)
{
    EngineIdentity engine;
    // No engine is run here, the answers come from this list alone. It leaves out libx264,
    // libtheora and libmp3lame, which the checks below expect to be named.
    engine.encoders = {"mpeg4", "aac", "ac3", "mpeg2video", "mp2", "flv", "pcm_s16be", "libvorbis"};
    const auto formats = formatAvailability(engine);
    auto find = [&](std::string_view name) {
        // The name must be one that formatAvailability lists, since the iterator is dereferenced
        // without a look at end.
        return *std::find_if(formats.begin(), formats.end(), [&](const auto& f) { return f.format == name; });
    };
    EXPECT_EQ(find("iPad").missingNormal, std::vector<std::string>{});
    EXPECT_EQ(find("iPad").missingHigh, std::vector<std::string>{"libx264"});
    // One Quality that works is enough to offer the Format; the reason then names the Quality that
    // does not.
    EXPECT_TRUE(find("iPad").offered());
    EXPECT_EQ(find("iPad").reason(), "Your Conversion Engine lacks the encoder libx264, which High quality needs.");
    EXPECT_FALSE(find("Matroska").offered());
    EXPECT_FALSE(find("Theora").offered());
    EXPECT_EQ(find("Theora").reason(), "Your Conversion Engine lacks the encoder libtheora, which this Format needs.");
    EXPECT_TRUE(find("DVD-PAL").offered());
    EXPECT_TRUE(find("Flash").offered());
    EXPECT_TRUE(find("AIFF").offered());
    EXPECT_EQ(find("Xvid").missingNormal, std::vector<std::string>{"libmp3lame"});

    ConversionSettings h264;
    h264.format = "MPEG-4";
    h264.quality = "Normal";
    EXPECT_FALSE(missingEncoderAlert(h264, engine));
    // Only the codec changes between the two calls, so the alert must come from the codec choice:
    // MPEG-4 at Normal passed without libx264.
    h264.videoCodec = "H.264";
    const auto alert = missingEncoderAlert(h264, engine);
    ASSERT_TRUE(alert);
    EXPECT_NE(alert->message.find("lacks the encoder libx264, which the video codec \"H.264\" needs"),
              std::string::npos)
        << alert->message;
}

class DamagedSourceTest : public ::testing::TestWithParam<test::TestEngine> {};

TEST_P(DamagedSourceTest, TheCliShowsTheEngineOwnWordsForTheFile)
{
    const auto& engine = GetParam();
    if (!engine.present()) GTEST_SKIP() << "engine " << engine.path << " is not installed";
    test::TempHome home{true, engine.path};
    const std::string damaged = home.dir("src") + "/damaged.avi";
    // The file has the name and opening mark of an AVI but filler for the rest, so the engine
    // itself has to find that it is unreadable.
    test::writeText(damaged, "RIFF\x10\x00\x00\x00" + std::string(20000, '\x5a'));
    const auto result = test::runCli({"--format", "MPEG-4", "--quality", "Normal", damaged});
    EXPECT_EQ(result.status, 1);
    const auto alert = result.err.find("There were some errors...");
    // This has to stop the test: substr throws when it is given npos.
    ASSERT_NE(alert, std::string::npos) << result.err;
    // Searching from the alert on keeps a file name printed earlier in the error output from
    // passing as part of the details.
    const std::string details = result.err.substr(alert);
    EXPECT_NE(details.find("damaged.avi:"), std::string::npos) << details;
    EXPECT_NE(details.find("Invalid data found when processing input"), std::string::npos) << details;
}

INSTANTIATE_TEST_SUITE_P(Engines, DamagedSourceTest, ::testing::ValuesIn(test::testEngines()),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace ondrel
