// An expression converted once: its RPN list, and for each entry what the evaluator does with it,
// decided in advance from the entry's text exactly as the evaluator would decide it each time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Runtime.h"
#include "expression/Operators.h"

namespace zoq {

enum class StepKind {
    Assign,     // "=" outside a condition
    Value,      // a two-operand operator ("=" in a condition compares)
    Not,        // "!"
    Negate,     // a sign before an operand that is no number literal
    Increment,  // "++"
    Decrement,  // "--"
    Marker,     // ")" or "]": where a call's arguments or an element's index begin
    Text,       // a string literal, its quotes removed
    Call,       // "name(": a call
    Element,    // "name[": an element
    Number,     // a number literal, already in its written form
    Name,       // any other operand: a variable, a system variable, the function's own name
};

struct Step {
    StepKind kind = StepKind::Name;
    ValueOperator op = ValueOperator::None;
    bool needsTwoOperands = false;  // one-character operators (but "!") check for two operands
    std::string text;        // the entry; for Text and Number the value, for Element the name alone
    bool plainName = false;  // a Name without blanks that is no number: a variable may hold it
    // The target of the expression's final "=": only where its value lives is used, not the value.
    bool assignTarget = false;
    // An operand that a two-operand operator takes at once (at most a literal comes between):
    // nothing can change the variable before, so it is read where it lives.
    bool takenAtOnce = false;
    // The slot of the variable a plain name or an element's array names.
    mutable RememberedSlot found;
};

struct QuickPlan;

struct CompiledExpression {
    std::vector<Step> steps;
    std::shared_ptr<const QuickPlan> quick;  // null when the quick run does not cover it
    bool numberPlan = false;                 // quick is a plan RunNumberPlan may run
};

// The table slot FindVariable gives a plain name or an element's array (found through the
// variable index's entry for the name, and remembered while the name's slots stay the same and
// the same call runs); -1 when it is no variable.
inline int32_t SlotOfName(Runtime& rt, const Step& step) {
    return step.found.find(rt.variableIndex, step.text, rt.CurrentPid);
}
// What the evaluator does with each entry of an RPN list.
// The entries' texts move into the steps.
std::vector<Step> StepsOf(std::vector<std::string> rpn, bool equalsCompares);
// The conversion kept for text; null when there is none (off, never converted, or it failed).
std::shared_ptr<const CompiledExpression> KeptExpression(const Runtime& rt, const std::string& text,
                                                         bool equalsCompares);
// The conversion of text (faults as ConvertToRpn raises them), from the cache when it is on.
std::shared_ptr<const CompiledExpression> CompileExpression(Runtime& rt, const std::string& text,
                                                            bool equalsCompares);

}  // namespace zoq
