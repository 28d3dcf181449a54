/*
 * Decides from probe summaries alone, with no engine or media file, whether a finished output
 * counts and which words reject it. Each row gives command fragments, a summary of the source, one
 * of the output and a size; promiseFor turns the fragments and the source into a promise, and
 * outputFault holds the output against it. The small helpers take a summary or fragments by value,
 * change a field or two and return the result, so rows nest them without altering the shared
 * constants. A last test gives one promise to outputFinding, which may keep a short output with a
 * note.
 */
#include "core/output_check.h"

#include "process/command_fragments.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

// Leaves the stream lengths and the sound's format at their defaults. A row that needs them wraps
// the result in withStreams or withSound; the others are judged by the file's own length and by
// whether there is sound at all.
MediaSummary media(std::string container, long long ms, std::string video, std::string version, std::string codecId,
                   bool audio)
{
    MediaSummary m;
    // Rows for a file the probe could make nothing of pass a plain MediaSummary{} instead of
    // calling this helper.
    m.answered = true;
    m.container = std::move(container);
    m.durationMs = ms;
    // Counted before the two strings are moved from, since a moved-from string has no dependable
    // content. A codec id alone is enough for a picture: "" with "vp09" counts one stream, "" with
    // "" none.
    m.videoCount = video.empty() && codecId.empty() ? 0 : 1;
    m.videoFormat = std::move(video);
    m.videoFormatVersion = std::move(version);
    m.videoCodecId = std::move(codecId);
    m.audioCount = audio ? 1 : 0;
    return m;
}

// The probe's lengths of the first video and sound stream, beside the file's.
MediaSummary withStreams(MediaSummary m, long long videoMs, long long audioMs)
{
    // A zero stands for a stream without a length of its own, such as the picture in the MP3 rows.
    m.videoDurationMs = videoMs;
    m.audioDurationMs = audioMs;
    return m;
}

// Format and profile are kept apart because the format alone cannot tell the layers of MPEG audio:
// the rows Mp3 and Mp2InsideMp3 differ only in "Layer 3" and "Layer 2".
MediaSummary withSound(MediaSummary m, std::string format, std::string profile)
{
    m.audioFormat = std::move(format);
    m.audioFormatProfile = std::move(profile);
    return m;
}

// Its 60'000 ms are what untrimmed outputs are measured against, and what a start trim is taken
// from: "-ss 50 " leaves 10.0 seconds.
const MediaSummary kSource = media("MPEG-4", 60'000, "MPEG-4 Visual", "", "mp4v-20", true);
// Empty format and codec id give a video count of 0, so even a video format promises no picture
// for this source.
const MediaSummary kSoundOnly = media("MPEG-4", 60'000, "", "", "", true);

// The codec is a piece of command text and comes in several forms: a bare name, a name with
// further options as in "mpeg2video -f vob", or with its own option in front as in "-vcodec
// libtheora ". The promise has to be read from each of them.
CommandFragments fragments(std::string extension, std::string vCodec)
{
    CommandFragments f;
    f.fileExtension = std::move(extension);
    f.vCodec = std::move(vCodec);
    return f;
}

// Rows fill this by position, so the order of the fields is part of the table: a field added in
// the middle shifts the values of every row.
struct OutputCase {
    // Becomes the test's name through the function at the end of the table, so it must be unique
    // and hold only letters, digits or underscores, as GoogleTest demands.
    std::string name;
    CommandFragments f;
    // True for a format that takes only the sound: the source may have a picture and the output
    // still needs none.
    bool audioOnly;
    MediaSummary source;
    MediaSummary output;
    // Zero gives the reason "empty", while a file of 258 without streams is told apart as holding
    // no video or sound.
    long long size;
    std::string fault; // a part of the reason; empty when the output counts
};

class OutputFaultTest : public ::testing::TestWithParam<OutputCase> {};

TEST_P(OutputFaultTest, CountsOnlyWhatTheFormatPromises)
{
    const auto& c = GetParam();
    // The length has some room: 58'900 ms for 60'000 is 1.8 percent short and counts, 12'000 does
    // not. Too long is a fault only where a length was asked for: 240'000 passes untrimmed, 45'000
    // fails against "-t 30 ".
    const auto fault = outputFault(promiseFor(c.f, c.audioOnly, c.source), c.output, c.size);
    if (c.fault.empty()) {
        // The message is evaluated only when the expectation fails, which is when the fault holds
        // a value, so the dereference is sound.
        EXPECT_FALSE(fault) << *fault;
    } else {
        // Has to end the test on failure, because the next line dereferences the fault whatever
        // its state.
        ASSERT_TRUE(fault);
        EXPECT_NE(fault->find(c.fault), std::string::npos) << *fault;
    }
}

CommandFragments trimmed(CommandFragments f, std::string start, std::string length)
{
    f.trimStart = std::move(start);
    // Despite the field's name this is a length and not an end position: "-ss 10 " with "-t 30 "
    // promises 30 seconds, not 20.
    f.trimEnd = std::move(length);
    return f;
}

CommandFragments copied(CommandFragments f)
{
    // With this word the output's picture is compared with the source's codec, and vCodec no
    // longer counts. The copied kAvi still carries "mpeg4", yet a VP9 source copied into it passes
    // as VP9.
    f.aVidCodec = "Passthrough";
    return f;
}

// Without this the fragments name no sound codec, and the rows then ask only that sound be
// present, whatever its format.
CommandFragments withSoundCodec(CommandFragments f, std::string aCodec)
{
    f.aCodec = std::move(aCodec);
    return f;
}

// Names no codec, so the extension alone must bring the promise of an MPEG-PS file with MPEG Video
// Version 2. A wrong container, Version 1 and a missing picture all share one reason.
const auto kDvd = fragments(".vob", "");
// The probe's words differ from the command's: ".mov" is met by the container "MPEG-4", and
// "mpeg4" by the format "MPEG-4 Visual".
const auto kQuickTime = fragments(".mov", "mpeg4");
const auto kAvi = fragments(".avi", "mpeg4");
// The options after the codec's name must not hide it: Version 1 is still refused here.
const auto kMpeg2 = fragments(".mpg", "mpeg2video -f vob");
// Runs 100 ms longer than kSource, which is no fault.
const MediaSummary kDvdStream = withSound(media("MPEG-PS", 60'100, "MPEG Video", "Version 2", "", true), "AC-3", "");
const auto kMp3 = withSoundCodec(fragments(".mp3", ""), "-acodec libmp3lame ");
const auto kTheora = withSoundCodec(fragments(".ogg", "-vcodec libtheora "), "-acodec libvorbis ");
// A variable-rate Matroska file whose sound ends two seconds before its picture.
const MediaSummary kShortSound =
    withStreams(media("Matroska", 12'020, "AVC", "", "V_MPEG4/ISO/AVC", true), 11'950, 10'030);
// When copied, this codec may come back as "vp09" or "VP90" and still match, while "vp08" must
// not.
const MediaSummary kVp9 = media("WebM", 10'000, "VP9", "", "V_VP9", true);
// Has no codec id, so a copy known only as "theo" can be matched only through the format's name.
const MediaSummary kTheoraSource = media("Ogg", 10'000, "Theora", "", "", true);

INSTANTIATE_TEST_SUITE_P(
    Outputs, OutputFaultTest,
    ::testing::Values(
        OutputCase{"DvdStream", kDvd, false, kSource, kDvdStream, 1000, ""},
        OutputCase{"DvdOfTheWrongKind", kDvd, false, kSource, media("MPEG-4", 60'000, "AVC", "", "avc1", true), 1000,
                   "The output is not a DVD stream."},
        OutputCase{"DvdWithMpeg1Video", kDvd, false, kSource,
                   media("MPEG-PS", 60'000, "MPEG Video", "Version 1", "", true), 1000, "not a DVD stream"},
        OutputCase{"DvdWithoutPicture", kDvd, false, kSource, media("MPEG-PS", 60'000, "", "", "", true), 1000,
                   "not a DVD stream"},
        OutputCase{"Mpeg2Version", kMpeg2, false, kSource,
                   media("MPEG-PS", 60'000, "MPEG Video", "Version 1", "", true), 1000,
                   "video is MPEG Video Version 1, not MPEG Video Version 2"},
        OutputCase{"WrongContainer", kQuickTime, false, kSource,
                   media("AVI", 60'000, "MPEG-4 Visual", "", "FMP4", true), 1000, "container is AVI, not MPEG-4"},
        OutputCase{"NoPicture", kQuickTime, false, kSource, media("MPEG-4", 60'000, "", "", "", true), 1000,
                   "no video stream"},
        OutputCase{"WrongCodec", kQuickTime, false, kSource, media("MPEG-4", 60'000, "AVC", "", "avc1", true), 1000,
                   "video is AVC, not MPEG-4 Visual"},
        OutputCase{"NoSound", kQuickTime, false, kSource,
                   media("MPEG-4", 60'000, "MPEG-4 Visual", "", "mp4v-20", false), 1000, "no sound"},
        OutputCase{"SoundOnlySourceNeedsNoPicture", kQuickTime, false, kSoundOnly,
                   media("MPEG-4", 60'000, "", "", "", true), 1000, ""},
        OutputCase{"SoundFormatNeedsNoPicture", fragments(".mp3", ""), true, kSource,
                   media("MPEG Audio", 60'000, "", "", "", true), 1000, ""},
        OutputCase{"Empty", kQuickTime, false, kSource, MediaSummary{}, 0, "The output is empty"},
        OutputCase{"NoStreams", fragments(".mpg", "mpeg1video"), false, kSource, media("MPEG-PS", 0, "", "", "", false),
                   258, "holds no video or sound"},
        OutputCase{"Unreadable", kQuickTime, false, kSource, MediaSummary{}, 4096, "holds no video or sound"},
        OutputCase{"CutShort", kQuickTime, false, kSource,
                   media("MPEG-4", 12'000, "MPEG-4 Visual", "", "mp4v-20", true), 1000,
                   "12.0 seconds long instead of 60.0: the conversion ended early"},
        OutputCase{"WithinTwoPercent", kQuickTime, false, kSource,
                   media("MPEG-4", 58'900, "MPEG-4 Visual", "", "mp4v-20", true), 1000, ""},
        OutputCase{"LongerThanTheSourceMeasured", kQuickTime, false, kSource,
                   media("MPEG-4", 240'000, "MPEG-4 Visual", "", "mp4v-20", true), 1000, ""},
        OutputCase{"TrimsSetTheLength", trimmed(kQuickTime, "-ss 10 ", "-t 30 "), false, kSource,
                   media("MPEG-4", 30'400, "MPEG-4 Visual", "", "mp4v-20", true), 1000, ""},
        OutputCase{"LongerThanAsked", trimmed(kQuickTime, "", "-t 30 "), false, kSource,
                   media("MPEG-4", 45'000, "MPEG-4 Visual", "", "mp4v-20", true), 1000,
                   "45.0 seconds long instead of 30.0."},
        OutputCase{"StartTrimShortens", trimmed(kQuickTime, "-ss 50 ", ""), false, kSource,
                   media("MPEG-4", 10'000, "MPEG-4 Visual", "", "mp4v-20", true), 1000, ""},
        // Another container may name a copied stream only by its codec id.
        OutputCase{"CopiedStreamByItsId", copied(kAvi), false, kSource, media("AVI", 60'000, "mp4v", "", "mp4v", true),
                   1000, ""},
        OutputCase{"CopiedStreamChanged", copied(kAvi), false, kSource, media("AVI", 60'000, "AVC", "", "H264", true),
                   1000, "video is AVC, not the source's MPEG-4 Visual"},
        OutputCase{"CopiedIntoDvd", copied(kDvd), false, media("MPEG-PS", 60'000, "MPEG Video", "Version 2", "", true),
                   kDvdStream, 1000, ""},
        // A codec is the same codec by any of its names.
        OutputCase{"CopiedVp9NamedByItsMp4Code", copied(fragments(".mp4", "")), false, kVp9,
                   media("MPEG-4", 10'000, "", "", "vp09", true), 1000, ""},
        OutputCase{"CopiedVp9NamedByItsAviCode", copied(kAvi), false, kVp9, media("AVI", 10'000, "", "", "VP90", true),
                   1000, ""},
        OutputCase{"CopiedTheoraNamedByItsCode", copied(kQuickTime), false, kTheoraSource,
                   media("MPEG-4", 10'000, "", "", "theo", true), 1000, ""},
        OutputCase{"CopiedVp9ChangedIntoVp8", copied(fragments(".mp4", "")), false, kVp9,
                   media("MPEG-4", 10'000, "", "", "vp08", true), 1000, "video is vp08, not the source's VP9"},
        // The sound's codec within its container.
        OutputCase{"Mp3", kMp3, true, kSource, withSound(media("MPEG Audio", 60'000, "", "", "", true), "MPEG Audio",
                                                         "Layer 3"),
                   1000, ""},
        OutputCase{"Mp2InsideMp3", kMp3, true, kSource,
                   withSound(media("MPEG Audio", 60'000, "", "", "", true), "MPEG Audio", "Layer 2"), 1000,
                   "sound is MPEG Audio Layer 2, not MPEG Audio Layer 3"},
        // Each output against the streams it converts.
        OutputCase{"SoundFormatKeepsTheShorterSound", kMp3, true, kShortSound,
                   withStreams(withSound(media("MPEG Audio", 10'060, "", "", "", true), "MPEG Audio", "Layer 3"), 0,
                               10'060),
                   1000, ""},
        OutputCase{"SoundFormatCutShort", kMp3, true, kShortSound,
                   withStreams(withSound(media("MPEG Audio", 6'000, "", "", "", true), "MPEG Audio", "Layer 3"), 0,
                               6'000),
                   1000, "The output is 6.0 seconds long instead of 10.0"},
        OutputCase{"VideoFormatKeepsBothLengths", kQuickTime, false, kShortSound,
                   withStreams(media("MPEG-4", 11'960, "MPEG-4 Visual", "", "mp4v-20", true), 11'960, 10'030), 1000,
                   ""},
        OutputCase{"VideoFormatWithItsSoundCutShort", kQuickTime, false, kShortSound,
                   withStreams(media("MPEG-4", 11'960, "MPEG-4 Visual", "", "mp4v-20", true), 11'960, 4'000), 1000,
                   "The output's sound is 4.0 seconds long instead of 10.0"},
        // An Ogg file whose picture has no length: the file's is the sound's.
        OutputCase{"PictureWithoutALength", kTheora, false, kShortSound,
                   withStreams(withSound(media("Ogg", 10'030, "Theora", "", "", true), "Vorbis", ""), 0, 10'030), 1000,
                   ""},
        OutputCase{"LengthOnlyInTheStream", fragments(".webm", "-vcodec libvpx-vp9 "), false,
                   media("WebM", 10'000, "VP9", "", "V_VP9", false),
                   withStreams(media("WebM", 0, "VP9", "", "V_VP9", false), 10'000, 0), 1000, ""},
        OutputCase{"StreamLengthCutShort", fragments(".webm", "-vcodec libvpx-vp9 "), false,
                   media("WebM", 10'000, "VP9", "", "V_VP9", false),
                   withStreams(media("WebM", 0, "VP9", "", "V_VP9", false), 3'000, 0), 1000,
                   "3.0 seconds long instead of 10.0"},
        // Nor a length that is the sound's.
        OutputCase{"TheoraGivenTheSoundsLength", kTheora, false, kShortSound,
                   withStreams(withSound(media("Ogg", 10'050, "Theora", "", "", true), "Vorbis", ""), 10'040, 10'050),
                   1000, ""},
        // A Theora-only Ogg file gives the probe no length at all: its
        // length cannot count against it.
        OutputCase{"NoLengthAnywhere", fragments(".ogg", "-vcodec libtheora "), false,
                   media("Ogg", 10'000, "Theora", "", "", false), media("Ogg", 0, "Theora", "", "", false), 1000, ""},
        OutputCase{"TrimmedShortSound", trimmed(kMp3, "", "-t 11 "), true, kShortSound,
                   withStreams(withSound(media("MPEG Audio", 10'030, "", "", "", true), "MPEG Audio", "Layer 3"), 0,
                               10'030),
                   1000, ""}),
    [](const auto& info) { return info.param.name; });

// An MP4 whose index says 60 s and whose data ends at 41 s.
TEST(OutputFindingTest, OutputAsShortAsTheSourcesDataIsKeptWithANote)
{
    // Shared by the three findings below, so that they differ only in the output or in the last
    // argument.
    const auto promise = promiseFor(kQuickTime, false, kSource);
    const auto output = withStreams(media("MPEG-4", 41'000, "MPEG-4 Visual", "", "mp4v-20", true), 41'000, 40'900);
    // True says that the engine found the source itself damaged, which turns the 19 missing
    // seconds from a fault into a note.
    const auto kept = outputFinding(promise, output, 1000, true);
    EXPECT_FALSE(kept.fault) << *kept.fault;
    // The note gives both lengths in seconds with one decimal, from 41'000 and 60'000 ms.
    EXPECT_NE(kept.note.find("41.0 seconds long, not 60.0, because the source is"), std::string::npos) << kept.note;
    // The engine found nothing wrong with the source: the conversion ended early.
    const auto cut = outputFinding(promise, output, 1000, false);
    ASSERT_TRUE(cut.fault);
    EXPECT_NE(cut.fault->find("the conversion ended early"), std::string::npos) << *cut.fault;
    // A rejected output carries its reason in the fault alone.
    EXPECT_TRUE(cut.note.empty());
    // A short source is no excuse for an output of the wrong kind.
    const auto wrong = withStreams(media("MPEG-4", 41'000, "AVC", "", "avc1", true), 41'000, 40'900);
    // Length and sound match the kept output above; only the codec differs, so the fault can come
    // from nothing else.
    EXPECT_TRUE(outputFinding(promise, wrong, 1000, true).fault);
}

} // namespace
} // namespace ondrel
