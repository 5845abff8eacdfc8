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
struct BuiltinFunction;
namespace args {
class List;
}
// A built-in that borrows, called by a quick run with a count it accepts: its result into
// result, made empty (IsArray 0, ElementIndex -1) by the caller, truth values as "1" and "0".
void CallBorrowing(Runtime& rt, const BuiltinFunction& builtin, const args::List& arguments,
                   VariableRecord& result);
// What CallBuiltin gives for a name that is no built-in: the script function's result.
VariableRecord CallScriptFunction(Runtime& rt, const std::string& name,
                                  std::vector<VariableRecord>& arguments);
// The same, into result.
void CallScriptFunction(Runtime& rt, const std::string& name,
                        std::vector<VariableRecord>& arguments, VariableRecord& result,
                        KnownFunction* known = nullptr);

}  // namespace zoq
