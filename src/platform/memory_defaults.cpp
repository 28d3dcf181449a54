/*
 * Keeps settings in one string map, with each method holding the same mutex for its whole access.
 * Booleans are stored as "true" or "false", so both kinds share one set of keys and the last write
 * wins.
 */
#include "platform/memory_defaults.h"

namespace ondrel {

bool MemoryDefaults::contains(const std::string& key) const
{
    std::lock_guard lock{m_mutex};
    return m_values.contains(key);
}

std::string MemoryDefaults::string(const std::string& key, const std::string& fallback) const
{
    std::lock_guard lock{m_mutex};
    const auto it = m_values.find(key);
    return it == m_values.end() ? fallback : it->second;
}

bool MemoryDefaults::boolean(const std::string& key, bool fallback) const
{
    std::lock_guard lock{m_mutex};
    const auto it = m_values.find(key);
    // The fallback serves only a missing key; a stored string other than "true" reads as false.
    return it == m_values.end() ? fallback : it->second == "true";
}

void MemoryDefaults::setString(const std::string& key, const std::string& value)
{
    std::lock_guard lock{m_mutex};
    m_values[key] = value;
}

void MemoryDefaults::setBoolean(const std::string& key, bool value)
{
    std::lock_guard lock{m_mutex};
    m_values[key] = value ? "true" : "false";
}

void MemoryDefaults::remove(const std::string& key)
{
    std::lock_guard lock{m_mutex};
    m_values.erase(key);
}

} // namespace ondrel
