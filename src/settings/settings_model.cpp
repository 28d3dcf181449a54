#include "settings/settings_model.h"

#include "settings/field_formatters.h"
#include "settings/format_presets.h"
#include "settings/vocabulary.h"

#include <algorithm>

namespace ondrel {
namespace {

constexpr std::string_view kCh1 = "1 (Mono)";
constexpr std::string_view kCh2 = "2 (Stereo)";
constexpr std::string_view kCh4 = "4 (Surround)";
constexpr std::string_view kCh6 = "6 (5.1 Surround)";
constexpr std::string_view kCh8 = "8 (7.1 Surround)";

// The controls the video Formats offer and the audio-only Formats take away;
// createDVD goes with them but also depends on the Format's name.
constexpr std::array<std::string_view, 16> kVideoControls{
    "videoCodec", "videoFrameRate",   "twoPass",       "deinterlace", "videoBitRate", "sizeWidth",
    "sizeHeight", "cropTop",          "cropBottom",    "cropLeft",    "cropRight",    "fileSize",
    "joinVideos", "keepOriginalDate", "copySubtitles", "allStreams"};

// Everything a running conversion freezes besides the menus and list buttons.
constexpr std::array<std::string_view, 28> kAdvancedControls{
    "videoCodec",       "videoFrameRate", "audioSampleRate", "audioBitRate", "audioCodec", "channels",    "twoPass",
    "deinterlace",      "videoBitRate",   "sizeWidth",       "sizeHeight",   "cropTop",    "cropBottom",  "cropLeft",
    "cropRight",        "trimStartMin",   "trimEndMin",      "trimStartSec", "trimEndSec", "fileSize",    "joinVideos",
    "keepOriginalDate", "createDVD",      "copySubtitles",   "allStreams",   "volume",     "fixAudioSync",
    "normalizeLoudness"};

struct ItemSetting {
    std::string_view field;
    bool enabled;
    std::vector<std::string_view> titles;
};

const std::vector<ItemSetting>& iTunesItems()
{
    static const std::vector<ItemSetting> items{
        {"audioSampleRate", false, {"96000 Hz", "192000 Hz"}},
        {"audioSampleRate", true, {"44100 Hz", "48000 Hz", "32000 Hz"}},
        {"audioBitRate", false, {"640 Kbps"}},
        {"audioBitRate", true, {"384 Kbps", "128 Kbps", "160 Kbps", "192 Kbps", "256 Kbps", "320 Kbps"}},
        {"audioCodec", false, {"MP2", "MP3", "AC3", "PCM", "WMA", "Vorbis", "ALAC"}},
        {"audioCodec", true, {"AAC"}},
        {"channels", true, {kCh1, kCh4, kCh2, kCh6}},
        {"channels", false, {kCh8}},
        {"videoCodec", false, {"VP8", "VP9", "M-JPEG", "MPEG-1", "MPEG-2", "H.265", "H.263", "WMV", "Theora"}},
        {"videoCodec", true, {"MPEG-4", "H.264"}},
    };
    return items;
}

const std::vector<ItemSetting>& mp3Items()
{
    static const std::vector<ItemSetting> items{
        {"audioSampleRate", false, {"96000 Hz", "192000 Hz"}},
        {"audioBitRate", true, {"384 Kbps", "640 Kbps"}},
        {"audioCodec", true, {"MP3"}},
        {"channels", true, {kCh1, kCh2}},
        {"channels", false, {kCh4, kCh6, kCh8}},
    };
    return items;
}

const std::vector<ItemSetting>& mpegItems()
{
    static const std::vector<ItemSetting> items{
        {"audioSampleRate", true, {"96000 Hz", "192000 Hz"}},
        {"audioBitRate", true, {"384 Kbps"}},
        {"audioBitRate", false, {"640 Kbps"}},
        {"audioCodec", false, {"MP2", "MP3", "AC3", "AAC", "ALAC", "PCM", "Vorbis"}},
        {"channels", true, {kCh1, kCh2}},
        {"channels", false, {kCh4, kCh6, kCh8}},
        {"videoCodec", false, {"MPEG-1", "MPEG-2", "MPEG-4", "H.264", "H.265", "H.263", "VP8", "VP9", "M-JPEG"}},
    };
    return items;
}

int fieldIndex(std::string_view field)
{
    const FieldInfo* info = findField(field);
    return info ? static_cast<int>(info - settingsFields().data()) : -1;
}

bool isKnownFormat(std::string_view format)
{
    return formatPreset(format) != nullptr;
}

} // namespace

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
        auto& items = m_items[static_cast<std::size_t>(fieldIndex(field.name))];
        for (std::string_view title : popUpItems(field.name))
            items.push_back({std::string{title}, true});
    }
}

bool SettingsModel::isEnabled(std::string_view field) const
{
    const int index = fieldIndex(field);
    return index >= 0 && m_enabled[static_cast<std::size_t>(index)];
}

const std::vector<PopUpItem>& SettingsModel::items(std::string_view field) const
{
    static const std::vector<PopUpItem> kNone;
    const int index = fieldIndex(field);
    return index < 0 ? kNone : m_items[static_cast<std::size_t>(index)];
}

bool SettingsModel::isItemEnabled(std::string_view field, std::string_view title) const
{
    for (const PopUpItem& item : items(field))
        if (item.title == title) return item.enabled;
    return false;
}

ChoiceOutcome SettingsModel::chooseFormat(std::string_view format)
{
    const FormatPreset* preset = formatPreset(format);
    if (!preset) return ChoiceOutcome::NotOffered;
    if (!isEnabled("format")) return ChoiceOutcome::ControlDisabled;
    ChangeBatch batch{*this};
    if (m_values.format != format) resetToAuto();
    myOffState();
    m_checkedFormat = format;
    m_values.format = format;
    for (std::string_view field : controlsTakenAway())
        setControlEnabled(field, true);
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
    if (m_frozen) return differs ? ChoiceOutcome::WaitForRun : ChoiceOutcome::Applied;
    ChangeBatch batch{*this};
    if (differs) resetToAuto();
    m_checkedQuality = quality;
    m_values.quality = quality;
    return ChoiceOutcome::Applied;
}

ChoiceOutcome SettingsModel::choosePopUpItem(std::string_view field, std::string_view title)
{
    const FieldInfo* info = findField(field);
    if (!info || info->kind != FieldKind::PopUp) return ChoiceOutcome::NotOffered;
    if (!isEnabled(field)) return ChoiceOutcome::ControlDisabled;
    const auto& current = items(field);
    const bool present =
        std::any_of(current.begin(), current.end(), [&](const PopUpItem& item) { return item.title == title; });
    if (present && !isItemEnabled(field, title)) return ChoiceOutcome::ItemDisabled;
    if (!present && !isWellFormedTitle(field, title)) return ChoiceOutcome::NotOffered;
    ChangeBatch batch{*this};
    applyValue(field, title);
    if (field == "audioCodec") audioCodecMenuItem(title);
    return ChoiceOutcome::Applied;
}

ChoiceOutcome SettingsModel::setCheckBox(std::string_view field, bool on)
{
    const FieldInfo* info = findField(field);
    if (!info || info->kind != FieldKind::CheckBox) return ChoiceOutcome::NotOffered;
    if (!isEnabled(field)) return ChoiceOutcome::ControlDisabled;
    ChangeBatch batch{*this};
    m_values.*info->flag = on;
    return ChoiceOutcome::Applied;
}

ChoiceOutcome SettingsModel::setText(std::string_view field, std::string_view typed)
{
    const FieldInfo* info = findField(field);
    if (!info || info->kind != FieldKind::TextField) return ChoiceOutcome::NotOffered;
    if (!isEnabled(field)) return ChoiceOutcome::ControlDisabled;
    ChangeBatch batch{*this};
    m_values.*info->text = formatField(field, typed);
    return ChoiceOutcome::Applied;
}

bool SettingsModel::applyValue(std::string_view field, std::string_view text)
{
    const int index = fieldIndex(field);
    if (index < 0) return false;
    const FieldInfo& info = settingsFields()[static_cast<std::size_t>(index)];
    if (!info.text) return false;
    ChangeBatch batch{*this};
    switch (info.kind) {
    case FieldKind::Segment: {
        // A Format or Quality the menus do not hold is refused, and nothing
        // is chosen in its place.
        const bool isFormat = field == "format";
        const bool offered = isFormat ? text == kNoFormat || formatPreset(text) != nullptr
                                      : text == kNoQuality || text == kNormal || text == kHigh;
        m_values.*info.text = offered ? text : isFormat ? kNoFormat : kNoQuality;
        return offered;
    }
    case FieldKind::TextField:
        m_values.*info.text = formatField(field, text);
        return true;
    case FieldKind::PopUp: {
        auto& items = m_items[static_cast<std::size_t>(index)];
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

void SettingsModel::applyFlag(std::string_view field, bool on)
{
    const FieldInfo* info = findField(field);
    if (!info || !info->flag) return;
    ChangeBatch batch{*this};
    m_values.*info->flag = on;
}

void SettingsModel::checkMenuItemsForLabels()
{
    ChangeBatch batch{*this};
    if (isKnownFormat(m_values.format)) m_checkedFormat = m_values.format;
    if (m_values.quality == kNormal || m_values.quality == kHigh) m_checkedQuality = m_values.quality;
}

void SettingsModel::resetToAuto()
{
    ChangeBatch batch{*this};
    m_values.resetToAuto();
}

void SettingsModel::myOffState()
{
    ChangeBatch batch{*this};
    m_checkedFormat.clear();
}

void SettingsModel::setVideoControlsEnabled(bool enabled)
{
    for (std::string_view field : kVideoControls)
        setControlEnabled(field, enabled);
}

void SettingsModel::frameRateEnable()
{
    ChangeBatch batch{*this};
    setVideoControlsEnabled(true);
    setControlEnabled("createDVD", m_values.format.find("DVD") != std::string::npos);
}

void SettingsModel::frameRateDisable()
{
    ChangeBatch batch{*this};
    setVideoControlsEnabled(false);
    setControlEnabled("createDVD", false);
}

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

void SettingsModel::audioCodecMenuItem(std::string_view title)
{
    ChangeBatch batch{*this};
    const std::string& format = m_values.format;
    if (title == "MP3") {
        mp3DisableButtons();
    } else if (title == "AC3") {
        setItemsEnabled("channels", {kCh4, kCh6, kCh8}, true);
        setItemsEnabled("audioSampleRate", {"96000 Hz", "192000 Hz"}, true);
        setItemsEnabled("audioBitRate", {"384 Kbps", "640 Kbps"}, true);
    } else if (title == "AAC") {
        const bool mp3WasEnabled = isItemEnabled("audioCodec", "MP3");
        iTunesDisableButtons();
        if (mp3WasEnabled) setItemsEnabled("audioCodec", {"MP3"}, true);
        if (format == "Apple TV" || format == "ATV 1080p") setItemsEnabled("audioCodec", {"AC3"}, true);
    } else if (title == kAuto) {
        if (format == "MPEG-4") {
            iTunesDisableButtons();
            setItemsEnabled("audioCodec", {"MP3"}, true);
        }
        if (format == "AVI" || format == "DivX" || format == "Xvid") {
            setItemsEnabled("channels", {kCh4, kCh6, kCh8}, false);
            setItemsEnabled("audioSampleRate", {"96000 Hz", "192000 Hz"}, false);
        }
    }
}

void SettingsModel::setWholeWindowEnabled(bool enabled)
{
    setControlEnabled("format", enabled);
    setControlEnabled("quality", enabled);
    for (std::string_view field : kAdvancedControls)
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
    m_frozen = false;
    setWholeWindowEnabled(true);
    if (runFormat.find("DVD") == std::string_view::npos) setControlEnabled("createDVD", false);
}

std::optional<PanelRefusal> SettingsModel::advancedPanelCheck() const
{
    if (!m_values.isIncomplete()) return std::nullopt;
    return PanelRefusal{"Select Format and Quality first...",
                        "Please select a Format and Quality first, then the Advanced panel will become available."};
}

void SettingsModel::setItemsEnabled(std::string_view field, std::initializer_list<std::string_view> titles,
                                    bool enabled)
{
    setItemsEnabled(field, std::vector<std::string_view>(titles), enabled);
}

void SettingsModel::setItemsEnabled(std::string_view field, const std::vector<std::string_view>& titles, bool enabled)
{
    const int index = fieldIndex(field);
    if (index < 0) return;
    ChangeBatch batch{*this};
    for (PopUpItem& item : m_items[static_cast<std::size_t>(index)])
        if (std::find(titles.begin(), titles.end(), item.title) != titles.end()) item.enabled = enabled;
}

void SettingsModel::setControlEnabled(std::string_view field, bool enabled)
{
    const int index = fieldIndex(field);
    if (index < 0) return;
    ChangeBatch batch{*this};
    m_enabled[static_cast<std::size_t>(index)] = enabled;
}

} // namespace ondrel
