#include "startup/qt/SettingsOnDemand.h"

#include "startup/qt/ModuleParts.h"
#include "startup/qt/QtOnDemand.h"

namespace zoq {

// Reads and writes both go through store(), so whichever comes first fixes the backing store for
// this object.
std::string SettingsOnDemand::value(const std::string& key, const std::string& fallback) const {
    return store().value(key, fallback);
}

void SettingsOnDemand::setValue(const std::string& key, const std::string& value) {
    store().setValue(key, value);
}

SettingsStore& SettingsOnDemand::store() const {
    if (store_) return *store_;
    std::string error;
    if (CaptureQtMessages(error)) store_ = qtParts(error)->makeSettings();
    // Once the fallback is made it stays: a later call does not try Qt again.
    if (!store_) store_ = std::make_unique<MemorySettings>();
    return *store_;
}

}  // namespace zoq
