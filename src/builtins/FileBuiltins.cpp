#include "builtins/Builtins.h"

namespace zoq {

std::span<const BuiltinFunction> FileBuiltins() {
    return {};
}

}  // namespace zoq
