// The Formats of today's codecs on each engine from 2018 to today: converted
// at both Qualities into the container and codecs they promise (HEVC tagged
// "hvc1") where the engine has their encoders, refused with the reason where
// it lacks them; and Normalize Loudness bringing a quiet and a loud source to
// -16 LUFS, with the volume step applied after it.
#include "external/engine_identity.h"
#include "external/media_probe.h"
#include "families/format_encoders.h"
#include "support/test_engines.h"
#include "support/test_support.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <tuple>

namespace ondrel {
namespace {

// The strings may be empty but not null, since the test reads the first character of video and
// videoTag to decide which checks apply.
struct ModernFormat {
    const char* name;
    const char* container; // as the probe names them
    const char* video;     // empty: sound only
    const char* videoTag;  // empty: any
    const char* audio;
};

// The values are compared for equality with what the probe reports, so spelling and case matter.
// For "Opus" the empty video field leads to the check that the output has no picture at all, while
// the container must still be "Ogg".
const ModernFormat kFormats[] = {
    {"AV1 (MP4)", "MPEG-4", "AV1", "", "AAC"},
    {"AV1 (WebM)", "WebM", "AV1", "", "Opus"},
    {"HEVC (MP4)", "MPEG-4", "HEVC", "hvc1", "AAC"},
    {"Opus", "Ogg", "", "", "Opus"},
    {"FLAC", "FLAC", "", "", "FLAC"},
};

using ModernParam = std::tuple<test::TestEngine, ModernFormat>;

// Each instance pairs one engine with one row of kFormats, so a failure or a skip concerns that
// pair alone.
class ModernFormatTest : public ::testing::TestWithParam<ModernParam> {};

TEST_P(ModernFormatTest, ConvertsIntoWhatItPromisesOrSaysWhichEncoderIsMissing)
{
    const auto& [engine, format] = GetParam();
    if (!engine.present()) GTEST_SKIP() << "engine " << engine.path << " is not installed";
    // The home is set up before the engine is asked for its identity, so that anything stored on
    // the way lands in the temporary home.
    test::TempHome home{true, engine.path};
    const auto identity = EngineIdentityCache::of(engine.path);
    ASSERT_TRUE(identity);
    const std::string clip = test::makeStereoClip(home.dir("src") + "/clip.mov");
    const std::string out = home.dir("out");
    const MediaProbe probe{ONDREL_RESOURCES_DIR};

    // Both Qualities share one output folder, which is why every pass through the loop has to
    // leave it empty for the next.
    for (const char* quality : {"Normal", "High"}) {
        SCOPED_TRACE(std::string{format.name} + " " + quality + " on " + engine.name);
        ConversionSettings settings;
        settings.format = format.name;
        settings.quality = quality;
        // The expected outcome is worked out from the same Format and Quality that the command
        // line receives. An engine may therefore convert one Quality and refuse the other, and
        // both results are checked on their own terms.
        const auto missing = missingEncoders(settings, *identity);
        const auto result = test::runCli({"--format", format.name, "--quality", quality, "--output", out, clip});
        // A refusal needs all three signs: a failing status, the missing encoders named in the
        // error text, and no file left in the output folder. The loop then goes on to the next
        // Quality, as there is no output to probe.
        if (!missing.empty()) {
            EXPECT_NE(result.status, 0);
            EXPECT_NE(result.err.find("lacks " + encoderNames(missing)), std::string::npos) << result.err;
            EXPECT_TRUE(test::filesIn(out).empty());
            continue;
        }
        ASSERT_EQ(result.status, 0) << result.err;
        const auto outputs = test::filesIn(out);
        // This has to be an ASSERT, because front() below is undefined on an empty list.
        ASSERT_EQ(outputs.size(), 1u);
        const MediaSummary media = probe.summary(out + "/" + outputs.front());
        EXPECT_EQ(media.container, format.container);
        // The dereference looks at the first character, so an empty string counts as "no picture
        // expected". The tag is compared only where the table names one, which is the HEVC row.
        if (*format.video) {
            EXPECT_EQ(media.videoFormat, format.video);
            if (*format.videoTag) {
                EXPECT_EQ(media.videoCodecId, format.videoTag);
            }
        } else {
            EXPECT_FALSE(media.hasVideo());
        }
        EXPECT_EQ(media.audioFormat, format.audio);
        // Without the removal the second Quality would find two files, or an existing one of the
        // same name, and the count of one would no longer say anything about its own run.
        std::filesystem::remove(out + "/" + outputs.front());
    }
}

// Combine makes every pairing, so each engine yields five tests, one for each row of kFormats.
INSTANTIATE_TEST_SUITE_P(Engines, ModernFormatTest,
                         ::testing::Combine(::testing::ValuesIn(test::testEngines()), ::testing::ValuesIn(kFormats)),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in a test
                             // name, and names must be unique within the suite. "AV1 (MP4)"
                             // becomes "AV1__MP4_" and "AV1 (WebM)" becomes "AV1__WebM_", so the
                             // two stay distinct. The cast to unsigned char is needed because
                             // isalnum is undefined for negative values.
                             std::string name = std::get<0>(info.param).name + "_" + std::get<1>(info.param).name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// The 2018 build is the one engine of the five with neither SVT-AV1 nor a
// recent release: the menu must say why AV1 is not offered there.
TEST(ModernFormatAvailabilityTest, AnEngineWithoutSvtAv1ShowsTheAv1FormatsDisabledWithTheReason)
{
    // An engine that is not installed is passed over with continue. GTEST_SKIP would leave the
    // whole test and the engines after it unchecked.
    const auto& engines = test::testEngines();
    for (const auto& engine : engines) {
        if (!engine.present()) continue;
        test::TempHome home{true, engine.path};
        const auto identity = EngineIdentityCache::of(engine.path);
        ASSERT_TRUE(identity);
        for (const auto& row : formatAvailability(*identity)) {
            if (row.format != "AV1 (MP4)" && row.format != "AV1 (WebM)") continue;
            SCOPED_TRACE(row.format + " on " + engine.name);
            // The comparison works in both directions: the row must be offered when the encoder is
            // there and must not be when it is lacking. Only a row that is not offered has to give
            // a reason naming the encoder.
            EXPECT_EQ(row.offered(), identity->hasEncoder("libsvtav1"));
            if (!row.offered()) {
                EXPECT_NE(row.reason().find("libsvtav1"), std::string::npos) << row.reason();
            }
        }
    }
}

// The expected level is the one after the volume step. For "- 50%" that is 20*log10(0.5), about -6
// dB, added to the evened -16, which gives -22.
struct LoudnessCase {
    const char* name;
    double amplitude;
    const char* volume;
    double expectedLufs;
};

// -25 dBFS and -1 dBFS tones; "- 50%" halves the evened level (-6 dB).
const LoudnessCase kLoudnessCases[] = {
    {"quiet", 0.05, "Auto", -16.0},
    {"loud", 0.9, "Auto", -16.0},
    {"quietHalved", 0.05, "- 50%", -22.0},
};

// The loudness cases are looped over inside the test rather than made into parameters, so one test
// covers an engine with every sample and both formats.
class NormalizeLoudnessTest : public ::testing::TestWithParam<test::TestEngine> {};

TEST_P(NormalizeLoudnessTest, QuietAndLoudSourcesComeOutAtMinus16Lufs)
{
    const test::TestEngine& engine = GetParam();
    if (!engine.present()) GTEST_SKIP() << "engine " << engine.path << " is not installed";
    test::TempHome home{true, engine.path};
    const std::string out = home.dir("out");
    for (const auto& sample : kLoudnessCases) {
        for (const char* format : {"FLAC", "HEVC (MP4)"}) {
            SCOPED_TRACE(std::string{sample.name} + " into " + format + " on " + engine.name);
            // One flag decides both the file name and whether the clip gets a picture, so FLAC
            // starts from a .wav with sound only and HEVC from a .mov with a picture.
            const bool video = std::string_view{format} == "HEVC (MP4)";
            const std::string source = test::makeToneClip(home.dir("src") + "/" + sample.name + (video ? ".mov" : ".wav"),
                                                          sample.amplitude, 4.0, video);
            // The source level is not compared with anything and serves the failure message. The
            // ASSERT keeps the dereference in that message valid.
            const auto before = test::integratedLoudness(source);
            ASSERT_TRUE(before);
            const auto result = test::runCli({"--format", format, "--quality", "Normal", "--normalize-loudness",
                                              "--fix-audio-sync", "--volume", sample.volume, "--output", out, source});
            ASSERT_EQ(result.status, 0) << result.err;
            const auto outputs = test::filesIn(out);
            ASSERT_EQ(outputs.size(), 1u);
            const auto after = test::integratedLoudness(out + "/" + outputs.front());
            ASSERT_TRUE(after);
            // A tolerance of 1.0 accepts -17 to -15 for the evened cases and -23 to -21 for the
            // halved one. The two ranges do not meet, so an output whose volume step was left out
            // cannot pass as halved.
            EXPECT_NEAR(*after, sample.expectedLufs, 1.0) << "source at " << *before << " LUFS";
            // The folder is shared by all samples and formats, so each round must clear its file
            // for the next count of one to hold.
            std::filesystem::remove(out + "/" + outputs.front());
        }
    }
}

// A picture without sound has nothing to measure: it converts as it would
// without the option.
TEST(NormalizeLoudnessSoundlessTest, APictureWithoutSoundStillConverts)
{
    test::TempHome home;
    const std::string clip = test::makeClip(home.dir("src") + "/mute.mov", {.audio = false});
    // No --output is given, so the result is looked for in the home's default videos folder.
    const auto result = test::runCli({"--format", "MPEG-4", "--quality", "Normal", "--normalize-loudness", clip});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(test::filesIn(home.videos()).size(), 1u);
}

// The engine's name is used as it stands, so it may contain only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Engines, NormalizeLoudnessTest, ::testing::ValuesIn(test::testEngines()),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace ondrel
