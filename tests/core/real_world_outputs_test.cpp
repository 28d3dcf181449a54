// Sources of the kinds people have, converted for real: a variable frame rate
// whose sound ends before its picture, pictures without sound (Theora in Ogg,
// VP9 with alpha), an MP4 cut off before its index ends, and pictures at the
// ends of what codecs take. Each output is measured with the engine's own
// prober, not with the probe the output check asks.
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

using test::TempHome;

void engine(std::vector<std::string> args)
{
    args.insert(args.begin(), {TempHome::defaultEngine(), "-hide_banner", "-loglevel", "error", "-y"});
    const auto result = test::runProgram(args);
    ASSERT_EQ(result.status, 0) << result.err;
}

std::vector<std::string> testPicture(const std::string& size, const std::string& seconds, int rate = 25)
{
    return {"-f", "lavfi", "-i", "testsrc=s=" + size + ":r=" + std::to_string(rate) + ":d=" + seconds};
}

std::vector<std::string> sine(const std::string& seconds)
{
    return {"-f", "lavfi", "-i", "sine=frequency=440:duration=" + seconds};
}

std::vector<std::string> joined(std::vector<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

enum class Source { ShortSound, PictureOnly, TheoraOnly, Vp9Alpha, Truncated, Tiny, Wide };

// Makes the source in the folder; returns its path.
std::string makeSource(Source kind, const std::string& folder)
{
    switch (kind) {
    case Source::ShortSound: {
        // 5 s at 30 fps, then 15 fps to 11.9 s; the sound ends at 10.03 s.
        const std::string path = folder + "/short-sound.mkv";
        engine(joined({testPicture("320x240", "8.47", 30), sine("10.03"),
                       {"-vf", "setpts='if(lt(N,150),N/30,5+(N-150)/15)/TB'", "-vsync", "vfr", "-c:v", "libx264",
                        "-c:a", "aac", path}}));
        return path;
    }
    case Source::PictureOnly: {
        const std::string path = folder + "/picture-only.mp4";
        engine(joined({testPicture("320x240", "4"), {"-c:v", "libx264", path}}));
        return path;
    }
    case Source::TheoraOnly: {
        const std::string path = folder + "/theora-only.ogg";
        engine(joined({testPicture("320x240", "4"), {"-c:v", "libtheora", path}}));
        return path;
    }
    case Source::Vp9Alpha: {
        const std::string path = folder + "/alpha.webm";
        engine({"-f", "lavfi", "-i", "testsrc=s=320x240:r=25:d=4,format=yuva420p", "-c:v", "libvpx-vp9", "-deadline",
                "realtime", "-cpu-used", "8", path});
        return path;
    }
    case Source::Truncated: {
        // An index written first that promises 10 s; the data ends at 7 s.
        const std::string whole = folder + "/whole.mp4", path = folder + "/truncated.mp4";
        engine(joined({testPicture("320x240", "10"), sine("10"),
                       {"-c:v", "libx264", "-c:a", "aac", "-movflags", "+faststart", whole}}));
        const std::string data = test::readText(whole);
        test::writeText(path, data.substr(0, data.size() * 7 / 10));
        return path;
    }
    case Source::Tiny:
        return test::makeClip(folder + "/tiny.mp4", {.seconds = 1, .width = 2, .height = 2, .videoCodec = "libx264"});
    case Source::Wide:
        return test::makeClip(folder + "/wide.mkv", {.seconds = 1, .width = 4096, .height = 512});
    }
    return {};
}

struct RealWorldCase {
    std::string name;
    Source source;
    std::string format;
    std::vector<std::string> options;
    std::string refusal; // a part of why the file is refused; empty when it converts
    std::string video;   // the output's video codec as the engine names it; empty: no video
    bool audio = false;  // the output has sound
    double seconds = 0;  // the output's length
    std::string remark;  // a part of what the user is told of a converted file
};

RealWorldCase converts(std::string name, Source source, std::string format, std::vector<std::string> options,
                       std::string video, bool audio, double seconds, std::string remark = {})
{
    return {std::move(name), source, std::move(format), std::move(options), {}, std::move(video), audio, seconds,
            std::move(remark)};
}

RealWorldCase refused(std::string name, Source source, std::string format, std::string refusal)
{
    return {std::move(name), source, std::move(format), {}, std::move(refusal), {}, false, 0, {}};
}

class RealWorldOutputTest : public ::testing::TestWithParam<RealWorldCase> {};

TEST_P(RealWorldOutputTest, ConvertsIntoWhatTheFormatPromisesOrSaysWhyNot)
{
    const auto& c = GetParam();
    TempHome home;
    const std::string source = makeSource(c.source, home.dir("src"));
    std::vector<std::string> args{"--format", c.format, "--quality", "Normal", "--output", home.videos()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back(source);
    const auto result = test::runCli(args);
    const auto outputs = test::filesIn(home.videos());
    if (!c.refusal.empty()) {
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.err.find(c.refusal), std::string::npos) << result.err;
        EXPECT_TRUE(outputs.empty());
        return;
    }
    ASSERT_EQ(result.status, 0) << result.err;
    ASSERT_EQ(outputs.size(), 1u);
    const auto media = test::probeMedia(home.videos() + "/" + outputs.front());
    ASSERT_TRUE(media.ok);
    if (c.video.empty()) {
        EXPECT_EQ(media.first("video"), nullptr);
    } else {
        ASSERT_NE(media.first("video"), nullptr);
        EXPECT_EQ(media.first("video")->codec, c.video);
    }
    EXPECT_EQ(media.first("audio") != nullptr, c.audio);
    EXPECT_NEAR(media.duration, c.seconds, 0.6);
    if (c.remark.empty())
        EXPECT_EQ(result.err.find("remark"), std::string::npos) << result.err;
    else
        EXPECT_NE(result.err.find(c.remark), std::string::npos) << result.err;
}

const std::string kShorterSource = "because the source is: its data ends there, though its index gives it 10.0 seconds";

INSTANTIATE_TEST_SUITE_P(
    Sources, RealWorldOutputTest,
    ::testing::Values(
        // A sound Format keeps the sound, which ends two seconds before the picture.
        converts("ShortSoundIntoMp3", Source::ShortSound, "MP3", {}, "", true, 10.0),
        converts("ShortSoundIntoOpus", Source::ShortSound, "Opus", {}, "", true, 10.0),
        converts("ShortSoundIntoFlac", Source::ShortSound, "FLAC", {}, "", true, 10.0),
        converts("ShortSoundEvenedOut", Source::ShortSound, "AAC", {"--normalize-loudness"}, "", true, 10.0),
        converts("ShortSoundIntoTheora", Source::ShortSound, "Theora", {}, "theora", true, 12.0),
        converts("ShortSoundIntoMpeg4", Source::ShortSound, "MPEG-4", {}, "mpeg4", true, 12.0),
        // Pictures without sound.
        refused("PictureOnlyIntoMp3", Source::PictureOnly, "MP3", "This file has no sound"),
        converts("PictureOnlyIntoWebm", Source::PictureOnly, "WebM", {}, "vp9", false, 4.0),
        converts("TheoraOnlyIntoTheora", Source::TheoraOnly, "Theora", {}, "theora", false, 4.0),
        refused("TheoraOnlyIntoWav", Source::TheoraOnly, "WAV", "This file has no sound"),
        converts("Vp9AlphaIntoWebm", Source::Vp9Alpha, "WebM", {}, "vp9", false, 4.0),
        // A copied stream is the same codec under the container's own name for it.
        converts("Vp9AlphaCopiedIntoMp4", Source::Vp9Alpha, "MPEG-4", {"--video-codec", "Passthrough"}, "vp9", false,
                 4.0),
        // What the source's data holds, and a word on why it is shorter than its index.
        converts("TruncatedIntoMpeg4", Source::Truncated, "MPEG-4", {}, "mpeg4", true, 6.8, kShorterSource),
        converts("TruncatedIntoMp3", Source::Truncated, "MP3", {}, "", true, 6.8, kShorterSource),
        // Pictures at the ends of what codecs take.
        refused("TinyIntoAv1", Source::Tiny, "AV1 (MP4)", "AV1 needs a picture of at least 64×64 pixels"),
        refused("TinyIntoHevc", Source::Tiny, "HEVC (MP4)", "HEVC needs a picture of at least 16×16 pixels"),
        converts("TinyIntoFlash", Source::Tiny, "Flash", {}, "flv1", true, 1.0),
        refused("WideIntoMpeg2", Source::Wide, "MPEG-2", "This file's picture is 4096 pixels wide"),
        converts("WideScaledIntoMpeg2", Source::Wide, "MPEG-2", {"--size-width", "1024", "--size-height", "128"},
                 "mpeg2video", true, 1.0)),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace ondrel
