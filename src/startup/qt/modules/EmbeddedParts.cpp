// The parts of the programs `zoq` and `zoqhost`: loaded from the modules they carry, each once.
#include "startup/qt/ModuleParts.h"
#include "startup/qt/modules/EmbeddedModule.h"
#include "startup/qt/modules/ModuleImages.h"

namespace zoq {

namespace {

const QtParts* loadedQt = nullptr;

}  // namespace

const QtParts* qtParts(std::string& error) {
    static std::string why;
    static const QtParts* parts = loadedQt =
        loadModuleParts<QtParts>("zoq-qt", qtModuleImage(), "zoq_qt_parts", why);
    error = why;
    return parts;
}

const QtParts* loadedQtParts() {
    return loadedQt;
}

const WindowParts* windowParts(std::string& error) {
    static std::string why;
    static const WindowParts* parts =
        loadModuleParts<WindowParts>("zoq-window", windowModuleImage(), "zoq_window_parts", why);
    error = why;
    return parts;
}

const NetworkParts* networkParts(std::string& error) {
    static std::string why;
    static const NetworkParts* parts = loadModuleParts<NetworkParts>(
        "zoq-network", networkModuleImage(), "zoq_network_parts", why);
    error = why;
    return parts;
}

const SoundParts* soundParts(std::string& error) {
    static std::string why;
    static const SoundParts* parts =
        loadModuleParts<SoundParts>("zoq-sound", soundModuleImage(), "zoq_sound_parts", why);
    error = why;
    return parts;
}

}  // namespace zoq
