// User defaults in QSettings (organisation and application "Ondrel"), shared
// by the window and the terminal front-end.
#pragma once

#include "platform/platform.h"

#include <memory>

class QSettings;

namespace ondrel {

class QtSettingsDefaults final : public Defaults {
  public:
    QtSettingsDefaults();
    ~QtSettingsDefaults() override;

    bool contains(const std::string& key) const override;
    std::string string(const std::string& key, const std::string& fallback = {}) const override;
    bool boolean(const std::string& key, bool fallback = false) const override;
    void setString(const std::string& key, const std::string& value) override;
    void setBoolean(const std::string& key, bool value) override;
    void remove(const std::string& key) override;
    void sync() override;

  private:
    std::unique_ptr<QSettings> m_settings;
};

} // namespace ondrel
