// CallBuiltin: every call in an expression arrives here. Built-in names are matched exactly (lower
// case); any other name is a call of a script function.
#pragma once

#include <string>
#include <vector>

#include "Runtime.h"
#include "functions/Calls.h"

namespace zoq {

// token is the call token ("len("); arguments are first argument first.
VariableRecord CallBuiltin(Runtime& rt, const std::string& token,
                           std::vector<VariableRecord> arguments);
// What CallBuiltin gives for a name that is no built-in: the script function's result.
VariableRecord CallScriptFunction(Runtime& rt, const std::string& name,
                                  std::vector<VariableRecord>& arguments);
// The same, into result.
void CallScriptFunction(Runtime& rt, const std::string& name,
                        std::vector<VariableRecord>& arguments, VariableRecord& result,
                        KnownFunction* known = nullptr);

}  // namespace zoq
