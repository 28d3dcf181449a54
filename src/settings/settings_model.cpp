/*
 * Keeps the values, the enabled flags of controls and pop-up items, and the menus' check marks in
 * step with each other. The user's edits check availability before they write, while applyValue
 * and applyFlag write without asking whether a control or item is enabled. Choosing a Format runs
 * its preset's steps in order; these and the panel rules end in setItemsEnabled and
 * setControlEnabled, which flip the flags. Methods that change something open a ChangeBatch, and
 * nested batches fold into the outermost, so one action gives one version step and one handler
 * call. A run goes through pleaseWaitDisable, optionally pleaseWaitEnableChoices, then
 * pleaseWaitEnable.
 */
#include "settings/settings_model.h"

#include "settings/field_formatters.h"
#include "settings/format_presets.h"
#include "settings/format_table.h"
#include "settings/vocabulary.h"

#include <algorithm>

namespace ondrel {
namespace {

// Items are found by comparing titles, so these must match the vocabulary's channel titles
// character for character; a differing title would match no item and change nothing.
constexpr std::string_view kCh1 = "1 (Mono)";
constexpr std::string_view kCh2 = "2 (Stereo)";
constexpr std::string_view kCh4 = "4 (Surround)";
constexpr std::string_view kCh6 = "6 (5.1 Surround)";
constexpr std::string_view kCh8 = "8 (7.1 Surround)";

// The controls the video Formats offer and the audio-only Formats take away;
// createDVD goes with them but also depends on the Format's name.
constexpr std::array<Field, 16> kVideoControls{
    Field::VideoCodec,   Field::VideoFrameRate,   Field::TwoPass,       Field::Deinterlace,
    Field::VideoBitRate, Field::SizeWidth,        Field::SizeHeight,    Field::CropTop,
    Field::CropBottom,   Field::CropLeft,         Field::CropRight,     Field::FileSize,
    Field::JoinVideos,   Field::KeepOriginalDate, Field::CopySubtitles, Field::AllStreams};

// Everything a running conversion freezes besides the menus and list buttons.
constexpr std::array<Field, 28> kAdvancedControls{
    Field::VideoCodec,   Field::VideoFrameRate,   Field::AudioSampleRate, Field::AudioBitRate,  Field::AudioCodec,
    Field::Channels,     Field::TwoPass,          Field::Deinterlace,     Field::VideoBitRate,  Field::SizeWidth,
    Field::SizeHeight,   Field::CropTop,          Field::CropBottom,      Field::CropLeft,      Field::CropRight,
    Field::TrimStartMin, Field::TrimEndMin,       Field::TrimStartSec,    Field::TrimEndSec,    Field::FileSize,
    Field::JoinVideos,   Field::KeepOriginalDate, Field::CreateDVD,       Field::CopySubtitles, Field::AllStreams,
    Field::Volume,       Field::FixAudioSync,     Field::NormalizeLoudness};

// A Format without traits, such as an empty label, counts as not one-pass, so two-pass stays
// available for it.
bool convertsInOnePass(std::string_view format)
{
    const FormatTraits* traits = formatTraits(format);
    return traits && traits->modern;
}

// One row of a panel rule: the listed titles of one pop-up are all set to the same flag. A title
// that no row names keeps the flag it had.
struct ItemSetting {
    Field field;
    bool enabled;
    std::vector<std::string_view> titles;
};

// AAC is the only audio codec switched on and MP3 goes off, so a caller that wants MP3 kept must
// enable it again afterwards. Passthrough is in no row and keeps its flag.
const std::vector<ItemSetting>& iTunesItems()
{
    // Built on the first call and then shared; the views stay valid because they point at string
    // literals.
    static const std::vector<ItemSetting> items{
        {Field::AudioSampleRate, false, {"96000 Hz", "192000 Hz"}},
        {Field::AudioSampleRate, true, {"44100 Hz", "48000 Hz", "32000 Hz"}},
        {Field::AudioBitRate, false, {"640 Kbps"}},
        {Field::AudioBitRate, true, {"384 Kbps", "128 Kbps", "160 Kbps", "192 Kbps", "256 Kbps", "320 Kbps"}},
        {Field::AudioCodec, false, {"MP2", "MP3", "AC3", "PCM", "WMA", "Vorbis", "ALAC"}},
        {Field::AudioCodec, true, {"AAC"}},
        {Field::Channels, true, {kCh1, kCh4, kCh2, kCh6}},
        {Field::Channels, false, {kCh8}},
        {Field::VideoCodec, false, {"VP8", "VP9", "M-JPEG", "MPEG-1", "MPEG-2", "H.265", "H.263", "WMV", "Theora"}},
        {Field::VideoCodec, true, {"MPEG-4", "H.264"}},
    };
    return items;
}

// MP3 is switched on without switching the other audio codecs off, so the user can still move from
// MP3 to another codec that was available.
const std::vector<ItemSetting>& mp3Items()
{
    static const std::vector<ItemSetting> items{
        {Field::AudioSampleRate, false, {"96000 Hz", "192000 Hz"}},
        {Field::AudioBitRate, true, {"384 Kbps", "640 Kbps"}},
        {Field::AudioCodec, true, {"MP3"}},
        {Field::Channels, true, {kCh1, kCh2}},
        {Field::Channels, false, {kCh4, kCh6, kCh8}},
    };
    return items;
}

// Takes away the codecs it lists, both sound and picture, so a preset step that offers one of them
// has to come after this rule.
const std::vector<ItemSetting>& mpegItems()
{
    static const std::vector<ItemSetting> items{
        {Field::AudioSampleRate, true, {"96000 Hz", "192000 Hz"}},
        {Field::AudioBitRate, true, {"384 Kbps"}},
        {Field::AudioBitRate, false, {"640 Kbps"}},
        {Field::AudioCodec, false, {"MP2", "MP3", "AC3", "AAC", "ALAC", "PCM", "Vorbis"}},
        {Field::Channels, true, {kCh1, kCh2}},
        {Field::Channels, false, {kCh4, kCh6, kCh8}},
        {Field::VideoCodec, false, {"MPEG-1", "MPEG-2", "MPEG-4", "H.264", "H.265", "H.263", "VP8", "VP9", "M-JPEG"}},
    };
    return items;
}

// The enumerator's number is the index into m_enabled and m_items, which are not bounds-checked:
// every Field must lie below kFieldCount.
std::size_t fieldIndex(Field field)
{
    return static_cast<std::size_t>(field);
}

bool isKnownFormat(std::string_view format)
{
    return formatPreset(format) != nullptr;
}

} // namespace

// Only the batch that brings the count to zero reports. The count is already zero when the handler
// runs, so a change made inside the handler opens a new outermost batch and calls the handler
// again.
SettingsModel::ChangeBatch::~ChangeBatch()
{
    if (--m_model.m_openBatches > 0) return;
    ++m_model.m_version;
    if (m_model.m_changed) m_model.m_changed();
}

SettingsModel::SettingsModel()
{
    m_enabled.fill(true);
    for (const FieldInfo& field : settingsFields()) {
        if (field.kind != FieldKind::PopUp) continue;
        auto& items = m_items[fieldIndex(field.field)];
        // The titles are copied into strings the model owns, since applyValue may later append
        // titles to the same list.
        for (std::string_view title : popUpItems(field.field))
            items.push_back({std::string{title}, true});
    }
}

bool SettingsModel::isEnabled(Field field) const
{
    return m_enabled[fieldIndex(field)];
}

const std::vector<PopUpItem>& SettingsModel::items(Field field) const
{
    return m_items[fieldIndex(field)];
}

bool SettingsModel::isItemEnabled(Field field, std::string_view title) const
{
    for (const PopUpItem& item : items(field))
        if (item.title == title) return item.enabled;
    return false;
}

// Choosing the current Format again keeps the values but still runs the preset, so the
// availability it sets is put back. Both refusals return before the batch opens and leave the
// version alone.
ChoiceOutcome SettingsModel::chooseFormat(std::string_view format)
{
    const FormatPreset* preset = formatPreset(format);
    if (!preset) return ChoiceOutcome::NotOffered;
    if (!isEnabled(Field::Format)) return ChoiceOutcome::ControlDisabled;
    ChangeBatch batch{*this};
    // The comparison needs the old Format, so it comes before the new one is stored.
    if (m_values.format != format) resetToAuto();
    myOffState();
    m_checkedFormat = format;
    // Stored before any step runs, because setControlEnabled and frameRateEnable read it to decide
    // on two-pass and createDVD.
    m_values.format = format;
    // Gives back what an earlier Format may have taken away; the steps below then take away what
    // this one does not offer.
    for (const Field field : controlsTakenAway())
        setControlEnabled(field, true);
    // A step is a whole rule, a control (no titles) or some items of a pop-up. Later steps
    // override earlier ones: the three item rules turn the video controls on, so a
    // FrameRateDisable step lasts only if it follows them.
    for (const PresetStep& step : preset->steps) {
        if (step.rule) {
            switch (*step.rule) {
            case PanelRule::ITunesDisableButtons:
                iTunesDisableButtons();
                break;
            case PanelRule::Mp3DisableButtons:
                mp3DisableButtons();
                break;
            case PanelRule::MpegDisableButtons:
                mpegDisableButtons();
                break;
            case PanelRule::FrameRateDisable:
                frameRateDisable();
                break;
            }
        } else if (step.titles.empty()) {
            setControlEnabled(step.field, step.enabled);
        } else {
            setItemsEnabled(step.field, step.titles, step.enabled);
        }
    }
    return ChoiceOutcome::Applied;
}

ChoiceOutcome SettingsModel::chooseQuality(std::string_view quality)
{
    if (quality != kNormal && quality != kHigh) return ChoiceOutcome::NotOffered;
    const bool differs = m_values.quality != quality;
    // During a freeze, picking the Quality already set counts as applied and changes nothing; only
    // a different one asks the caller to show the wait alert.
    if (m_frozen) return differs ? ChoiceOutcome::WaitForRun : ChoiceOutcome::Applied;
    ChangeBatch batch{*this};
    if (differs) resetToAuto();
    m_checkedQuality = quality;
    m_values.quality = quality;
    return ChoiceOutcome::Applied;
}

// Accepts a title the pop-up lacks if it has the field's form: "300 Kbps" is no stock bit rate but
// is well formed, so applyValue appends it as an enabled item and selects it.
ChoiceOutcome SettingsModel::choosePopUpItem(Field field, std::string_view title)
{
    if (fieldInfo(field).kind != FieldKind::PopUp) return ChoiceOutcome::NotOffered;
    if (!isEnabled(field)) return ChoiceOutcome::ControlDisabled;
    const auto& current = items(field);
    const bool present =
        std::any_of(current.begin(), current.end(), [&](const PopUpItem& item) { return item.title == title; });
    // isItemEnabled is also false for a missing title, so presence is tested separately to tell a
    // disabled item from a new one.
    if (present && !isItemEnabled(field, title)) return ChoiceOutcome::ItemDisabled;
    if (!present && !isWellFormedTitle(field, title)) return ChoiceOutcome::NotOffered;
    ChangeBatch batch{*this};
    applyValue(field, title);
    // Runs for the user's choice only; a codec put in through applyValue does not change which
    // items are available.
    if (field == Field::AudioCodec) audioCodecMenuItem(title);
    return ChoiceOutcome::Applied;
}

ChoiceOutcome SettingsModel::setCheckBox(Field field, bool on)
{
    const FieldInfo& info = fieldInfo(field);
    if (info.kind != FieldKind::CheckBox) return ChoiceOutcome::NotOffered;
    if (!isEnabled(field)) return ChoiceOutcome::ControlDisabled;
    ChangeBatch batch{*this};
    m_values.*info.flag = on;
    return ChoiceOutcome::Applied;
}

ChoiceOutcome SettingsModel::setText(Field field, std::string_view typed)
{
    const FieldInfo& info = fieldInfo(field);
    if (info.kind != FieldKind::TextField) return ChoiceOutcome::NotOffered;
    if (!isEnabled(field)) return ChoiceOutcome::ControlDisabled;
    ChangeBatch batch{*this};
    m_values.*info.text = formatField(field, typed);
    return ChoiceOutcome::Applied;
}

// Returns false for a field without text storage, and for a refused value after setting the field
// to its fallback. Disabled items are accepted, since only the title is checked.
bool SettingsModel::applyValue(Field field, std::string_view text)
{
    const FieldInfo& info = fieldInfo(field);
    if (!info.text) return false;
    ChangeBatch batch{*this};
    switch (info.kind) {
    case FieldKind::Segment: {
        // A Format or Quality the menus do not hold is refused, and nothing
        // is chosen in its place.
        const bool isFormat = field == Field::Format;
        // The "nothing chosen" labels count as valid, so settings saved before a choice was made
        // load without a refusal.
        const bool offered = isFormat ? text == kNoFormat || formatPreset(text) != nullptr
                                      : text == kNoQuality || text == kNormal || text == kHigh;
        m_values.*info.text = offered ? text : isFormat ? kNoFormat : kNoQuality;
        return offered;
    }
    case FieldKind::TextField:
        m_values.*info.text = formatField(field, text);
        return true;
    case FieldKind::PopUp: {
        auto& items = m_items[fieldIndex(field)];
        const bool present =
            std::any_of(items.begin(), items.end(), [&](const PopUpItem& item) { return item.title == text; });
        if (!present && !isWellFormedTitle(field, text)) {
            m_values.*info.text = kAuto;
            return false;
        }
        if (!present) items.push_back({std::string{text}, true});
        m_values.*info.text = text;
        return true;
    }
    case FieldKind::CheckBox:
        break;
    }
    return false;
}

void SettingsModel::applyFlag(Field field, bool on)
{
    const FieldInfo& info = fieldInfo(field);
    if (!info.flag) return;
    ChangeBatch batch{*this};
    m_values.*info.flag = on;
}

// A label that names no known Format or Quality leaves the check mark where it was.
void SettingsModel::checkMenuItemsForLabels()
{
    ChangeBatch batch{*this};
    if (isKnownFormat(m_values.format)) m_checkedFormat = m_values.format;
    if (m_values.quality == kNormal || m_values.quality == kHigh) m_checkedQuality = m_values.quality;
}

// Touches the values and the reset counter only; enabled flags and check marks stay as they are.
void SettingsModel::resetToAuto()
{
    ChangeBatch batch{*this};
    m_values.resetToAuto();
    ++m_resets;
}

void SettingsModel::myOffState()
{
    ChangeBatch batch{*this};
    m_checkedFormat.clear();
}

void SettingsModel::setVideoControlsEnabled(bool enabled)
{
    for (Field field : kVideoControls)
        setControlEnabled(field, enabled);
}

void SettingsModel::frameRateEnable()
{
    ChangeBatch batch{*this};
    setVideoControlsEnabled(true);
    setControlEnabled(Field::CreateDVD, isDvdFormat(m_values.format));
}

void SettingsModel::frameRateDisable()
{
    ChangeBatch batch{*this};
    setVideoControlsEnabled(false);
    setControlEnabled(Field::CreateDVD, false);
}

// The video controls come on first, then the table sets the items. Only availability changes: a
// value already selected stays selected even if its item goes off.
void SettingsModel::iTunesDisableButtons()
{
    ChangeBatch batch{*this};
    frameRateEnable();
    for (const ItemSetting& s : iTunesItems())
        setItemsEnabled(s.field, s.titles, s.enabled);
}

void SettingsModel::mp3DisableButtons()
{
    ChangeBatch batch{*this};
    frameRateEnable();
    for (const ItemSetting& s : mp3Items())
        setItemsEnabled(s.field, s.titles, s.enabled);
}

void SettingsModel::mpegDisableButtons()
{
    ChangeBatch batch{*this};
    frameRateEnable();
    for (const ItemSetting& s : mpegItems())
        setItemsEnabled(s.field, s.titles, s.enabled);
}

// Codecs other than MP3, AC3, AAC and Auto change no availability.
void SettingsModel::audioCodecMenuItem(std::string_view title)
{
    ChangeBatch batch{*this};
    const std::string& format = m_values.format;
    if (title == "MP3") {
        mp3DisableButtons();
    } else if (title == "AC3") {
        setItemsEnabled(Field::Channels, {kCh4, kCh6, kCh8}, true);
        setItemsEnabled(Field::AudioSampleRate, {"96000 Hz", "192000 Hz"}, true);
        setItemsEnabled(Field::AudioBitRate, {"384 Kbps", "640 Kbps"}, true);
    } else if (title == "AAC") {
        // Read before the rule below, which always switches MP3 off; it is switched on again only
        // if the Format had offered it.
        const bool mp3WasEnabled = isItemEnabled(Field::AudioCodec, "MP3");
        iTunesDisableButtons();
        if (mp3WasEnabled) setItemsEnabled(Field::AudioCodec, {"MP3"}, true);
        const FormatTraits* traits = formatTraits(format);
        if (traits && traits->takesAc3) setItemsEnabled(Field::AudioCodec, {"AC3"}, true);
    } else if (title == kAuto) {
        // MPEG-4 returns to the common item set plus MP3. The AVI family loses surround channels
        // and high sample rates, undoing what an AC3 choice had opened.
        if (format == "MPEG-4") {
            iTunesDisableButtons();
            setItemsEnabled(Field::AudioCodec, {"MP3"}, true);
        }
        if (format == "AVI" || format == "DivX" || format == "Xvid") {
            setItemsEnabled(Field::Channels, {kCh4, kCh6, kCh8}, false);
            setItemsEnabled(Field::AudioSampleRate, {"96000 Hz", "192000 Hz"}, false);
        }
    }
}

// Item flags are not touched, so a freeze and its end keep each pop-up's available items. Two-pass
// may stay off on enabling, because setControlEnabled has the last word.
void SettingsModel::setWholeWindowEnabled(bool enabled)
{
    setControlEnabled(Field::Format, enabled);
    setControlEnabled(Field::Quality, enabled);
    for (Field field : kAdvancedControls)
        setControlEnabled(field, enabled);
    m_listEditingEnabled = enabled;
    m_resetButtonEnabled = enabled;
}

void SettingsModel::pleaseWaitDisable()
{
    ChangeBatch batch{*this};
    m_frozen = true;
    setWholeWindowEnabled(false);
}

void SettingsModel::pleaseWaitEnable(std::string_view runFormat)
{
    ChangeBatch batch{*this};
    // pleaseWaitEnableChoices has already ended the freeze, so only the list is still held.
    // Enabling everything here would overwrite the availability set by a Format chosen meanwhile.
    if (!m_frozen) {
        m_listEditingEnabled = true;
        return;
    }
    m_frozen = false;
    setWholeWindowEnabled(true);
    if (!isDvdFormat(runFormat)) setControlEnabled(Field::CreateDVD, false);
}

// Ends the freeze through pleaseWaitEnable, then holds the list again. The outer batch hides the
// moment between, and isHeldForRun stays true because list editing is off.
void SettingsModel::pleaseWaitEnableChoices(std::string_view format)
{
    if (!m_frozen) return;
    ChangeBatch batch{*this};
    pleaseWaitEnable(format);
    m_listEditingEnabled = false;
}

std::optional<PanelRefusal> SettingsModel::advancedPanelCheck() const
{
    if (!m_values.isIncomplete()) return std::nullopt;
    return PanelRefusal{"Select Format and Quality first...",
                        "Please select a Format and Quality first, then the Advanced panel will become available."};
}

void SettingsModel::setItemsEnabled(Field field, std::initializer_list<std::string_view> titles, bool enabled)
{
    setItemsEnabled(field, std::vector<std::string_view>(titles), enabled);
}

// Titles the pop-up lacks are ignored, and so are items not listed, including those appended by
// applyValue.
void SettingsModel::setItemsEnabled(Field field, const std::vector<std::string_view>& titles, bool enabled)
{
    ChangeBatch batch{*this};
    for (PopUpItem& item : m_items[fieldIndex(field)])
        if (std::find(titles.begin(), titles.end(), item.title) != titles.end()) item.enabled = enabled;
}

void SettingsModel::setControlEnabled(Field field, bool enabled)
{
    ChangeBatch batch{*this};
    // The Modern Formats convert in one pass, whichever rule (an audio codec's,
    // the end of a run) turns the video controls on again.
    if (field == Field::TwoPass && enabled && convertsInOnePass(m_values.format)) enabled = false;
    m_enabled[fieldIndex(field)] = enabled;
}

} // namespace ondrel
