#include "builtins/Builtins.h"

namespace zoq {

namespace {

// Each family of built-ins (text and numbers, files, arrays, the terminal text) adds its rows
// here: one row per name, with the argument counts it accepts and its compute function.
const std::vector<BuiltinFunction>& builtinTable() {
    static const std::vector<BuiltinFunction> table = {};
    return table;
}

}  // namespace

const BuiltinFunction* FindBuiltin(std::string_view name) {
    for (const BuiltinFunction& builtin : builtinTable()) {
        if (builtin.name == name) return &builtin;
    }
    return nullptr;
}

bool AcceptsArgumentCount(const BuiltinFunction& builtin, size_t count) {
    if (count < static_cast<size_t>(builtin.minArguments)) return false;
    return builtin.maxArguments == kAnyNumber || count <= static_cast<size_t>(builtin.maxArguments);
}

}  // namespace zoq
