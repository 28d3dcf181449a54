#include "settings/remembered_settings.h"

#include <array>

namespace ondrel {
namespace {

// In record order, as settingsFields() lists the fields.
constexpr std::array<std::string_view, kFieldCount> kKeys{
    "ODLastQuality",       "ODLastFormat",          "ODLastVideoCodec",   "ODLastVideoFrameRate", "ODLastChannels",
    "ODLastAudioBitRate",  "ODLastAudioSampleRate", "ODLastAudioCodec",   "ODLastDeinterlace",    "ODLast2Pass",
    "ODLastVideoBitRate",  "ODLastSizeWidth",       "ODLastSizeHeight",   "ODLastCropTop",        "ODLastCropBottom",
    "ODLastCropLeft",      "ODLastCropRight",       "ODLastTrimStartMin", "ODLastTrimEndMin",     "ODLastTrimStartSec",
    "ODLastTrimEndSec",    "ODLastFileSize",        "ODLastJoinVideos",   "ODLastVolume",         "ODLastFixAudioSync",
    "ODLastCopySubtitles", "ODLastAllStreams",      "ODKeepOriginalDate", "ODCreateDVD",          "ODLastNormalizeLoudness"};

constexpr std::string_view kAdvancedQuality = "Advanced";

} // namespace

std::string_view RememberedSettings::keyFor(std::string_view field)
{
    const auto& fields = settingsFields();
    for (std::size_t i = 0; i < kFieldCount; ++i)
        if (fields[i].name == field) return kKeys[i];
    return {};
}

void RememberedSettings::write(const ConversionSettings& settings, Defaults& defaults)
{
    const auto& fields = settingsFields();
    for (std::size_t i = 0; i < kFieldCount; ++i) {
        const std::string key{kKeys[i]};
        if (fields[i].flag)
            defaults.setBoolean(key, settings.*fields[i].flag);
        else
            defaults.setString(key, settings.*fields[i].text);
    }
    defaults.sync();
}

std::vector<std::string> RememberedSettings::restore(SettingsModel& model, const Defaults& defaults)
{
    std::vector<std::string> refused;
    SettingsModel::ChangeBatch batch{model};
    const auto& fields = settingsFields();
    for (std::size_t i = 0; i < kFieldCount; ++i) {
        const FieldInfo& field = fields[i];
        const std::string key{kKeys[i]};
        if (field.flag) {
            // An on/off key that was never written means off.
            model.applyFlag(field.name, defaults.boolean(key, false));
            continue;
        }
        if (!defaults.contains(key)) continue;
        std::string value = defaults.string(key);
        if (field.name == "quality" && value == kAdvancedQuality) value = kNormal;
        if (!model.applyValue(field.name, value)) refused.emplace_back(field.name);
    }
    model.checkMenuItemsForLabels();
    return refused;
}

} // namespace ondrel
