/*
 * Checks SettingsModel, which keeps the chosen values together with the enabled state of controls
 * and menu items and the menus' check marks. Choosing a Format runs its preset over that state,
 * and choosing a different one also resets the options. Some presets leave certain items
 * untouched, so the outcome can depend on the Format before; the table from allowedCases is
 * therefore tried after every menu Format and after none. The other tests follow single actions:
 * codec picks, resets, the freeze around a run, change notices and titles applied from outside.
 */
#include "settings/format_presets.h"
#include "settings/format_table.h"
#include "settings/settings_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace ondrel {
namespace {

using Titles = std::set<std::string>;

const Titles kDeviceVideo{"MPEG-4", "H.264"};
const Titles kFourChannels{"1 (Mono)", "2 (Stereo)", "4 (Surround)", "6 (5.1 Surround)"};
const Titles kAllChannels{"1 (Mono)", "2 (Stereo)", "4 (Surround)", "6 (5.1 Surround)", "8 (7.1 Surround)"};
const Titles kTwoChannels{"1 (Mono)", "2 (Stereo)"};
const Titles kCommonRates{"32000 Hz", "44100 Hz", "48000 Hz"};
const Titles kAllRates{"32000 Hz", "44100 Hz", "48000 Hz", "96000 Hz", "192000 Hz"};
// Together with kCommonRates this makes up kAllRates. The split is needed for presets that switch
// the high rates on but leave the common ones as they were.
const Titles kHighRates{"96000 Hz", "192000 Hz"};
const Titles kUpTo384{"128 Kbps", "160 Kbps", "192 Kbps", "256 Kbps", "320 Kbps", "384 Kbps"};
// Leaves out 384 Kbps, which the MPEG-1, MPEG-2 and DVD presets switch on themselves while leaving
// these lower rates alone.
const Titles kUpTo320{"128 Kbps", "160 Kbps", "192 Kbps", "256 Kbps", "320 Kbps"};
const Titles kAllBitRates{"128 Kbps", "160 Kbps", "192 Kbps", "256 Kbps", "320 Kbps", "384 Kbps", "640 Kbps"};

// One row of "what each Format allows": the enabled items of each pop-up, and
// the items whose state the previous Format decides.
struct AllowedCase {
    std::string format;
    // Such rows carry no VideoCodec entry, and the test skips that pop-up for them.
    bool audioOnly;
    // Each row needs an entry for AudioCodec, Channels, AudioSampleRate and AudioBitRate, and for
    // VideoCodec unless it is audio only, because the test reads them with at(), which throws on a
    // missing key.
    std::map<Field, Titles> enabled;
    // Items the preset does not touch. Each is expected in the state it had just before the Format
    // was chosen, whether on or off.
    std::map<Field, Titles> kept{};
    std::set<Field> wholeOff{}; // controls the Format takes away besides the video ones
};

// GoogleTest finds this through the namespace of AllowedCase and prints the Format's name for a
// failing row instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const AllowedCase& c)
{
    return out << c.format;
}

std::vector<AllowedCase> allowedCases()
{
    std::vector<AllowedCase> cases;
    // Makes one row for each named Format from a shared set of items. It has no parameter for
    // wholeOff, so rows that need one are added with push_back directly.
    auto add = [&](std::vector<std::string> formats, bool audioOnly, std::map<Field, Titles> enabled,
                   std::map<Field, Titles> kept = {}) {
        for (auto& f : formats)
            cases.push_back({f, audioOnly, enabled, kept});
    };
    // "Auto" and "Passthrough" are left out of all rows because the test expects them to be
    // enabled under every Format.
    add({"All Devices", "iPhone/iPod", "Retina", "iPod nano", "iPod classic", "iPad", "iPad Retina", "QuickTime"},
        false,
        {{Field::VideoCodec, kDeviceVideo},
         {Field::AudioCodec, {"AAC"}},
         {Field::Channels, kFourChannels},
         {Field::AudioSampleRate, kCommonRates},
         {Field::AudioBitRate, kUpTo384}});
    add({"Apple TV", "ATV 1080p"}, false,
        {{Field::VideoCodec, kDeviceVideo},
         {Field::AudioCodec, {"AAC", "AC3"}},
         {Field::Channels, kFourChannels},
         {Field::AudioSampleRate, kCommonRates},
         {Field::AudioBitRate, kUpTo384}});
    add({"MPEG-4"}, false,
        {{Field::VideoCodec, {"MPEG-4", "H.264", "H.265"}},
         {Field::AudioCodec, {"AAC", "MP3"}},
         {Field::Channels, kFourChannels},
         {Field::AudioSampleRate, kCommonRates},
         {Field::AudioBitRate, kUpTo384}});
    add({"Matroska"}, false,
        {{Field::VideoCodec, {"H.264", "H.265"}},
         {Field::AudioCodec, {"AC3"}},
         {Field::Channels, kAllChannels},
         {Field::AudioSampleRate, kAllRates},
         {Field::AudioBitRate, kAllBitRates}});
    // Two channels is the state right after the preset; picking AC3 afterwards opens the larger
    // layouts.
    add({"AVI"}, false,
        {{Field::VideoCodec, {"MPEG-4", "M-JPEG"}},
         {Field::AudioCodec, {"AC3", "MP3", "PCM"}},
         {Field::Channels, kTwoChannels},
         {Field::AudioSampleRate, kCommonRates},
         {Field::AudioBitRate, kAllBitRates}});
    add({"DivX", "Xvid"}, false,
        {{Field::VideoCodec, {"MPEG-4"}},
         {Field::AudioCodec, {"AC3", "MP3"}},
         {Field::Channels, kTwoChannels},
         {Field::AudioSampleRate, kCommonRates},
         {Field::AudioBitRate, kAllBitRates}});
    add({"Win Media"}, false,
        {{Field::VideoCodec, {"WMV"}},
         {Field::AudioCodec, {"WMA"}},
         {Field::Channels, kTwoChannels},
         {Field::AudioSampleRate, kCommonRates},
         {Field::AudioBitRate, kAllBitRates}});
    // With 44100 Hz as the only rate on, 32000 Hz and 48000 Hz are off, and a Format that keeps
    // the common rates will inherit that.
    add({"Flash"}, false,
        {{Field::VideoCodec, {"H.263"}},
         {Field::AudioCodec, {"MP3"}},
         {Field::Channels, kTwoChannels},
         {Field::AudioSampleRate, {"44100 Hz"}},
         {Field::AudioBitRate, kAllBitRates}});
    add({"Theora"}, false,
        {{Field::VideoCodec, {"Theora"}},
         {Field::AudioCodec, {"Vorbis"}},
         {Field::Channels, kFourChannels},
         {Field::AudioSampleRate, kCommonRates},
         {Field::AudioBitRate, kUpTo384}});
    add({"WebM"}, false,
        {{Field::VideoCodec, {"VP8", "VP9"}},
         {Field::AudioCodec, {"Vorbis"}},
         {Field::Channels, kFourChannels},
         {Field::AudioSampleRate, kCommonRates},
         {Field::AudioBitRate, kUpTo384}});
    // Theora, the common rates and the bit rates up to 320 Kbps stay as they were. After WebM the
    // Theora item is therefore still off, and after the Theora Format it is still on. 640 Kbps is
    // neither enabled nor kept, so it must be off whatever came before.
    add({"MPEG-1"}, false,
        {{Field::VideoCodec, {"MPEG-1"}},
         {Field::AudioCodec, {"MP2"}},
         {Field::Channels, kTwoChannels},
         {Field::AudioSampleRate, kHighRates},
         {Field::AudioBitRate, {"384 Kbps"}}},
        {{Field::VideoCodec, {"Theora"}}, {Field::AudioSampleRate, kCommonRates}, {Field::AudioBitRate, kUpTo320}});
    add({"MPEG-2"}, false,
        {{Field::VideoCodec, {"MPEG-2"}},
         {Field::AudioCodec, {"MP2"}},
         {Field::Channels, kTwoChannels},
         {Field::AudioSampleRate, kHighRates},
         {Field::AudioBitRate, {"384 Kbps"}}},
        {{Field::VideoCodec, {"Theora"}}, {Field::AudioSampleRate, kCommonRates}, {Field::AudioBitRate, kUpTo320}});
    // Keeps the same items as MPEG-1 and MPEG-2, but switches on 640 Kbps and all channel layouts
    // too.
    add({"DVD-NTSC", "DVD-PAL"}, false,
        {{Field::VideoCodec, {"MPEG-2"}},
         {Field::AudioCodec, {"AC3"}},
         {Field::Channels, kAllChannels},
         {Field::AudioSampleRate, kHighRates},
         {Field::AudioBitRate, {"384 Kbps", "640 Kbps"}}},
        {{Field::VideoCodec, {"Theora"}}, {Field::AudioSampleRate, kCommonRates}, {Field::AudioBitRate, kUpTo320}});
    // Rows from here on marked true are audio only, so the video controls are expected to be off,
    // apart from the AllStreams exception made in the test.
    add({"AAC"}, true,
        {{Field::AudioCodec, {"AAC"}},
         {Field::Channels, kFourChannels},
         {Field::AudioSampleRate, kCommonRates},
         {Field::AudioBitRate, kUpTo384}});
    add({"ALAC"}, true,
        {{Field::AudioCodec, {"ALAC"}},
         {Field::Channels, kAllChannels},
         {Field::AudioSampleRate, kAllRates},
         {Field::AudioBitRate, kAllBitRates}});
    add({"MP3"}, true,
        {{Field::AudioCodec, {"MP3"}},
         {Field::Channels, kTwoChannels},
         {Field::AudioSampleRate, kCommonRates},
         {Field::AudioBitRate, kAllBitRates}});
    add({"WAV", "AIFF"}, true,
        {{Field::AudioCodec, {"PCM"}},
         {Field::Channels, kAllChannels},
         {Field::AudioSampleRate, kAllRates},
         {Field::AudioBitRate, kAllBitRates}});
    add({"WMA"}, true,
        {{Field::AudioCodec, {"WMA"}},
         {Field::Channels, kTwoChannels},
         {Field::AudioSampleRate, kCommonRates},
         {Field::AudioBitRate, kAllBitRates}});
    add({"AC3"}, true,
        {{Field::AudioCodec, {"AC3"}},
         {Field::Channels, kAllChannels},
         {Field::AudioSampleRate, kAllRates},
         {Field::AudioBitRate, kAllBitRates}});
    // One pass only; FLAC, being lossless, has no bit rate.
    for (const char* format : {"AV1 (MP4)", "HEVC (MP4)"})
        cases.push_back({format,
                         false,
                         {{Field::VideoCodec, {}},
                          {Field::AudioCodec, {"AAC"}},
                          {Field::Channels, kFourChannels},
                          {Field::AudioSampleRate, kCommonRates},
                          {Field::AudioBitRate, kUpTo384}},
                         {},
                         {Field::TwoPass}});
    // An empty set does not mean unchecked: every named codec must be off, leaving only "Auto" and
    // "Passthrough".
    cases.push_back({"AV1 (WebM)",
                     false,
                     {{Field::VideoCodec, {}},
                      {Field::AudioCodec, {}},
                      {Field::Channels, kTwoChannels},
                      {Field::AudioSampleRate, {"48000 Hz"}},
                      {Field::AudioBitRate, kUpTo384}},
                     {},
                     {Field::TwoPass}});
    add({"Opus"}, true,
        {{Field::AudioCodec, {}},
         {Field::Channels, kTwoChannels},
         {Field::AudioSampleRate, {"48000 Hz"}},
         {Field::AudioBitRate, kUpTo384}});
    // The bit rate pop-up is off as a whole, yet its items are still compared. A control's own
    // flag and the flags of its items are separate state.
    cases.push_back({"FLAC",
                     true,
                     {{Field::AudioCodec, {}},
                      {Field::Channels, kAllChannels},
                      {Field::AudioSampleRate, kAllRates},
                      {Field::AudioBitRate, kUpTo384}},
                     {},
                     {Field::AudioBitRate}});
    return cases;
}

// Controls that an audio-only Format switches off, with AllStreams as the one that some of those
// Formats leave on.
const std::vector<Field> kVideoControls{
    Field::VideoCodec,   Field::VideoFrameRate,   Field::TwoPass,       Field::Deinterlace,
    Field::VideoBitRate, Field::SizeWidth,        Field::SizeHeight,    Field::CropTop,
    Field::CropBottom,   Field::CropLeft,         Field::CropRight,     Field::FileSize,
    Field::JoinVideos,   Field::KeepOriginalDate, Field::CopySubtitles, Field::AllStreams};
// The pop-ups whose items differ by Format. Frame rate and volume items are not compared.
const std::vector<Field> kItemPopUps{Field::VideoCodec, Field::AudioCodec, Field::Channels, Field::AudioSampleRate,
                                     Field::AudioBitRate};

// Returns a copy of every item's flag, so it still shows the old state after the next preset has
// changed the model.
std::map<Field, std::map<std::string, bool>> itemStates(const SettingsModel& model)
{
    std::map<Field, std::map<std::string, bool>> states;
    for (const auto& field : kItemPopUps)
        for (const auto& item : model.items(field))
            states[field][item.title] = item.enabled;
    return states;
}

class FormatAllowsTest : public ::testing::TestWithParam<AllowedCase> {};

// After any previous Format (or none), the preset leaves exactly the table's
// items enabled, the kept ones as the previous Format left them, and the
// whole controls as video or audio-only Formats have them.
TEST_P(FormatAllowsTest, PresetLeavesTheTablesItemsAndControls)
{
    const AllowedCase& row = GetParam();
    // The empty name stands for a model on which no Format was chosen. The row's own Format is
    // among the others, so running a preset twice is covered too.
    std::vector<std::string> previous{""};
    for (const auto& entry : allFormats())
        previous.emplace_back(entry.name);

    for (const auto& before : previous) {
        // Adds the previous Format to each failure message below, which otherwise would not say
        // which of the many rounds failed.
        SCOPED_TRACE("after \"" + before + "\"");
        // A new model for each round keeps leftovers to exactly one previous Format.
        SettingsModel model;
        if (!before.empty()) {
            ASSERT_EQ(model.chooseFormat(before), ChoiceOutcome::Applied);
        }
        // Has to be taken between the two choices, since the kept items are measured against this
        // state.
        const auto was = itemStates(model);
        ASSERT_EQ(model.chooseFormat(row.format), ChoiceOutcome::Applied);

        for (const auto& field : kItemPopUps) {
            // Without this skip, at() would throw on the next line for an audio-only row.
            if (field == Field::VideoCodec && row.audioOnly) continue;
            const Titles& enabled = row.enabled.at(field);
            const Titles kept = row.kept.contains(field) ? row.kept.at(field) : Titles{};
            for (const auto& item : model.items(field)) {
                bool expected = item.title == "Auto" || item.title == "Passthrough" || enabled.contains(item.title);
                // Overrides the table's answer. After Flash, for example, 48000 Hz is off, so
                // MPEG-1 is expected to leave it off; after AVI it is on and stays on.
                if (kept.contains(item.title)) expected = was.at(field).at(item.title);
                EXPECT_EQ(item.enabled, expected) << fieldName(field) << " \"" << item.title << "\"";
            }
        }
        const bool dvd = isDvdFormat(row.format);
        // These three audio-only Formats leave AllStreams enabled; the remaining audio-only ones
        // do not.
        const bool allStreamsBack = row.format == "AAC" || row.format == "ALAC" || row.format == "WMA";
        for (const auto& control : kVideoControls) {
            // For AllStreams this gives true under AAC and false under MP3. For TwoPass under "AV1
            // (MP4)" the first half is true, but wholeOff turns the result to false.
            const bool expected =
                (!row.audioOnly || (control == Field::AllStreams && allStreamsBack)) && !row.wholeOff.contains(control);
            EXPECT_EQ(model.isEnabled(control), expected) << fieldName(control);
        }
        EXPECT_EQ(model.isEnabled(Field::CreateDVD), dvd);
        // A control a previous Format took away whole comes back.
        for (const auto& untouched : {Field::Channels, Field::AudioCodec, Field::AudioBitRate, Field::Volume,
                                      Field::FixAudioSync, Field::NormalizeLoudness, Field::TrimStartMin})
            EXPECT_EQ(model.isEnabled(untouched), !row.wholeOff.contains(untouched)) << fieldName(untouched);
        EXPECT_EQ(model.values().format, row.format);
        // Going through the full menu shows that the previous Format's check mark is gone, not
        // just that the new one is set.
        for (const auto& entry : allFormats())
            EXPECT_EQ(model.isFormatChecked(entry.name), entry.name == row.format) << entry.name;
    }
}

// The rows come straight from allowedCases, so a Format added there is tested against all the
// others without further changes.
INSTANTIATE_TEST_SUITE_P(EveryFormat, FormatAllowsTest, ::testing::ValuesIn(allowedCases()));

// The names are sorted and compared as lists rather than sets, so a Format with two presets fails
// as surely as one with none.
TEST(FormatPresetsTest, EveryMenuFormatHasExactlyOnePreset)
{
    std::vector<std::string_view> menu, presets;
    for (const auto& entry : allFormats())
        menu.push_back(entry.name);
    for (const auto& preset : formatPresets())
        presets.push_back(preset.format);
    std::sort(menu.begin(), menu.end());
    std::sort(presets.begin(), presets.end());
    EXPECT_EQ(presets, menu);
}

// Pop-up items by name, so the cases below read like the menus.
bool enabled(const SettingsModel& m, Field field, const std::string& title)
{
    return m.isItemEnabled(field, title);
}

TEST(SettingsModelTest, SampleRatesAfterFlashOrAviThenMpeg1)
{
    // Flash leaves only 44100 Hz on and MPEG-1 does not touch the common rates, so the other two
    // stay off.
    SettingsModel afterFlash;
    afterFlash.chooseFormat("Flash");
    afterFlash.chooseFormat("MPEG-1");
    EXPECT_FALSE(enabled(afterFlash, Field::AudioSampleRate, "48000 Hz"));
    EXPECT_FALSE(enabled(afterFlash, Field::AudioSampleRate, "32000 Hz"));

    // AVI switches all three common rates on, and the same MPEG-1 preset then leaves them on.
    SettingsModel afterAvi;
    afterAvi.chooseFormat("AVI");
    afterAvi.chooseFormat("MPEG-1");
    EXPECT_TRUE(enabled(afterAvi, Field::AudioSampleRate, "48000 Hz"));
    EXPECT_TRUE(enabled(afterAvi, Field::AudioSampleRate, "32000 Hz"));
}

TEST(SettingsModelTest, AudioCodecPicksAdjustTheItems)
{
    SettingsModel avi;
    avi.chooseFormat("AVI");
    // The AVI preset allows one or two channels. The AC3 pick adds the three larger layouts, and
    // going back to "Auto" must take them away again.
    ASSERT_EQ(avi.choosePopUpItem(Field::AudioCodec, "AC3"), ChoiceOutcome::Applied);
    for (const auto* title : {"4 (Surround)", "6 (5.1 Surround)", "8 (7.1 Surround)"})
        EXPECT_TRUE(enabled(avi, Field::Channels, title)) << title;
    avi.choosePopUpItem(Field::AudioCodec, "Auto");
    for (const auto* title : {"4 (Surround)", "6 (5.1 Surround)", "8 (7.1 Surround)"})
        EXPECT_FALSE(enabled(avi, Field::Channels, title)) << title;
    EXPECT_FALSE(enabled(avi, Field::AudioSampleRate, "96000 Hz"));
    EXPECT_FALSE(enabled(avi, Field::AudioSampleRate, "192000 Hz"));

    SettingsModel appleTV;
    appleTV.chooseFormat("Apple TV");
    // Picking one codec must not switch off another that the Format allows, or the user could not
    // change back.
    appleTV.choosePopUpItem(Field::AudioCodec, "AAC");
    EXPECT_TRUE(enabled(appleTV, Field::AudioCodec, "AC3"));

    SettingsModel iPad;
    iPad.chooseFormat("iPad");
    // A disabled item is refused with its own outcome, different from the one for a disabled
    // control.
    EXPECT_EQ(iPad.choosePopUpItem(Field::AudioCodec, "AC3"), ChoiceOutcome::ItemDisabled);
    // The reverse of the Apple TV case: picking AAC must not switch on a codec the Format has
    // ruled out.
    iPad.choosePopUpItem(Field::AudioCodec, "AAC");
    EXPECT_FALSE(enabled(iPad, Field::AudioCodec, "AC3"));

    SettingsModel mpeg4;
    mpeg4.chooseFormat("MPEG-4");
    // Goes to MP3 and back, so both codecs must still be on offer after each has been picked.
    mpeg4.choosePopUpItem(Field::AudioCodec, "MP3");
    mpeg4.choosePopUpItem(Field::AudioCodec, "AAC");
    EXPECT_TRUE(enabled(mpeg4, Field::AudioCodec, "MP3"));
    EXPECT_EQ(mpeg4.values().audioCodec, "AAC");
}

TEST(SettingsModelTest, ChoosingTheShownChoiceAgainKeepsTheOptions)
{
    SettingsModel model;
    model.chooseFormat("AVI");
    model.chooseQuality("High");
    model.setCheckBox(Field::TwoPass, true);
    // Below the minimum, so it is stored as "250 Kbps". That text then shows whether the options
    // were reset.
    model.setText(Field::VideoBitRate, "100");
    ASSERT_EQ(model.values().videoBitRate, "250 Kbps");
    // Switches on the six-channel item that AVI's preset has off. Its state later reveals whether
    // the preset ran again.
    model.choosePopUpItem(Field::AudioCodec, "AC3");
    ASSERT_TRUE(enabled(model, Field::Channels, "6 (5.1 Surround)"));

    // Neither call changes the shown choice, so the check box, the text and the codec must all
    // survive.
    model.chooseQuality("High");
    model.chooseFormat("AVI");
    EXPECT_TRUE(model.values().twoPass);
    EXPECT_EQ(model.values().videoBitRate, "250 Kbps");
    EXPECT_EQ(model.values().audioCodec, "AC3");
    // The preset runs again although nothing was reset.
    EXPECT_FALSE(enabled(model, Field::Channels, "6 (5.1 Surround)"));

    // A different Quality clears the options but leaves the Format as it is.
    model.chooseQuality("Normal");
    EXPECT_FALSE(model.values().twoPass);
    EXPECT_EQ(model.values().videoBitRate, "");
    EXPECT_EQ(model.values().format, "AVI");
    EXPECT_TRUE(model.isQualityChecked("Normal"));
    EXPECT_FALSE(model.isQualityChecked("High"));

    model.setCheckBox(Field::Deinterlace, true);
    // A different Format clears the options as well, and this time the Quality is what stays.
    model.chooseFormat("DivX");
    EXPECT_FALSE(model.values().deinterlace);
    EXPECT_EQ(model.values().quality, "Normal");
}

TEST(SettingsModelTest, ResetKeepsEnabledFlagsAndAddedTitles)
{
    SettingsModel model;
    model.chooseFormat("MP3");
    // 96 Kbps is not among the usual bit rates; applying it adds it to the menu as an enabled
    // item.
    ASSERT_TRUE(model.applyValue(Field::AudioBitRate, "96 Kbps"));
    // Only the values go back. The MP3 preset's disabled TwoPass and the added title both remain.
    model.resetButton();
    EXPECT_EQ(model.values().audioBitRate, "Auto");
    EXPECT_FALSE(model.isEnabled(Field::TwoPass));
    EXPECT_TRUE(model.isItemEnabled(Field::AudioBitRate, "96 Kbps"));
}

TEST(SettingsModelTest, AFrozenPanelRefusesChangesAndComesBackWhole)
{
    SettingsModel model;
    model.chooseFormat("MP3");
    model.chooseQuality("Normal");
    model.pleaseWaitDisable();
    // Refused because of the run, while choosing the Quality already shown changes nothing and so
    // counts as applied. The Format and the check box answer as disabled controls instead.
    EXPECT_EQ(model.chooseQuality("High"), ChoiceOutcome::WaitForRun);
    EXPECT_EQ(model.chooseQuality("Normal"), ChoiceOutcome::Applied);
    EXPECT_EQ(model.chooseFormat("AVI"), ChoiceOutcome::ControlDisabled);
    EXPECT_EQ(model.setCheckBox(Field::FixAudioSync, true), ChoiceOutcome::ControlDisabled);
    EXPECT_EQ(model.values().quality, "Normal");
    EXPECT_FALSE(model.resetButtonEnabled());
    EXPECT_FALSE(model.listEditingEnabled());

    // Takes the name of a Format. The video controls do not depend on it here, but CreateDVD does:
    // it stays off for MP3 and comes back for DVD-PAL below.
    model.pleaseWaitEnable("MP3");
    // The Format's preset is not applied again: video controls are back too.
    for (const auto& control : kVideoControls)
        EXPECT_TRUE(model.isEnabled(control)) << fieldName(control);
    EXPECT_FALSE(model.isEnabled(Field::CreateDVD));
    EXPECT_TRUE(model.isEnabled(Field::Format));

    model.chooseFormat("DVD-PAL");
    model.pleaseWaitDisable();
    model.pleaseWaitEnable("DVD-PAL");
    EXPECT_TRUE(model.isEnabled(Field::CreateDVD));
}

TEST(SettingsModelTest, ARunTakingAddedFilesGivesBackTheChoicesButNotTheList)
{
    SettingsModel model;
    model.chooseFormat("Matroska");
    model.chooseQuality("High");
    model.pleaseWaitDisable();
    // Ends the freeze but not the hold. Choices and the reset button work again, while the list
    // stays locked until pleaseWaitEnable.
    model.pleaseWaitEnableChoices("Matroska");
    EXPECT_FALSE(model.isFrozen());
    EXPECT_TRUE(model.isHeldForRun());
    EXPECT_FALSE(model.listEditingEnabled());
    EXPECT_TRUE(model.resetButtonEnabled());
    // Still off because Matroska is not a DVD Format.
    EXPECT_FALSE(model.isEnabled(Field::CreateDVD));
    EXPECT_EQ(model.chooseQuality("Normal"), ChoiceOutcome::Applied);
    // Made while the run goes on. Its preset disables the video codec, which the end of the run
    // must not undo.
    EXPECT_EQ(model.chooseFormat("MP3"), ChoiceOutcome::Applied);

    // The run's end gives the list back and keeps what the MP3 preset took away.
    model.pleaseWaitEnable("Matroska");
    EXPECT_FALSE(model.isHeldForRun());
    EXPECT_TRUE(model.listEditingEnabled());
    // Unlike in the frozen panel test, the choices were already given back, so this second call
    // must not switch the video controls on again.
    EXPECT_FALSE(model.isEnabled(Field::VideoCodec));
    // The name passed at the end of the run is the one it started with, and it must not replace
    // the newer choice.
    EXPECT_EQ(model.values().format, "MP3");
    EXPECT_EQ(model.values().quality, "Normal");
}

TEST(SettingsModelTest, AdvancedPanelNeedsFormatAndQuality)
{
    SettingsModel model;
    model.chooseFormat("iPad");
    // A Format alone is not enough. The check returns a refusal to show, and returns nothing once
    // the Quality is chosen too.
    const auto refusal = model.advancedPanelCheck();
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->title, "Select Format and Quality first...");
    model.chooseQuality("High");
    EXPECT_FALSE(model.advancedPanelCheck());
}

TEST(SettingsModelTest, OneActionIsOneChange)
{
    SettingsModel model;
    int changes = 0;
    model.setChangeHandler([&] { ++changes; });
    model.chooseFormat("Matroska");
    // The preset changes many items and controls, yet the handler runs once for the whole action.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(model.version(), 1u);
    model.choosePopUpItem(Field::AudioCodec, "AC3");
    EXPECT_EQ(changes, 2);
}

struct TitleCase {
    Field field;
    std::string title;
    bool accepted;
};

class AppliedTitleTest : public ::testing::TestWithParam<TitleCase> {};

// A title from outside is taken only in its field's own form; anything else
// would end up in an engine command.
TEST_P(AppliedTitleTest, TakesOnlyTheFieldsOwnForm)
{
    const auto& c = GetParam();
    SettingsModel model;
    // Where this is taken, the field moves off "Auto" first. The last check can then tell a
    // refused title that puts "Auto" back from one that leaves the old value standing.
    model.applyValue(c.field, "Passthrough");
    EXPECT_EQ(model.applyValue(c.field, c.title), c.accepted);
    const auto& items = model.items(c.field);
    // An accepted title must be in the menu whether it was there before or was added now; a
    // refused one must not have been added.
    const bool listed = std::any_of(items.begin(), items.end(), [&](const PopUpItem& i) { return i.title == c.title; });
    EXPECT_EQ(listed, c.accepted);
    // The text entry of fieldInfo is a pointer to a member of the settings, so one line can read
    // the value of whichever field the case names.
    EXPECT_EQ(model.values().*fieldInfo(c.field).text, c.accepted ? c.title : "Auto");
}

// The accepted titles include ones outside the usual menus, such as "96 Kbps" and "3 (Surround)",
// so it is the form that counts for these fields. Several refused ones begin with a valid form and
// fail for what follows it. "Opus" is a plain word but is still refused as an audio codec.
INSTANTIATE_TEST_SUITE_P(Titles, AppliedTitleTest,
                         ::testing::Values(TitleCase{Field::AudioBitRate, "96 Kbps", true},
                                           TitleCase{Field::AudioSampleRate, "22050 Hz", true},
                                           TitleCase{Field::VideoFrameRate, "12.5 fps", true},
                                           TitleCase{Field::Channels, "3 (Surround)", true},
                                           TitleCase{Field::VideoCodec, "H.264", true},
                                           TitleCase{Field::Volume, "- 50%", true},
                                           TitleCase{Field::VideoCodec, "libx264 -y; touch owned", false},
                                           TitleCase{Field::AudioBitRate, "128k $(touch owned)", false},
                                           TitleCase{Field::AudioSampleRate, "44100 Hz`touch owned`", false},
                                           TitleCase{Field::Volume, "+ 25%' ; rm -rf ~ '", false},
                                           TitleCase{Field::Channels, "2\" (Stereo)", false},
                                           TitleCase{Field::AudioCodec, "Opus", false}));

} // namespace
} // namespace ondrel
