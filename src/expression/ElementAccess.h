// Reading `name[index]` in an expression: the record the evaluator pushes for an element token.
#pragma once

#include <string>

#include "Runtime.h"

namespace zoq {

// The record of the array (or of the running function's frame) with ElementIndex set to the
// index and, for an index of 0 or more, Value set to that element. A name that is no variable is
// a subscript fault; a whole array used as the index is reported and gives an empty plain value.
VariableRecord ReadElement(Runtime& rt, const std::string& name, const VariableRecord& index);

}  // namespace zoq
