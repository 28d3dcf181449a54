// What the window's menus and codec pop-ups offer on an engine lacking one
// encoder: the real engine's identity with that encoder taken out.
#include "app/menu_availability.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

struct ItemCase {
    const char* missing; // the encoder the engine lacks
    const char* format;
    Field field;       // a pop-up
    const char* title; // its item
    bool refused;
};

class MenuAvailabilityTest : public ::testing::TestWithParam<ItemCase> {};

TEST_P(MenuAvailabilityTest, RefusesOnlyItemsThatAddTheMissingEncoder)
{
    const ItemCase& c = GetParam();
    test::TempHome home{false}; // keeps the stored answers out of the user's cache
    auto engine = EngineIdentityCache::of("/usr/bin/ffmpeg");
    ASSERT_TRUE(engine);
    engine->encoders.erase(engine->encoders.find(std::string_view{c.missing}));
    const MenuAvailability availability{engine};
    ConversionSettings settings;
    settings.format = c.format;
    settings.quality = "Normal";
    const std::string refusal = availability.popUpItemRefusal(settings, c.field, c.title);
    EXPECT_EQ(!refusal.empty(), c.refused) << refusal;
    if (c.refused) {
        EXPECT_NE(refusal.find(c.missing), std::string::npos) << refusal;
    }
}

INSTANTIATE_TEST_SUITE_P(Items, MenuAvailabilityTest,
                         ::testing::Values(ItemCase{"libx264", "MPEG-4", Field::VideoCodec, "H.264", true},
                                           ItemCase{"libx264", "MPEG-4", Field::VideoCodec, "MPEG-4", false},
                                           ItemCase{"libx264", "MPEG-4", Field::VideoCodec, "Auto", false},
                                           ItemCase{"libmp3lame", "MPEG-4", Field::AudioCodec, "MP3", true},
                                           // The Format itself lacks it: its menu item says so, not every codec item.
                                           ItemCase{"libtheora", "Theora", Field::AudioCodec, "AAC", false},
                                           ItemCase{"libx264", "MPEG-4", Field::VideoBitRate, "H.264", false}));

TEST(MenuAvailabilityTest, WithoutAnAnsweringEngineEverythingIsOffered)
{
    const MenuAvailability availability{std::nullopt};
    ConversionSettings settings;
    settings.format = "Theora";
    EXPECT_TRUE(availability.formatOffered("Theora"));
    EXPECT_TRUE(availability.formatReason("Theora").empty());
    EXPECT_TRUE(availability.qualityRefusal(settings, "High").empty());
    EXPECT_TRUE(availability.popUpItemRefusal(settings, Field::VideoCodec, "H.264").empty());
}

} // namespace
} // namespace ondrel
