// Loading a module whose bytes the executable carries. The bytes are written into an anonymous
// memory file, which the dynamic loader opens by its /proc/self/fd name; the module's undefined
// names are the core's, found in the executable itself (its symbols are exported), and its
// libraries are loaded with it. Nothing is written to any folder, so a program stays one file.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

namespace zoq {

struct ModuleImage {
    const unsigned char* bytes;
    size_t size;
};

// The address of the module's entry point `entry`; nothing when the module cannot be loaded or
// has no such entry, and then `error` says why in one line.
void* loadModuleEntry(const char* name, ModuleImage image, const char* entry, std::string& error);

// The table of factories the module's entry point `entry` hands out, loaded on the first call for
// its kind of table; nothing when it cannot be loaded, and then `error` says why (the same on
// every later call).
template <typename Parts>
const Parts* loadModuleParts(const char* name, ModuleImage (*image)(), const char* entry,
                             std::string& error) {
    static std::string why;
    static const Parts* const parts = [&]() -> const Parts* {
        void* address = loadModuleEntry(name, image(), entry, why);
        if (!address) return nullptr;
        const Parts* (*table)() = nullptr;
        std::memcpy(&table, &address, sizeof table);
        return table();
    }();
    error = why;
    return parts;
}

}  // namespace zoq
