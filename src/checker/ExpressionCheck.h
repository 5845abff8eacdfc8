// Checks one expression the way the evaluator will meet it, without evaluating anything: the
// interpreter's own conversion to reverse Polish notation, then a walk of the list that counts
// operands as the evaluator's stacks would, so that every call is checked against the built-in
// table or the linked functions with the number of arguments it receives, and every variable
// name is noted for the end of the check.
#pragma once

#include <cstdint>
#include <string>

#include "checker/CheckState.h"

namespace zoq::check {

// The reason the expression cannot be evaluated ("" when its form is sound). Calls and names are
// checked on the way and reported by themselves. from..to is the expression's stretch of the
// body, where names are looked for to give them their own place.
std::string CheckExpression(CheckState& state, const Body& body, const std::string& text,
                            bool equalsCompares, int32_t from, int32_t to);
// A name the statement reads or writes as a variable (a loop variable, an input target).
void UseVariable(CheckState& state, const Body& body, const std::string& name, int32_t at);

}  // namespace zoq::check
