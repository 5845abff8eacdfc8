// The parts of the window tests: linked into the test program itself, nothing to load.
#include "startup/qt/ModuleParts.h"
#include "startup/qt/modules/Entries.h"

namespace zoq {

const QtParts* qtParts(std::string& /*error*/) {
    return zoq_qt_parts();
}

const QtParts* loadedQtParts() {
    return zoq_qt_parts();
}

const WindowParts* windowParts(std::string& /*error*/) {
    return zoq_window_parts();
}

const NetworkParts* networkParts(std::string& /*error*/) {
    return zoq_network_parts();
}

const SoundParts* soundParts(std::string& /*error*/) {
    return zoq_sound_parts();
}

}  // namespace zoq
