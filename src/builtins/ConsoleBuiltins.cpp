#include "builtins/Builtins.h"

namespace zoq {

std::span<const BuiltinFunction> ConsoleBuiltins() {
    return {};
}

}  // namespace zoq
