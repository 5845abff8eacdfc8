// The number plans: expressions of variables, number literals and elements run on their whole
// numbers alone, without the quick stack; they hand over, having changed nothing, at anything
// else (a text, a fraction, a fault).
#pragma once

#include <string>
#include <vector>

#include "Runtime.h"
#include "expression/Compiled.h"
#include "expression/Evaluator.h"
#include "quick/Value.h"

namespace zoq::quick {

// A number plan run on its numbers; false, having changed nothing, when the quick run must
// handle it.
bool runNumbers(Runtime& rt, const QuickPlan& plan, const std::vector<Step>& steps,
                std::string& value, KnownNumber* number);
// A variable's number without its text, passed on as the value or assigned to a name.
bool runCopy(Runtime& rt, const QuickPlan& plan, const std::vector<Step>& steps, std::string* value,
             KnownNumber* number);

}  // namespace zoq::quick
