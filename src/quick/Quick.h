// The quick run of a converted expression. The expressions loops spend their time in (plain
// variables, literals, element reads, the value operators, one assignment at the end) are run on
// a small stack of texts and numbers instead of records. A number keeps its text unwritten until
// something reads it, and a join onto the variable it is assigned to appends in place.
//
// The quick run changes nothing until the value is known, and gives up, having changed nothing,
// on anything it cannot tell is ordinary: any fault, a name that is no variable, an array where a
// value belongs, an index outside the array, a stack pool near its limit. The full evaluation
// then runs from the start, so every report, message and limit stays as it always was.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Runtime.h"
#include "expression/Compiled.h"
#include "expression/Evaluator.h"

namespace zoq {

struct Step;
struct QuickPlan;

// The plan for these steps; null when they hold anything the quick run does not cover (a call,
// an increment, an assignment inside the expression, a shape the stack checks would refuse).
std::shared_ptr<const QuickPlan> PlanQuick(const std::vector<Step>& steps);

// Runs the plan over its steps: true with the expression's value in value (empty for an
// assignment, which has then been made), false when the full evaluation must run instead.
bool RunQuick(Runtime& rt, const QuickPlan& plan, const std::vector<Step>& steps,
              std::string& value, KnownNumber* number = nullptr);

// RunQuick of a plan that needs no quick stack (one that runs on numbers alone, compares two
// texts or appends one operand), for a statement or a condition: the number in number (when
// the expression assigns nothing); false, having changed nothing, when the plan is no such plan
// or hands over, and RunQuick must run it.
bool RunNumberPlan(Runtime& rt, const QuickPlan& plan, const std::vector<Step>& steps,
                   KnownNumber& number);
// Whether the plan is one RunNumberPlan may run (else it always refuses it).
bool RunsWithoutStack(const QuickPlan& plan);
// RunCompiled of an expression run for its effect, its number plan first where it has one.
inline void RunConverted(Runtime& rt, const CompiledExpression& compiled, const std::string& text) {
    KnownNumber number;
    if (!compiled.numberPlan || !RunNumberPlan(rt, *compiled.quick, compiled.steps, number)) {
        RunCompiled(rt, compiled, text);
    }
}

// RunNumberPlan of a plan that computes a whole number on numbers alone and assigns nothing, with
// the number in number; false, having changed nothing, for any other plan or when it hands over.
// RunQuick writes that number's text as WholeDigits does.
bool RunNumberValue(Runtime& rt, const QuickPlan& plan, const std::vector<Step>& steps,
                    KnownNumber& number);

// The text of the literal a lone literal's plan is, whatever the run; null for any other plan.
const std::string* LoneLiteral(const QuickPlan& plan, const std::vector<Step>& steps);

// The stack the quick run works on (Caches owns it), kept between runs so that its texts keep
// their storage.
QuickStore* MakeQuickStore();

}  // namespace zoq
