// The parts of the programs `zoq` and `zoqhost`: loaded from the modules they carry, each once.
#include "startup/qt/ModuleParts.h"
#include "startup/qt/modules/EmbeddedModule.h"
#include "startup/qt/modules/ModuleImages.h"

namespace zoq {

namespace {

const QtParts* loadedQt = nullptr;

}  // namespace

const QtParts* qtParts(std::string& error) {
    loadedQt = loadModuleParts<QtParts>("zoq-qt", qtModuleImage, "zoq_qt_parts", error);
    return loadedQt;
}

const QtParts* loadedQtParts() {
    return loadedQt;
}

const WindowParts* windowParts(std::string& error) {
    return loadModuleParts<WindowParts>("zoq-window", windowModuleImage, "zoq_window_parts", error);
}

const NetworkParts* networkParts(std::string& error) {
    return loadModuleParts<NetworkParts>("zoq-network", networkModuleImage, "zoq_network_parts",
                                         error);
}

const SoundParts* soundParts(std::string& error) {
    return loadModuleParts<SoundParts>("zoq-sound", soundModuleImage, "zoq_sound_parts", error);
}

}  // namespace zoq
