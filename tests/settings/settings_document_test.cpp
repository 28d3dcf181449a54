/*
 * Checks the two ways settings leave a SettingsModel and come back: a text document of 29 lines in
 * fixed order, and named keys in a defaults store. Both write the model's values(), and both treat
 * what they read as outside input. A document with too few lines or with characters outside ASCII
 * changes nothing, while one with unacceptable titles is applied without them and the refused
 * fields are reported. Loading a document leaves the menus' check marks alone; restoring from the
 * defaults sets them.
 */
#include "platform/memory_defaults.h"
#include "settings/remembered_settings.h"
#include "settings/settings_document.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ondrel {
namespace {

// Only text closed by a line feed counts as a line, so "a\nb" gives just "a". That suits saved
// documents, whose last line is closed too.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// Format and Quality come first because choosing a different one later would reset the options.
// The DVD Format is also what enables the CreateDVD check box.
SettingsModel busyModel()
{
    SettingsModel model;
    model.chooseFormat("DVD-PAL");
    model.chooseQuality("High");
    model.choosePopUpItem(Field::AudioCodec, "AC3");
    model.choosePopUpItem(Field::Channels, "6 (5.1 Surround)");
    model.choosePopUpItem(Field::Volume, "- 25%");
    model.setCheckBox(Field::CreateDVD, true);
    model.setCheckBox(Field::TwoPass, true);
    model.setText(Field::VideoBitRate, "4000");
    // Seconds stop at 59, so this is stored as "59s".
    model.setText(Field::TrimEndSec, "75");
    model.setText(Field::CropLeft, "8");
    return model;
}

TEST(SettingsDocumentTest, AutoSettingsWriteAutoZeroAndEmptyLines)
{
    SettingsModel model;
    model.chooseFormat("MPEG-4");
    model.chooseQuality("Normal");
    const std::string text = saveSettingsString(model.values());
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 29);
    const auto lines = linesOf(text);
    ASSERT_EQ(lines.size(), 29u);
    EXPECT_EQ(lines[0], "Normal");
    EXPECT_EQ(lines[1], "MPEG-4");
    // Positions count from zero. These are the pop-ups, the next group holds the on/off settings
    // as numbers, and 10 to 21 are the text fields, which are empty when unset.
    for (const auto i : {2, 3, 4, 5, 6, 7, 23})
        EXPECT_EQ(lines[i], "Auto") << "line " << i + 1;
    for (const auto i : {8, 9, 22, 24, 25, 26, 27, 28})
        EXPECT_EQ(lines[i], "0") << "line " << i + 1;
    for (int i = 10; i <= 21; ++i)
        EXPECT_EQ(lines[i], "") << "line " << i + 1;
}

TEST(SettingsDocumentTest, SaveLoadSaveGivesTheSameBytes)
{
    // The fresh model covers the case where no Format or Quality has been chosen; that must load
    // without an alert as well.
    for (const SettingsModel& original : {SettingsModel{}, busyModel()}) {
        const std::string first = saveSettingsString(original.values());
        SettingsModel loaded;
        const LoadOutcome outcome = loadSettings(loaded, first);
        EXPECT_TRUE(outcome.applied);
        EXPECT_FALSE(outcome.alert);
        EXPECT_EQ(loaded.values(), original.values());
        EXPECT_EQ(saveSettingsString(loaded.values()), first);
    }
}

TEST(SettingsDocumentTest, LoadingChangesLabelsButNotCheckMarksOrPresets)
{
    SettingsModel model;
    model.chooseFormat("MP3");
    model.chooseQuality("Normal");
    loadSettings(model, saveSettingsString(busyModel().values()));
    EXPECT_EQ(model.values().format, "DVD-PAL");
    EXPECT_EQ(model.values().quality, "High");
    EXPECT_TRUE(model.isFormatChecked("MP3"));
    EXPECT_TRUE(model.isQualityChecked("Normal"));
    // The MP3 preset's disabled state outlives the load, although the value itself is now on.
    // Values and enabled flags are kept apart.
    EXPECT_FALSE(model.isEnabled(Field::CreateDVD));
    EXPECT_TRUE(model.values().createDVD);
}

struct UnusableCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    std::string name;
    std::string text;
    // A piece of the alert's message, not the whole of it.
    std::string says;
};

class UnusableDocumentTest : public ::testing::TestWithParam<UnusableCase> {};

TEST_P(UnusableDocumentTest, AppliesNothingAndSaysSo)
{
    // Starting from settings that differ from the defaults makes a partial load or a reset show up
    // in the comparison with before.
    SettingsModel model = busyModel();
    const ConversionSettings before = model.values();
    const LoadOutcome outcome = loadSettings(model, GetParam().text);
    EXPECT_FALSE(outcome.applied);
    ASSERT_TRUE(outcome.alert);
    EXPECT_NE(outcome.alert->message.find(GetParam().says), std::string::npos) << outcome.alert->message;
    EXPECT_EQ(model.values(), before);
}

std::string autoDocument()
{
    return saveSettingsString(ConversionSettings{});
}

INSTANTIATE_TEST_SUITE_P(
    Documents, UnusableDocumentTest,
    ::testing::Values(UnusableCase{"Empty", "", "0 of its 29"},
                      UnusableCase{"TwentyEightLines", autoDocument().substr(0, autoDocument().size() - 2),
                                   "28 of its 29"},
                      UnusableCase{"NotAscii", "H\xc3\xa9gh\n" + autoDocument().substr(5), "not plain ASCII"},
                      UnusableCase{"Binary", std::string("\x89PNG\r\n\x1a\n\0\0", 10), "not plain ASCII"}),
    [](const auto& info) { return info.param.name; });

TEST(SettingsDocumentTest, LastLineWithoutLineFeedStillCounts)
{
    std::string text = saveSettingsString(busyModel().values());
    // Only the line feed goes; the last line keeps its "0" and so still makes 29.
    text.pop_back();
    SettingsModel model;
    EXPECT_TRUE(loadSettings(model, text).applied);
    EXPECT_EQ(model.values(), busyModel().values());
}

std::string withLineEnds(const std::string& text, const std::string& end)
{
    std::string out;
    for (const auto& line : linesOf(text))
        out += line + end;
    return out;
}

// A document that went through a system with other line ends means the same.
TEST(SettingsDocumentTest, CarriageReturnLineEndsAreLineEnds)
{
    const std::string saved = saveSettingsString(busyModel().values());
    // "\r\n" has to count as one line end, since counting both characters would give 58 lines.
    // With "\r" alone the text holds no line feed at all.
    for (const std::string end : {"\r\n", "\r"}) {
        SettingsModel model;
        const LoadOutcome outcome = loadSettings(model, withLineEnds(saved, end));
        EXPECT_TRUE(outcome.applied);
        EXPECT_FALSE(outcome.alert);
        EXPECT_EQ(model.values(), busyModel().values());
    }
}

// A Format or Quality the menus do not hold is no choice at all; the alert
// never repeats the document's text.
TEST(SettingsDocumentTest, FormatAndQualityMustBeOffered)
{
    auto lines = linesOf(saveSettingsString(busyModel().values()));
    lines[0] = "Ultra";
    // The line begins with a title the menu does hold, so comparing only the start would accept
    // it. The rest is an escape sequence that clears a terminal.
    lines[1] = "DVD-PAL\x1b[2J";
    std::string text;
    for (const auto& line : lines)
        text += line + "\n";
    SettingsModel model;
    const LoadOutcome outcome = loadSettings(model, text);
    EXPECT_TRUE(outcome.applied);
    // Refused fields are listed in document order, and Quality is the first line.
    EXPECT_EQ(outcome.refused, (std::vector<Field>{Field::Quality, Field::Format}));
    EXPECT_EQ(model.values().format, "Format");
    EXPECT_EQ(model.values().quality, "Quality");
    ASSERT_TRUE(outcome.alert);
    EXPECT_NE(outcome.alert->message.find("The Format and the Quality are not ones"), std::string::npos)
        << outcome.alert->message;
    EXPECT_EQ(outcome.alert->message.find("Ultra"), std::string::npos);
}

// Every line of a shared document is outside input: titles that are not of
// their field's form are refused and named, text fields come back in canonical
// form, on/off lines are numbers.
TEST(SettingsDocumentTest, HostileLinesAreRefusedOrCanonicalised)
{
    std::vector<std::string> lines(29);
    lines[0] = "High";
    lines[1] = "iPad";
    // Most of these titles begin with a valid one, so a check that stops at the valid part would
    // let the remainder through.
    lines[2] = "H.264; touch owned";          // videoCodec
    lines[3] = "25 fps $(touch owned)";       // videoFrameRate
    lines[4] = "2 (Stereo)";                  // channels, fine
    lines[5] = "128 Kbps`touch owned`";       // audioBitRate
    lines[6] = "44100 Hz' ; touch owned ; '"; // audioSampleRate
    lines[7] = "\"AAC\"";                     // audioCodec
    lines[8] = "1";
    lines[9] = "$(touch owned)";
    lines[10] = "1500k; touch owned";
    lines[11] = "`touch owned`";
    lines[22] = "2";
    lines[23] = "+ 25%$(touch owned)";
    for (std::size_t i = 12; i < 22; ++i)
        lines[i] = "'$(touch owned)'";
    for (std::size_t i = 24; i < 29; ++i)
        lines[i] = "0";
    std::string text;
    for (const auto& line : lines)
        text += line + "\n";

    SettingsModel model;
    const LoadOutcome outcome = loadSettings(model, text);
    ASSERT_TRUE(outcome.applied);
    // Only pop-ups are listed as refused. The bad text and on/off lines are converted without
    // being reported.
    EXPECT_EQ(outcome.refused, (std::vector<Field>{Field::VideoCodec, Field::VideoFrameRate, Field::AudioBitRate,
                                                   Field::AudioSampleRate, Field::AudioCodec, Field::Volume}));
    ASSERT_TRUE(outcome.alert);
    for (const auto* label : {"Video Codec", "Frame Rate", "Audio Bit Rate", "Sample Rate", "Audio Codec", "Volume"})
        EXPECT_NE(outcome.alert->message.find(label), std::string::npos) << label;

    const ConversionSettings& s = model.values();
    EXPECT_EQ(s.videoCodec, "Auto");
    EXPECT_EQ(s.channels, "2 (Stereo)");
    EXPECT_EQ(s.volume, "Auto");
    // On/off lines are read as numbers: "1" and "2" both mean on, and text with no leading number
    // means off.
    EXPECT_TRUE(s.deinterlace);
    EXPECT_FALSE(s.twoPass);
    EXPECT_TRUE(s.joinVideos);
    // The leading number of "1500k; touch owned" is kept and the rest dropped; lines with no
    // leading number become empty.
    EXPECT_EQ(s.videoBitRate, "1500 Kbps");
    EXPECT_EQ(s.sizeWidth, "");
    EXPECT_EQ(s.trimEndMin, "");
    const std::string saved = saveSettingsString(s);
    // Searches the whole saved document, so a leftover in a field not checked above is found too.
    for (const auto* bad : {"touch", "$", "`", ";", "'", "\""})
        EXPECT_EQ(saved.find(bad), std::string::npos) << bad;
}

TEST(RememberedSettingsTest, QuitThenStartPutsTheSettingsBack)
{
    MemoryDefaults defaults;
    RememberedSettings::write(busyModel().values(), defaults);
    EXPECT_EQ(defaults.string("ODLastFormat"), "DVD-PAL");
    EXPECT_TRUE(defaults.boolean("ODLast2Pass"));
    EXPECT_TRUE(defaults.boolean("ODCreateDVD"));
    EXPECT_EQ(defaults.string("ODLastTrimEndSec"), "59s");

    SettingsModel restored;
    EXPECT_TRUE(RememberedSettings::restore(restored, defaults).empty());
    EXPECT_EQ(restored.values(), busyModel().values());
    EXPECT_TRUE(restored.isFormatChecked("DVD-PAL"));
    EXPECT_TRUE(restored.isQualityChecked("High"));
    // No preset runs: the items keep the flags the window started with.
    EXPECT_TRUE(restored.isItemEnabled(Field::Channels, "8 (7.1 Surround)"));
}

TEST(RememberedSettingsTest, AdvancedQualityAndMissingKeys)
{
    MemoryDefaults defaults;
    // A stored "Advanced" comes back as "Normal", check mark included, and is not reported as
    // refused.
    defaults.setString("ODLastQuality", "Advanced");
    // The carriage return keeps this from matching the menu's "iPad", so the Format is refused and
    // nothing is checked.
    defaults.setString("ODLastFormat", "iPad\r");
    defaults.setString("ODLastAudioCodec", "AAC -f mp4 -y /etc/passwd");
    defaults.setString("ODLastCropTop", "16");
    SettingsModel model;
    EXPECT_EQ(RememberedSettings::restore(model, defaults), (std::vector<Field>{Field::Format, Field::AudioCodec}));
    EXPECT_EQ(model.values().quality, "Normal");
    EXPECT_TRUE(model.isQualityChecked("Normal"));
    EXPECT_EQ(model.values().format, "Format");
    EXPECT_FALSE(model.isFormatChecked("iPad"));
    EXPECT_EQ(model.values().audioCodec, "Auto");
    EXPECT_EQ(model.values().cropTop, "16 pixels");
    // No key was stored for the codec or for two-pass, so both keep their defaults and neither is
    // reported.
    EXPECT_EQ(model.values().videoCodec, "Auto");
    EXPECT_FALSE(model.values().twoPass);
}

} // namespace
} // namespace ondrel
