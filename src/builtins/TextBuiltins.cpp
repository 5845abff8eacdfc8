#include "builtins/Builtins.h"

namespace zoq {

std::span<const BuiltinFunction> TextBuiltins() {
    return {};
}

}  // namespace zoq
