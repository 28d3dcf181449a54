#include "app/preferences.h"

#include <string>

namespace ondrel {

bool Preferences::registeredDefault(std::string_view key)
{
    return key == kAutomaticUpdateChecks;
}

bool Preferences::value(std::string_view key) const
{
    return m_defaults.boolean(std::string{key}, registeredDefault(key));
}

void Preferences::setValue(std::string_view key, bool on)
{
    m_defaults.setBoolean(std::string{key}, on);
    m_defaults.sync();
}

void Preferences::restoreDefaults()
{
    for (std::string_view key : {kAddToiTunes, kDebugMode, kKeepSettings, kQuitsAfterConversion})
        m_defaults.setBoolean(std::string{key}, false);
    m_defaults.setBoolean(std::string{kAutomaticUpdateChecks}, true);
    m_defaults.sync();
}

} // namespace ondrel
