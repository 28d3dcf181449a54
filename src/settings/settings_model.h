// The advanced panel, the Format and Quality menus and the two segment labels
// as a model: the 29 values, every control's enabled flag, every pop-up's items
// with their enabled flags, and the menus' check marks. The window only shows
// and edits this model; the panel rules and presets act on it.
#pragma once

#include "settings/conversion_settings.h"

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ondrel {

struct PopUpItem {
    std::string title;
    bool enabled = true;
};

// What became of a choice made in a menu, a pop-up or a control.
enum class ChoiceOutcome {
    Applied,
    WaitForRun,      // a conversion is running: the caller shows the wait alert
    ControlDisabled, // the control is not available for the current Format
    ItemDisabled,    // the pop-up has the item but it is not available
    NotOffered,      // no such Format, Quality or item
};

struct PanelRefusal {
    std::string title;
    std::string message;
};

class SettingsModel {
  public:
    SettingsModel();

    // Groups the changes of one action so the change handler runs once, when
    // the outermost batch ends.
    class ChangeBatch {
      public:
        explicit ChangeBatch(SettingsModel& model) : m_model(model) { ++m_model.m_openBatches; }
        ~ChangeBatch();
        ChangeBatch(const ChangeBatch&) = delete;
        ChangeBatch& operator=(const ChangeBatch&) = delete;

      private:
        SettingsModel& m_model;
    };

    const ConversionSettings& values() const { return m_values; }
    // Grows by one with every change, so a view can tell whether to redraw.
    std::uint64_t version() const { return m_version; }
    // Grows by one with every return to the Auto state (Reset, another Format or
    // Quality), even one that changes no value.
    std::uint64_t resets() const { return m_resets; }
    // Called once per action, after all of its changes.
    void setChangeHandler(std::function<void()> handler) { m_changed = std::move(handler); }

    // The control of a field (Field::Format and Field::Quality stand for their menus' items).
    bool isEnabled(Field field) const;
    bool resetButtonEnabled() const { return m_resetButtonEnabled; }
    // Add Files, Remove and Remove All.
    bool listEditingEnabled() const { return m_listEditingEnabled; }
    // The items of a pop-up field, "Auto" first; empty for any other field.
    const std::vector<PopUpItem>& items(Field field) const;
    // False also for an item the pop-up does not have.
    bool isItemEnabled(Field field, std::string_view title) const;
    bool isFormatChecked(std::string_view format) const { return !format.empty() && m_checkedFormat == format; }
    bool isQualityChecked(std::string_view quality) const { return !quality.empty() && m_checkedQuality == quality; }
    // The whole window is frozen for a run.
    bool isFrozen() const { return m_frozen; }
    // A run holds the list: frozen, or with only the choices given back.
    bool isHeldForRun() const { return m_frozen || !m_listEditingEnabled; }

    // The thirty Format actions and the two Quality actions.
    ChoiceOutcome chooseFormat(std::string_view format);
    ChoiceOutcome chooseQuality(std::string_view quality);

    // The user's edits. A pop-up takes one of its items, or a new title of the
    // field's own form; a text goes through its field's formatter.
    ChoiceOutcome choosePopUpItem(Field field, std::string_view title);
    ChoiceOutcome setCheckBox(Field field, bool on);
    ChoiceOutcome setText(Field field, std::string_view typed);

    // Restoring and loading put values in without any rule. A pop-up title the
    // pop-up lacks is added when it has the field's form; any other is refused
    // (false) and the pop-up is left at "Auto", because titles end up in
    // engine commands.
    bool applyValue(Field field, std::string_view text);
    void applyFlag(Field field, bool on);
    // Puts the menus' check marks on the items titled like the segment labels.
    void checkMenuItemsForLabels();

    // The panel rules, under the names the panel's design has always given them.
    void resetToAuto();
    void resetButton() { resetToAuto(); }
    // Takes the Format menu's check mark off, before a Format is chosen.
    void myOffState();
    // The video controls on (createDVD only for a DVD Format) or, for the
    // audio-only Formats, off.
    void frameRateEnable();
    void frameRateDisable();
    // The items every device and most video Formats offer (AAC sound, MPEG-4
    // and H.264 pictures); not only the device Formats run it.
    void iTunesDisableButtons();
    // The items of MP3 sound: two channels at most, no high sample rates.
    void mp3DisableButtons();
    // The items of the MPEG and DVD Formats, before their presets add theirs.
    void mpegDisableButtons();
    // What choosing an audio codec item opens up or takes away.
    void audioCodecMenuItem(std::string_view title);
    // A conversion starts: everything but Stop is frozen until it ends.
    void pleaseWaitDisable();
    // The conversion ended; runFormat is the Format the run converted to:
    // only a DVD Format gets createDVD back. After pleaseWaitEnableChoices
    // only the list comes back, since the choices made meanwhile stand.
    void pleaseWaitEnable(std::string_view runFormat);
    // While a run takes files added to it, the Format and Quality menus and
    // the advanced panel come back for those files, as pleaseWaitEnable gives
    // them back (createDVD for a DVD format only); the list stays frozen.
    void pleaseWaitEnableChoices(std::string_view format);
    // The refusal Advanced shows while no Format or no Quality is chosen.
    std::optional<PanelRefusal> advancedPanelCheck() const;

    // One named change to items or a control, as the presets are written.
    void setItemsEnabled(Field field, std::initializer_list<std::string_view> titles, bool enabled);
    void setItemsEnabled(Field field, const std::vector<std::string_view>& titles, bool enabled);
    void setControlEnabled(Field field, bool enabled);

  private:
    void setVideoControlsEnabled(bool enabled);
    void setWholeWindowEnabled(bool enabled);

    ConversionSettings m_values;
    std::array<bool, kFieldCount> m_enabled{};
    std::array<std::vector<PopUpItem>, kFieldCount> m_items;
    std::string m_checkedFormat;
    std::string m_checkedQuality;
    bool m_resetButtonEnabled = true;
    bool m_listEditingEnabled = true;
    bool m_frozen = false;
    std::uint64_t m_version = 0;
    std::uint64_t m_resets = 0;
    int m_openBatches = 0;
    std::function<void()> m_changed;
};

} // namespace ondrel
