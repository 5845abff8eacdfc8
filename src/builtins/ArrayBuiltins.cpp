#include "builtins/Builtins.h"

namespace zoq {

std::span<const BuiltinFunction> ArrayBuiltins() {
    return {};
}

}  // namespace zoq
