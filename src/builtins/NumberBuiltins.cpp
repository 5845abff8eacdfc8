#include "builtins/Builtins.h"

namespace zoq {

std::span<const BuiltinFunction> NumberBuiltins() {
    return {};
}

}  // namespace zoq
