// Defaults kept in memory: for runs that must not touch the user's settings.
#pragma once

#include "platform/platform.h"

#include <map>
#include <mutex>

namespace ondrel {

class MemoryDefaults final : public Defaults {
  public:
    bool contains(const std::string& key) const override;
    std::string string(const std::string& key, const std::string& fallback = {}) const override;
    bool boolean(const std::string& key, bool fallback = false) const override;
    void setString(const std::string& key, const std::string& value) override;
    void setBoolean(const std::string& key, bool value) override;
    void remove(const std::string& key) override;

  private:
    mutable std::mutex m_mutex;
    std::map<std::string, std::string> m_values;
};

} // namespace ondrel
