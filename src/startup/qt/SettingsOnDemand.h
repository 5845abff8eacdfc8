// The settings store a run starts with. Few runs read a setting (the developer image, the reg
// type's revision, the compiler's address in one message), so the store on Qt's settings is made
// with the first key asked for; when the Qt part cannot be loaded the run keeps its settings in
// memory.
#pragma once

#include <memory>

#include "host/Settings.h"

namespace zoq {

class SettingsOnDemand : public SettingsStore {
  public:
    std::string value(const std::string& key, const std::string& fallback) const override;
    void setValue(const std::string& key, const std::string& value) override;

  private:
    SettingsStore& store() const;

    mutable std::unique_ptr<SettingsStore> store_;
};

}  // namespace zoq
