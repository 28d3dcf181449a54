// Sources a Format cannot take are refused before anything runs, with the
// reason and the remedy in Ondrel's words; what the Format's own size or the
// user's Size makes convertible is planned as usual.
#include "support/planned_commands.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

MediaSummary picture(int width, int height, bool sound)
{
    return test::probeAnswer("G|Matroska|4000|1|" + std::string{sound ? "1" : "0"} + "\nV|" + std::to_string(width) +
                             "|" + std::to_string(height) + "|100||AVC||V_MPEG4/ISO/AVC\n" +
                             (sound ? "A|AAC|48000\n" : ""));
}

struct RefusalCase {
    std::string format;
    std::vector<std::string> options;
    MediaSummary source;
    std::string refusal; // a part of it; empty when the file is planned
};

TEST(ConversionRefusalTest, WhatCannotWorkIsRefusedBeforeItRuns)
{
    const std::vector<RefusalCase> cases{
        {"MP3", {}, picture(320, 240, false), "This file has no sound, and MP3 keeps only the sound"},
        {"FLAC", {}, picture(320, 240, false), "has no sound"},
        {"MP3", {}, test::soundClip(), ""},
        {"MP3", {}, picture(320, 240, true), ""},
        {"MPEG-2", {}, picture(4096, 512, true), "This file's picture is 4096 pixels wide; MPEG-2 video takes"},
        {"MPEG-1", {}, picture(640, 4096, true), "4096 pixels high; MPEG-1 video"},
        {"MPEG-2", {"--size-width", "1920", "--size-height", "240"}, picture(4096, 512, true), ""},
        {"DVD-NTSC", {}, picture(4096, 512, true), ""},
        {"AV1 (MP4)", {}, picture(2, 2, true), "This file's picture is 2×2 pixels; AV1 needs a picture of at least 64×64"},
        {"AV1 (WebM)", {}, picture(2, 2, true), "AV1 needs"},
        {"HEVC (MP4)", {}, picture(2, 2, true), "HEVC needs a picture of at least 16×16"},
        {"HEVC (MP4)", {"--size-width", "320", "--size-height", "240"}, picture(2, 2, true), ""},
        {"HEVC (MP4)", {}, picture(320, 240, true), ""},
        // The engine's Flash encoder takes the smallest pictures.
        {"Flash", {}, picture(2, 2, true), ""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> options{"--format", c.format, "--quality", "Normal"};
        options.insert(options.end(), c.options.begin(), c.options.end());
        const auto plan = test::planInProcess(options, {"clip.mkv", c.source});
        ASSERT_EQ(plan.files.size(), 1u) << c.format;
        const PlannedFile& file = plan.files.front();
        if (c.refusal.empty()) {
            EXPECT_EQ(file.state, FileState::Pending) << c.format;
            EXPECT_FALSE(file.passes.empty()) << c.format;
        } else {
            EXPECT_EQ(file.state, FileState::Failed) << c.format;
            EXPECT_TRUE(file.passes.empty()) << c.format;
            ASSERT_EQ(file.engineErrors.size(), 1u) << c.format;
            EXPECT_NE(file.engineErrors.front().find(c.refusal), std::string::npos) << file.engineErrors.front();
        }
    }
}

} // namespace
} // namespace ondrel
