// The status and error lines of the five engines Ondrel is tested with, as
// they wrote them to standard error (updates separated by \r), read by the
// progress timer and by the end-of-run report.
#include "process/progress.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

// One captured log and what the progress display must make of it. The frame total and the duration
// are the same for all cases and are set in the test body, so a new log must come from a source of
// that size or its expected value will not fit.
struct EngineLogCase {
    std::string name;
    // Raw text with its \r separators and padding kept, since the parser has to cope with both: a
    // number may follow its equals sign at once, as in "fps=0.0", or after spaces, as in "fps=
    // 10".
    std::string log;
    bool audioConvert; // a sound-only run of a two-second video source of 50 frames
    // A whole percentage with the fraction dropped: 1.35 of 2 seconds is 67.5 percent and is
    // expected as 67.
    int expectedValue;
    // Video runs show the time left, or "Calculating..." while no frame has been counted.
    // Sound-only runs show the same words throughout, even when the time is not available.
    std::string expectedText;
};

class EngineLogTest : public ::testing::TestWithParam<EngineLogCase> {};

// Takes a log along the whole path from text to display: parseProgressLog reads the figures, and
// updateListNew sets them against the known totals. Where a log holds two updates, their figures
// differ, so reading the first one by mistake gives another percentage.
TEST_P(EngineLogTest, ProgressComesFromTheLastUpdate)
{
    const auto& c = GetParam();
    ProgressInputs in;
    // Both totals are set for both kinds of run, so the result shows which one was used. Video
    // goes by frames and sound by time.
    in.totalFrameCount = 50;
    in.durationSeconds = 2.0;
    in.audioConvert = c.audioConvert;
    const ProgressUpdate update = updateListNew(parseProgressLog(c.log), in);
    EXPECT_EQ(update.progressValue, c.expectedValue);
    EXPECT_EQ(update.statusText, c.expectedText);
}

// In Static4_1Video the last update has 23 of 50 frames, which is 46 percent; its time, 1.43 of 2
// seconds, would have given 71. The 27 frames left at 15 a second need under two seconds, and
// anything that short still reads 0:01m. In Static4_1Sound, 0.88 of 2 seconds is 44 percent.
// Release9_0Finished has all 50 frames but is held at 97, so a full count in the log does not show
// as complete. In Static4_1StartsWithANegativeTime a codec message follows the update, so the last
// piece of the log need not be a status update.
INSTANTIATE_TEST_SUITE_P(
    FiveEngines, EngineLogTest,
    ::testing::Values(
        EngineLogCase{"Static4_1StartsWithANegativeTime",
                      "frame=    0 fps=0.0 q=0.0 size=       0kB time=-577014:32:22.77 bitrate=  -0.0kbits/s "
                      "speed=N/A    \r[libx264 @ 0xc0745c0] using SAR=1/1\n",
                      false, 0, "Calculating..."},
        EngineLogCase{"Static4_1Video",
                      "frame=   10 fps= 10 q=2.0 size=       0kB time=00:00:00.95 bitrate=   0.4kbits/s "
                      "speed=0.951x    \rframe=   23 fps= 15 q=2.0 size=       0kB time=00:00:01.43 bitrate=   "
                      "0.2kbits/s speed=0.957x    \r",
                      false, 46, "0:01m remaining"},
        EngineLogCase{"Static4_1Sound",
                      "size=       3kB time=00:00:00.36 bitrate=  75.3kbits/s speed=0.727x    \rsize=       7kB "
                      "time=00:00:00.88 bitrate=  68.7kbits/s speed=0.876x    \r",
                      true, 44, "Converting audio..."},
        EngineLogCase{"Debian5_1Video",
                      "frame=   13 fps= 12 q=1.6 size=       0kB time=00:00:01.04 bitrate=   0.3kbits/s "
                      "speed=0.944x    \rframe=   26 fps= 16 q=2.0 size=       0kB time=00:00:01.55 bitrate=   "
                      "0.2kbits/s speed=0.964x    \r",
                      false, 52, "0:01m remaining"},
        EngineLogCase{"Debian5_1SoundWithNoRateYet",
                      "size=       0kB time=00:00:00.00 bitrate=N/A speed=   0x    \rsize=       3kB "
                      "time=00:00:00.36 bitrate=  75.3kbits/s speed=0.726x    \r",
                      true, 18, "Converting audio..."},
        EngineLogCase{"Release7_1CountsInKiB",
                      "frame=   23 fps= 23 q=2.0 size=       0KiB time=00:00:00.92 bitrate=   0.4kbits/s "
                      "speed=0.92x    \rframe=   35 fps= 23 q=2.0 size=       0KiB time=00:00:01.40 bitrate=   "
                      "0.3kbits/s speed=0.932x    \r",
                      false, 70, "0:01m remaining"},
        EngineLogCase{"Release7_1Sound",
                      "size=       7KiB time=00:00:00.88 bitrate=  66.8kbits/s speed=1.78x    \rsize=      11KiB "
                      "time=00:00:01.35 bitrate=  65.8kbits/s speed=1.36x    \r",
                      true, 67, "Converting audio..."},
        EngineLogCase{"Release8_1AddsElapsed",
                      "frame=   23 fps= 23 q=2.0 size=       0KiB time=00:00:00.92 bitrate=   0.4kbits/s speed=0.92x "
                      "elapsed=0:00:01.00    \rframe=   35 fps= 23 q=2.0 size=       0KiB time=00:00:01.40 "
                      "bitrate=   0.3kbits/s speed=0.933x elapsed=0:00:01.50    \r",
                      false, 70, "0:01m remaining"},
        EngineLogCase{"Release8_1EarlyNotAvailable",
                      "frame=    0 fps=0.0 q=0.0 size=       0KiB time=N/A bitrate=N/A speed=N/A "
                      "elapsed=0:00:00.50    \r",
                      false, 0, "Calculating..."},
        EngineLogCase{"Release8_1SoundNotAvailable",
                      "size=       7KiB time=N/A bitrate=N/A speed=N/A elapsed=0:00:00.50    \r", true, 0,
                      "Converting audio..."},
        EngineLogCase{"Release9_0Finished",
                      "frame=   23 fps= 23 q=2.0 size=       0KiB time=00:00:01.48 bitrate=   0.2kbits/s speed=1.49x "
                      "elapsed=0:00:01.00    \rframe=   50 fps= 34 q=2.0 Lsize=     103KiB time=00:00:02.00 "
                      "bitrate= 421.9kbits/s speed=1.35x elapsed=0:00:01.48    \n",
                      false, 97, "0:01m remaining"},
        EngineLogCase{"Release9_0Sound",
                      "size=       7KiB time=00:00:00.86 bitrate=  66.9kbits/s speed=1.73x elapsed=0:00:00.50    "
                      "\rsize=      11KiB time=00:00:01.35 bitrate=  65.8kbits/s speed=1.36x elapsed=0:00:01.00    \r",
                      true, 67, "Converting audio..."}),
    [](const auto& info) { return info.param.name; });

// A log and the exact lines to be reported from it. The lines are expected whole, with their
// bracketed prefix and final full stop, because they are the engine's own words.
struct ErrorLogCase {
    std::string name;
    std::string log;
    std::vector<std::string> expected;
};

class EngineErrorLogTest : public ::testing::TestWithParam<ErrorLogCase> {};

TEST_P(EngineErrorLogTest, KeepsTheLinesThatSayWhatFailed)
{
    // Compares whole lists, so an extra line, a lost one or a changed order fails the case.
    EXPECT_EQ(engineErrorLines(GetParam().log), GetParam().expected);
}

// Version banners, indented build details, format guesses and encoder statistics are left out. In
// FailureAfterEncoderStatistics the error follows a status update after \r, with no newline
// between them, so the log must be split at both characters or the progress text would stick to
// the error. EncoderLimitWithAHint and MuxerRefusesTheCodec have more than four lines that tell of
// a failure, and four are expected: the first, which names the cause, and the last three. So in
// MuxerRefusesTheCodec, "Could not write header" is dropped from the middle.
INSTANTIATE_TEST_SUITE_P(
    FiveEngines, EngineErrorLogTest,
    ::testing::Values(
        ErrorLogCase{"DamagedSourceBefore7",
                     "ffmpeg version 5.1.9-0+deb12u1 Copyright (c) 2000-2026 the FFmpeg developers\n"
                     "  built with gcc 12 (Debian 12.2.0-14+deb12u1)\n"
                     "[avi @ 0x55bfe3b1f840] Format avi detected only with low score of 1, misdetection possible!\n"
                     "garbage.avi: Invalid data found when processing input\n",
                     {"garbage.avi: Invalid data found when processing input"}},
        ErrorLogCase{"DamagedSourceFrom7",
                     "ffmpeg version 9.0.2 Copyright (c) 2000-2026 the FFmpeg developers\n"
                     "[in#0 @ 0x55f5eb0fb680] Format avi detected only with low score of 1, misdetection possible!\n"
                     "[in#0 @ 0x55f5eb0fb340] Error opening input: Invalid data found when processing input\n"
                     "Error opening input file garbage.avi.\n"
                     "Error opening input files: Invalid data found when processing input\n",
                     {"[in#0 @ 0x55f5eb0fb340] Error opening input: Invalid data found when processing input",
                      "Error opening input file garbage.avi.",
                      "Error opening input files: Invalid data found when processing input"}},
        ErrorLogCase{"DroppedOption",
                     "ffmpeg version 9.0.2 Copyright (c) 2000-2026 the FFmpeg developers\n"
                     "  libavcodec     63.  1.102 / 63.  1.102\n"
                     "Unrecognized option 'vol'.\nError splitting the argument list: Option not found\n",
                     {"Unrecognized option 'vol'.", "Error splitting the argument list: Option not found"}},
        ErrorLogCase{
            "FailureAfterEncoderStatistics",
            "frame=   25 fps=0.0 q=-1.0 Lsize=      19KiB time=00:00:00.92 bitrate= 169.8kbits/s\r"
            "[out#0/mp4 @ 0x56437da23640] Error writing trailer: No space left on device\n"
            "[libx264 @ 0x5643] frame I:1     Avg QP:20.32  size:  4873\n"
            "[libx264 @ 0x5643] kb/s:150.65\n"
            "Conversion failed!\n",
            {"[out#0/mp4 @ 0x56437da23640] Error writing trailer: No space left on device", "Conversion failed!"}},
        // The line that names the codec's limit comes with the generic ones,
        // though it sounds like no error.
        ErrorLogCase{"EncoderLimitBefore7",
                     "[libx265 @ 0x56083260b4c0] Image size is too small (2x2).\n"
                     "Error initializing output stream 0:0 -- Error while opening encoder for output stream #0:0 - "
                     "maybe incorrect parameters such as bit_rate, rate, width or height\n"
                     "Conversion failed!\n",
                     {"[libx265 @ 0x56083260b4c0] Image size is too small (2x2).",
                      "Error initializing output stream 0:0 -- Error while opening encoder for output stream #0:0 - "
                      "maybe incorrect parameters such as bit_rate, rate, width or height",
                      "Conversion failed!"}},
        ErrorLogCase{"EncoderLimitWithAHint",
                     "[libx264 @ 0x55e6] using SAR=1/1\n"
                     "[mpeg2video @ 0x55e660f1f040] Width or Height are not allowed to be multiples of 4096\n"
                     "add '-strict -1' if you want to use them anyway.\n"
                     "[vost#0:0/mpeg2video @ 0x55e6] Error while opening encoder - maybe incorrect parameters such as "
                     "bit_rate, rate, width or height.\n"
                     "[vf#0:0 @ 0x55e6] Error sending frames to consumers: Invalid argument\n"
                     "[vf#0:0 @ 0x55e6] Task finished with error code: -22 (Invalid argument)\n"
                     "[vf#0:0 @ 0x55e6] Terminating thread with return code -22 (Invalid argument)\n"
                     "Conversion failed!\n",
                     {"[mpeg2video @ 0x55e660f1f040] Width or Height are not allowed to be multiples of 4096",
                      "[vf#0:0 @ 0x55e6] Task finished with error code: -22 (Invalid argument)",
                      "[vf#0:0 @ 0x55e6] Terminating thread with return code -22 (Invalid argument)",
                      "Conversion failed!"}},
        ErrorLogCase{"MuxerRefusesTheCodec",
                     "[ipod @ 0x5603] Could not find tag for codec mpeg4 in stream #0, codec not currently supported "
                     "in container\n"
                     "[out#0/ipod @ 0x5603] Could not write header (incorrect codec parameters ?): Invalid argument\n"
                     "[aost#0:1/aac @ 0x5603] Error initializing output stream: Invalid argument\n"
                     "[af#0:1 @ 0x5603] Error sending frames to consumers: Invalid argument\n"
                     "Conversion failed!\n",
                     {"[ipod @ 0x5603] Could not find tag for codec mpeg4 in stream #0, codec not currently "
                      "supported in container",
                      "[aost#0:1/aac @ 0x5603] Error initializing output stream: Invalid argument",
                      "[af#0:1 @ 0x5603] Error sending frames to consumers: Invalid argument",
                      "Conversion failed!"}}),
    [](const auto& info) { return info.param.name; });

// Covers a source file that stops short of what its index promises. The engine's words for this
// depend on the format being read, so there is one example from the mov reader and one from the
// matroska reader. Being a plain TEST, it runs once and is listed under EngineLogTest, while the
// cases above are listed under FiveEngines/EngineLogTest.
TEST(EngineLogTest, SourceThatEndsBeforeItsIndexSays)
{
    // The message comes right after a status update that ends in \r, so it must be found even
    // though it does not begin a newline-separated line.
    EXPECT_TRUE(sourceEndsEarly("frame=  120 fps=0.0 q=2.0 size=  256kB time=00:00:04.80\r"
                                "[mov,mp4,m4a,3gp,3g2,mj2 @ 0x564b76c148c0] stream 0, offset 0x1824c: partial file\n"));
    // Here the message stands alone, with no status update before it, and is worded quite
    // differently from the one above.
    EXPECT_TRUE(sourceEndsEarly("[matroska,webm @ 0x55d0] File ended prematurely at pos. 48211 (0xbc53)\n"));
    // The encoder's rate and the closing size summary are what an ordinary run prints at its end,
    // so they must not count as a short source.
    EXPECT_FALSE(sourceEndsEarly("[libx264 @ 0x5643] kb/s:150.65\nvideo:290kB audio:56kB subtitle:0kB\n"));
}

} // namespace
} // namespace ondrel
