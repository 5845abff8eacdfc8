// The parts of the programs `zoq` and `zoqhost`: loaded from the modules they carry, each once.
#include <cstring>

#include "startup/qt/ModuleParts.h"
#include "startup/qt/modules/EmbeddedModule.h"
#include "startup/qt/modules/ModuleImages.h"

namespace zoq {

namespace {

template <typename Parts>
const Parts* loadParts(const char* name, ModuleImage image, const char* entry, std::string& error) {
    void* address = loadModuleEntry(name, image, entry, error);
    if (!address) return nullptr;
    const Parts* (*table)() = nullptr;
    std::memcpy(&table, &address, sizeof table);
    return table();
}

}  // namespace

const WindowParts* windowParts(std::string& error) {
    static std::string why;
    static const WindowParts* parts =
        loadParts<WindowParts>("zoq-window", windowModuleImage(), "zoq_window_parts", why);
    error = why;
    return parts;
}

const NetworkParts* networkParts(std::string& error) {
    static std::string why;
    static const NetworkParts* parts =
        loadParts<NetworkParts>("zoq-network", networkModuleImage(), "zoq_network_parts", why);
    error = why;
    return parts;
}

const SoundParts* soundParts(std::string& error) {
    static std::string why;
    static const SoundParts* parts =
        loadParts<SoundParts>("zoq-sound", soundModuleImage(), "zoq_sound_parts", why);
    error = why;
    return parts;
}

}  // namespace zoq
