// Gives every expression its value: RPN conversion, evaluation on stacks of records, operators,
// variable and element access, assignment, increments, and calls through the dispatcher.
#pragma once

#include <string>
#include <vector>

#include "Runtime.h"

namespace zoq {

// Evaluates; a failure is reported as "RPN Error" and gives empty text. In developer mode a
// leading "@" is removed from the caller's text and switches the trace on.
std::string EvaluateExpression(Runtime& rt, std::string& expression, bool equalsCompares);
struct CompiledExpression;
// A value's number, for a reader that wants the number: known when the value is a whole number
// whose text was never written (its digits), and then no text is given.
struct KnownNumber {
    double value = 0;
    bool known = false;
};
// The evaluation of an expression already converted from text (which an error report names).
std::string EvaluateCompiled(Runtime& rt, const CompiledExpression& compiled,
                             const std::string& text, KnownNumber* number = nullptr);
// EvaluateCompiled for its effect alone, its value left unwritten.
void RunCompiled(Runtime& rt, const CompiledExpression& compiled, const std::string& text);
// Empty for a blank text, else EvaluateExpression of a copy with "=" as assignment.
std::string EvaluateText(Runtime& rt, const std::string& text);
std::string EvaluateRpn(Runtime& rt, const std::vector<std::string>& rpn, bool trace,
                        bool equalsCompares);
int CompareValues(const std::string& a, const std::string& op, const std::string& b);
// The source's value is moved into the target's home.
void AssignRecord(Runtime& rt, VariableRecord& target, VariableRecord&& source);
// AssignRecord of a whole number below 1E+15 in size, where it can go without a report (a
// scalar in its place, or the running call's frame); false, having changed nothing, otherwise.
bool AssignWholeNumber(Runtime& rt, VariableRecord& target, double whole);
VariableRecord MakeValueRecord(const std::string& value, std::string& name);

}  // namespace zoq
