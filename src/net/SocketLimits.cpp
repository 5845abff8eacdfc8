/*
 * Turns two textual settings into the limits of a connection. It starts from the defaults and
 * replaces each one only when its text passes a range check.
 */
#include "net/SocketLimits.h"

#include <charconv>
#include <cmath>
#include <string>

#include "host/Settings.h"

namespace zoq {

namespace {

// The whole text as a number, or nothing.
bool readNumber(const std::string& text, double& number) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    // Trailing text, as in "64k", leaves stop short of end and is refused; from_chars also accepts
    // "inf" and "nan", hence the finite test.
    return error == std::errc() && stop == end && std::isfinite(number);
}

}  // namespace

SocketLimits ReadSocketLimits(const SettingsStore* settings) {
    SocketLimits limits;
    if (!settings) return limits;
    double bytes = 0;
    if (readNumber(settings->value(kSendBacklogKey, ""), bytes) && bytes >= 1 &&
        bytes <= 1073741824.0 && bytes == std::floor(bytes)) {
        limits.backlog = static_cast<size_t>(bytes);
    }
    double seconds = 0;
    if (readNumber(settings->value(kDrainTimeoutKey, ""), seconds) && seconds >= 0.1 &&
        seconds <= 3600) {
        limits.drainMilliseconds = static_cast<int32_t>(std::lround(seconds * 1000));
    }
    return limits;
}

}  // namespace zoq
