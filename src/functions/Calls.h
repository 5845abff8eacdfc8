// Lookups of script functions by name and the two ways of calling one: from an expression (the
// built-in dispatcher's fall-through) and CallFunction (the host's own calls: events, the error
// handler, `~main`).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime.h"

namespace zoq {

std::string GetFunctionBody(Runtime& rt, const std::string& name);
std::string GetFunctionOffset(Runtime& rt, const std::string& name);
std::string GetFunctionParams(Runtime& rt, const std::string& name);
bool FunctionExists(const Runtime& rt, const std::string& name);
int32_t FindFunction(Runtime& rt, const std::string& name, bool report);
// The Offset of the running function; 0 in plain code or before `main` starts.
int32_t CurrentFunctionOffset(const Runtime& rt);

struct Parameter;
// The parameters of a function whose list a call has split without a report, when there is at
// least one and each is a plain name; null otherwise.
const std::vector<Parameter>* PlainParameters(const FunctionRecord& function);
// A call written in an expression; arguments first argument first. The frame moves into result.
// known, when given, remembers the function found.
void CallExpressionFunction(Runtime& rt, const std::string& name,
                            std::vector<VariableRecord>& arguments, VariableRecord& result,
                            KnownFunction* known = nullptr);
// The host's call of a script function; each argument's Name is the parameter it binds.
VariableRecord CallFunction(Runtime& rt, const std::string& name,
                            const std::vector<VariableRecord>& arguments);
// A parameter list split at every comma, as the host's own calls check it; empty gives none.
std::vector<std::string> SplitParameterList(const std::string& params);
// Runs `~main` when the script declares it.
void deMain(Runtime& rt);

}  // namespace zoq
