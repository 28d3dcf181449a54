// Subtitles on the real engine and probe: a Matroska source with a SubRip
// stream converts with Subtitles on into every container that holds text,
// each output keeping a subtitle stream.
#include "external/engine_identity.h"
#include "external/media_probe.h"
#include "support/test_support.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace ondrel {
namespace {

TEST(SubtitlesConversionTest, TextSubtitlesReachEveryContainerThatHoldsText)
{
    test::TempHome home;
    const std::string source =
        test::makeClip(home.dir("src") + "/subs.mkv", {.seconds = 3, .videoCodec = "libx264", .subtitles = true});
    const MediaProbe probe{ONDREL_RESOURCES_DIR};
    // Both ways the run asks: alone, and in one run over several files.
    const std::string plain = test::makeClip(home.dir("src") + "/plain.mkv", {.seconds = 1});
    const auto together = probe.summaries({source, plain});
    ASSERT_EQ(together.size(), 2u);
    EXPECT_EQ(together[0].subtitleFormats, (std::vector<std::string>{"UTF-8"}));
    EXPECT_TRUE(together[1].subtitleFormats.empty());
    EXPECT_EQ(probe.summary(source).subtitleFormats, together[0].subtitleFormats);

    const auto identity = EngineIdentityCache::of(test::TempHome::defaultEngine());
    ASSERT_TRUE(identity);
    for (const std::string format : {"iPad", "MPEG-4", "QuickTime", "HEVC (MP4)", "WebM", "Matroska", "AV1 (WebM)"}) {
        SCOPED_TRACE(format);
        if (format == "AV1 (WebM)" && !identity->hasEncoder("libsvtav1")) continue;
        const std::string out = home.dir("out");
        const auto result =
            test::runCli({"--format", format, "--quality", "Normal", "--copy-subtitles", "--output", out, source});
        ASSERT_EQ(result.status, 0) << result.err;
        const auto outputs = test::filesIn(out);
        ASSERT_EQ(outputs.size(), 1u);
        EXPECT_EQ(probe.summary(out + "/" + outputs.front()).subtitleFormats.size(), 1u);
        std::filesystem::remove(out + "/" + outputs.front());
    }
}

} // namespace
} // namespace ondrel
