/*
 * Checks MediaProbe from both ends: parseSummary, which turns the probe's text into a
 * MediaSummary, and summary and summaries, which ask about real files. The first three tests use
 * handwritten answers with one line per section, a letter in front and "|" between the fields.
 * These strings fix the order of the fields, so a change to what the probe prints has to be made
 * here as well. The last two tests create media in a TempHome and compare what is read back with
 * what was put in.
 */
#include "external/media_probe.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

// The G line carries the container, the length and the numbers of pictures and sounds. "60 000" is
// read as 60000, so the space between digits is dropped, and neither the carriage returns nor the
// blank last line may end up in a value.
TEST(MediaProbeTest, OneAnswerGivesEverySectionsValues)
{
    // Two pictures and two sounds: the first of each counts.
    const auto summary = MediaProbe::parseSummary("G|MPEG-4|60 000|2|2\r\n"
                                                  "V|1920|1080|1500|0.032|AVC||avc1\r\n"
                                                  "V|640|360|1500|0.100|MPEG-4 Visual||mp4v-20\r\n"
                                                  "A|AAC\r\nA|AC-3\r\n\r\n");
    EXPECT_TRUE(summary.answered);
    EXPECT_EQ(summary.container, "MPEG-4");
    EXPECT_EQ(summary.durationMs, 60000);
    EXPECT_EQ(summary.width, 1920);
    EXPECT_EQ(summary.height, 1080);
    EXPECT_EQ(summary.frameCount, 1500);
    // Kept as text, so "0.032" stays exactly as printed. A file without a picture has no value
    // here at all, as the sound below shows.
    EXPECT_EQ(summary.bitsPerPixel, "0.032");
    EXPECT_EQ(summary.videoFormat, "AVC");
    EXPECT_EQ(summary.videoCodecId, "avc1");
    EXPECT_EQ(summary.videoCount, 2);
    EXPECT_TRUE(summary.hasAudio());

    // The empty field is the number of pictures, and empty counts as none.
    const auto sound = MediaProbe::parseSummary("G|Wave|1000||1\nA|PCM\n");
    EXPECT_FALSE(sound.hasVideo());
    EXPECT_EQ(sound.width, 0);
    EXPECT_FALSE(sound.bitsPerPixel);
    // An empty answer is told apart from a file about which little is known: only the former
    // leaves "answered" false.
    EXPECT_FALSE(MediaProbe::parseSummary("").answered);
}

TEST(MediaProbeTest, EverySubtitleStreamsFormatInOrder)
{
    const auto summary = MediaProbe::parseSummary("G|Matroska|4000|1|1\nV|320|240|100||AVC||V_MPEG4/ISO/AVC\n"
                                                  "A|AAC|44100\nT|UTF-8\nT|PGS\nT|\n");
    // The last T line has no format but keeps its place as an empty string, so a position in this
    // list still matches the position of the subtitle stream.
    EXPECT_EQ(summary.subtitleFormats, (std::vector<std::string>{"UTF-8", "PGS", ""}));
    EXPECT_EQ(summary.audioFormat, "AAC");
    EXPECT_TRUE(MediaProbe::parseSummary("G|MPEG-4|1000|1|1\nV|320|240|25||AVC||avc1\n").subtitleFormats.empty());
}

TEST(MediaProbeTest, StreamLengthsAndTheSoundsProfile)
{
    // Lengths of streams come with decimals, "11950.000000", and are stored as whole milliseconds.
    // All three lengths differ here, so a mix-up between file, picture and sound would show.
    const auto vfr = MediaProbe::parseSummary("G|Matroska|12023|1|1\nV|320|240|299||AVC||V_MPEG4/ISO/AVC|11950.000000\n"
                                              "A|MPEG Audio|44100|Layer 2|10023.000000\n");
    EXPECT_EQ(vfr.durationMs, 12023);
    EXPECT_EQ(vfr.videoDurationMs, 11950);
    EXPECT_EQ(vfr.audioDurationMs, 10023);
    EXPECT_EQ(vfr.audioFormatProfile, "Layer 2");

    // A WebM file with alpha: no length for the file, one for its picture.
    EXPECT_EQ(MediaProbe::parseSummary("G|WebM||1|\nV|320|240|250||VP9||V_VP9|10000.000000\n").durationMs, 10000);
}

TEST(MediaProbeTest, ReadsFilesWhateverTheirNames)
{
    test::TempHome home;
    const MediaProbe probe{ONDREL_RESOURCES_DIR};
    // These names would go wrong in different ways: the quotes and $HOME in a shell, the line
    // break in a list with one name per line, and \xff in anything that expects valid UTF-8.
    for (const std::string name : {"plain", "Bob's \"cut\" $HOME", "two\nlines", "bad\xff byte"}) {
        const std::string clip = test::makeClip(home.dir("src") + "/" + name + ".mov", {.seconds = 1});
        const auto summary = probe.summary(clip);
        EXPECT_EQ(summary.container, "MPEG-4") << name;
        EXPECT_EQ(summary.width, 320) << name;
        // One second of the test clip is 25 frames, which is also why the two-second clips in the
        // next test have 50.
        EXPECT_EQ(summary.frameCount, 25) << name;
        EXPECT_TRUE(summary.hasAudio()) << name;
    }
}

// The probe is asked in its cheapest form; what it answers must be what a full
// reading of each file gives, for every kind of source a run meets, and the
// same whether a file is asked about alone or among others.
TEST(MediaProbeTest, EveryKindOfSourceReadFully)
{
    test::TempHome home;
    const std::string src = home.dir("src");
    // The arguments are taken by value, so the program and its common options can be put in front.
    // ASSERT_EQ needs a function that returns nothing, and it leaves this lambda, not the test.
    const auto engine = [](std::vector<std::string> args) {
        args.insert(args.begin(), {test::TempHome::defaultEngine(), "-hide_banner", "-loglevel", "error", "-y"});
        ASSERT_EQ(test::runProgram(args).status, 0);
    };
    const std::string both = test::makeClip(src + "/both.mp4", {.seconds = 2, .videoCodec = "libx264"});
    const std::string tracks = test::makeClip(
        src + "/tracks.mkv", {.seconds = 2, .audioStreams = 2, .videoCodec = "libx264", .subtitles = true});
    const std::string sound = test::makeClip(src + "/sound.mp3", {.seconds = 2, .video = false, .audioCodec = "libmp3lame"});
    const std::string turned = src + "/turned.mp4";
    // The streams are copied and only the rotation mark is added, so the frame count and width
    // stay those of the first clip. 90 written this way is expected back as 360 - 90 = 270.
    engine({"-i", both, "-c", "copy", "-metadata:s:v", "rotate=90", turned});
    const std::string picture = src + "/cover.png";
    engine({"-f", "lavfi", "-i", "testsrc2=size=64x64", "-frames:v", "1", picture});
    const std::string covered = src + "/covered.mp3";
    // The cover is a video stream marked as an attached picture. It must set hasCover and still
    // leave the frame count at 0.
    engine({"-i", sound, "-i", picture, "-map", "0", "-map", "1", "-c", "copy", "-disposition:v", "attached_pic",
            covered});

    struct Expected {
        std::string path, container;
        long long frames;
        int rotation, audioCount;
        bool cover;
        std::vector<std::string> subtitles;
        std::string audioProfile;
    };
    const std::vector<Expected> table{
        {both, "MPEG-4", 50, 0, 1, false, {}, ""},
        // Matroska gives its frame count only to a reading of the whole file.
        {tracks, "Matroska", 50, 0, 2, false, {"UTF-8"}, ""},
        {sound, "MPEG Audio", 0, 0, 1, false, {}, "Layer 3"},
        // The engine's "rotate" is counted the other way round.
        {turned, "MPEG-4", 50, 270, 1, false, {}, ""},
        {covered, "MPEG Audio", 0, 0, 1, true, {}, "Layer 3"},
    };
    const MediaProbe probe{ONDREL_RESOURCES_DIR};
    std::vector<std::string> paths;
    for (const Expected& e : table)
        paths.push_back(e.path);
    const std::vector<MediaSummary> together = probe.summaries(paths);
    // The loop pairs the two lists by index, so summaries has to return one entry per path in the
    // order given.
    ASSERT_EQ(together.size(), table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        const Expected& e = table[i];
        // The same checks run on the answer from the joint question and on that for the file
        // alone.
        for (const MediaSummary& s : {together[i], probe.summary(e.path)}) {
            EXPECT_EQ(s.container, e.container) << e.path;
            // Sound is encoded in blocks of fixed size, so a length can miss 2000 ms by a little;
            // anything from 1900 to 2100 passes.
            EXPECT_NEAR(static_cast<double>(s.durationMs), 2000, 100) << e.path;
            EXPECT_EQ(s.frameCount, e.frames) << e.path;
            EXPECT_EQ(s.rotation, e.rotation) << e.path;
            EXPECT_EQ(s.audioCount, e.audioCount) << e.path;
            EXPECT_EQ(s.hasCover, e.cover) << e.path;
            EXPECT_EQ(s.subtitleFormats, e.subtitles) << e.path;
            EXPECT_EQ(s.audioFormatProfile, e.audioProfile) << e.path;
            EXPECT_NEAR(static_cast<double>(s.audioDurationMs), 2000, 100) << e.path;
            // A frame count of 0 marks the sources without a moving picture, which have no width
            // to compare.
            if (e.frames > 0) {
                EXPECT_EQ(s.width, 320) << e.path;
            }
        }
    }
}

} // namespace
} // namespace ondrel
