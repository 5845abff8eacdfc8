/*
 * Passes settings to and from one QSettings object, converting between std::string and QString.
 */
#include "host/qt/QtSettings.h"

namespace zoq {

QtSettings::QtSettings() : settings_(QSettings::IniFormat, QSettings::UserScope, "Zoq", "Zoq") {}

std::string QtSettings::value(const std::string& key, const std::string& fallback) const {
    const QVariant stored = settings_.value(QString::fromStdString(key));
    // Only an absent key is invalid; a stored empty text is returned, not the fallback.
    return stored.isValid() ? stored.toString().toStdString() : fallback;
}

void QtSettings::setValue(const std::string& key, const std::string& value) {
    settings_.setValue(QString::fromStdString(key), QString::fromStdString(value));
    settings_.sync();
}

}  // namespace zoq
