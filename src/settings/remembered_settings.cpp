/*
 * Copies the settings record to the user defaults and brings it back through the settings model.
 * Writing walks the field table and stores flags as booleans and the rest as text; restoring walks
 * the same table, so both sides agree on keys and types. The shorter restore reads just two keys
 * and makes menu choices from them.
 */
#include "settings/remembered_settings.h"

namespace ondrel {

void RememberedSettings::write(const ConversionSettings& settings, Defaults& defaults)
{
    for (const FieldInfo& field : settingsFields()) {
        const std::string key{field.rememberedKey};
        if (field.flag)
            defaults.setBoolean(key, settings.*field.flag);
        else
            defaults.setString(key, settings.*field.text);
    }
    defaults.sync();
}

std::vector<Field> RememberedSettings::restore(SettingsModel& model, const Defaults& defaults)
{
    std::vector<Field> refused;
    SettingsModel::ChangeBatch batch{model};
    for (const FieldInfo& field : settingsFields()) {
        const std::string key{field.rememberedKey};
        if (field.flag) {
            // An on/off key that was never written means off.
            model.applyFlag(field.field, defaults.boolean(key, false));
            continue;
        }
        // A missing text key leaves the model's current value alone, whereas a missing flag above
        // is applied as off.
        if (!defaults.contains(key)) continue;
        std::string value = defaults.string(key);
        if (field.field == Field::Quality && value == kStoredAdvancedQuality) value = kNormal;
        // A refusal is noted and the loop goes on, so one bad value does not stop later fields.
        if (!model.applyValue(field.field, value)) refused.push_back(field.field);
    }
    model.checkMenuItemsForLabels();
    return refused;
}

void RememberedSettings::restoreFormatAndQuality(SettingsModel& model, const Defaults& defaults)
{
    SettingsModel::ChangeBatch batch{model};
    const auto remembered = [&](Field field) {
        const std::string key{fieldInfo(field).rememberedKey};
        return defaults.contains(key) ? defaults.string(key) : std::string{};
    };
    const std::string format = remembered(Field::Format);
    std::string quality = remembered(Field::Quality);
    if (quality == kStoredAdvancedQuality) quality = kNormal;
    // Format is chosen before Quality, the reverse of the table order. A missing or empty value
    // makes no choice.
    if (!format.empty()) model.chooseFormat(format);
    if (!quality.empty()) model.chooseQuality(quality);
}

} // namespace ondrel
