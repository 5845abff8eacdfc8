// The linker: one walk over the whole script that fills the function table and creates the
// globals of top-level `newvar` statements.
#pragma once

#include <string>

#include "Runtime.h"

namespace zoq {

void LinkFunctions(Runtime& rt, const std::string& script);

}  // namespace zoq
