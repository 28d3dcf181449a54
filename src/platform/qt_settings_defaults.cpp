/*
 * Keeps user defaults in one QSettings object, turning std::string keys and text into QString on
 * the way in and back on the way out.
 */
#include "platform/qt_settings_defaults.h"

#include <QSettings>

namespace ondrel {
namespace {

QString key(const std::string& k)
{
    return QString::fromStdString(k);
}

} // namespace

QtSettingsDefaults::QtSettingsDefaults() : m_settings(std::make_unique<QSettings>("Ondrel", "Ondrel")) {}
// Defined here, where QSettings is a complete type: the header only declares it, and unique_ptr
// needs the full type to delete it.
QtSettingsDefaults::~QtSettingsDefaults() = default;

bool QtSettingsDefaults::contains(const std::string& k) const
{
    return m_settings->contains(key(k));
}

std::string QtSettingsDefaults::string(const std::string& k, const std::string& fallback) const
{
    const QVariant value = m_settings->value(key(k));
    // An invalid QVariant means the key is absent, so a stored empty string is returned as it is,
    // not replaced by the fallback.
    return value.isValid() ? value.toString().toStdString() : fallback;
}

bool QtSettingsDefaults::boolean(const std::string& k, bool fallback) const
{
    const QVariant value = m_settings->value(key(k));
    return value.isValid() ? value.toBool() : fallback;
}

void QtSettingsDefaults::setString(const std::string& k, const std::string& value)
{
    m_settings->setValue(key(k), QString::fromStdString(value));
}

void QtSettingsDefaults::setBoolean(const std::string& k, bool value)
{
    m_settings->setValue(key(k), value);
}
void QtSettingsDefaults::remove(const std::string& k)
{
    m_settings->remove(key(k));
}
void QtSettingsDefaults::sync()
{
    m_settings->sync();
}

} // namespace ondrel
