// The settings store on QSettings: INI format, per user, organisation and application "Zoq".
#pragma once

#include <QSettings>

#include "host/Settings.h"

namespace zoq {

class QtSettings : public SettingsStore {
  public:
    QtSettings();
    std::string value(const std::string& key, const std::string& fallback) const override;
    void setValue(const std::string& key, const std::string& value) override;

  private:
    mutable QSettings settings_;
};

}  // namespace zoq
