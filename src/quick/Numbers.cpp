#include "quick/Numbers.h"

#include <span>

#include "Fault.h"
#include "expression/Stack.h"
#include "quick/Places.h"
#include "quick/TextSteps.h"
#include "quick/Whole.h"
#include "variables/Value.h"

namespace zoq {

namespace quick {
namespace {

// The number of the element at the index a variable holds, when both are plain integers.
[[gnu::noinline]] bool variableElementNumber(Runtime& rt, const QuickStep& q,
                                             const std::vector<Step>& steps, double& x) {
    double index = 0;
    ElementPlace place;
    return variableNumber(rt, steps[q.index], index) &&
           numberElement(rt, steps[q.step], index, place) &&
           PlainInteger(place.array->Elements.at(place.index), x);
}

// The number of an operand: a variable, a number literal or an element at a variable's index.
[[gnu::always_inline]] inline bool numberOperand(Runtime& rt, const QuickStep& q,
                                                 const std::vector<Step>& steps, double& x) {
    if (q.kind == QuickKind::Literal) {
        x = q.number;
        return true;
    }
    if (q.kind == QuickKind::VariableElement) return variableElementNumber(rt, q, steps, x);
    return variableNumber(rt, steps[q.step], x);
}

// "name = name op operand" on numbers: the variable read first is the one written, found
// once. Reading the second operand changes nothing, and nothing here can fail for memory.
[[gnu::noinline]] bool runPairOnTarget(Runtime& rt, const QuickPlan& plan,
                                       const std::vector<Step>& steps) {
    const std::vector<QuickStep>& ns = plan.numberSteps;
    VariableRecord* home = scalarOf(rt, steps[ns[0].step]);
    double x = 0;
    double y = 0;
    bool whole = false;
    if (!home || !home->Value.number(x) || !numberOperand(rt, ns[1], steps, y) ||
        !numberResult(ns[2].op, x, y, x, whole)) {
        return false;
    }
    if (whole) {
        home->Value.setWhole(x);
    } else {
        home->Value.setNumber(x);
    }
    return true;
}

// A number plan run on its numbers; false, having changed nothing, when the quick run must
}  // namespace

// handle it.
bool runNumbers(Runtime& rt, const QuickPlan& plan, const std::vector<Step>& steps,
                std::string& value, KnownNumber* number) {
    double stack[kNumbersDepth];
    size_t top = 0;
    ElementPlace target;
    if (plan.pairOnTarget) {
        if (!runPairOnTarget(rt, plan, steps)) return false;
        value.clear();
        return true;
    }
    const std::vector<QuickStep>& ns = plan.numberSteps;
    // The target element's place is read first, as the full evaluation reads it.
    if (plan.targetAtVariable) {
        double index = 0;
        if (!variableNumber(rt, steps[plan.targetIndex], index) ||
            !numberElement(rt, steps[plan.targetArray], index, target)) {
            return false;
        }
    }
    if (plan.pair) {
        // The commonest shape, two operands and their operator, without the loop.
        if (!numberOperand(rt, ns[0], steps, stack[0]) ||
            !numberOperand(rt, ns[1], steps, stack[1]) ||
            !numberResult(ns[2].op, stack[0], stack[1], stack[0])) {
            return false;
        }
        top = 1;
    } else if (ns.size() == 1 && ns[0].kind == QuickKind::Variable) {
        // Only a number without its text passes on as a number: a text may be written otherwise
        // ("007").
        const VariableRecord* v = scalarOf(rt, steps[ns[0].step]);
        if (!v || !v->Value.unwrittenNumber(stack[0])) return false;
        top = 1;
    }
    const bool done = top == 1;
    for (const QuickStep& q : done ? std::span<const QuickStep>() : ns) {
        switch (q.kind) {
            case QuickKind::Variable:
                if (!variableNumber(rt, steps[q.step], stack[top])) return false;
                ++top;
                break;
            case QuickKind::Literal:
            case QuickKind::Binary:
            case QuickKind::Not:
            case QuickKind::Negate:
                if (!numberStep<true>(q, stack, top)) return false;
                break;
            case QuickKind::Element: {
                ElementPlace place;
                if (!numberElement(rt, steps[q.step], stack[top - 1], place) ||
                    !PlainInteger(place.array->Elements.at(place.index), stack[top - 1])) {
                    return false;
                }
                break;
            }
            case QuickKind::VariableElement:
                if (!variableElementNumber(rt, q, steps, stack[top])) return false;
                ++top;
                break;
            case QuickKind::TargetElement:
                --top;
                if (!numberElement(rt, steps[q.step], stack[top], target)) return false;
                break;
            default:
                return false;
        }
    }
    // A number, computed or passed on without its text.
    const double r = stack[top - 1];
    if (plan.target == QuickTarget::Name) {
        VariableRecord* home = nameTarget(rt, steps[plan.targetStep]);
        if (!home) return false;
        home->Value.setNumber(r);
        value.clear();
        return true;
    }
    const bool whole = IsShortWhole(r);
    if (whole && number && plan.target == QuickTarget::None) {
        number->value = r;
        number->known = true;
        return true;
    }
    const WholeDigits digits = whole ? WholeDigits(r) : WholeDigits();
    const std::string fraction = whole ? std::string() : NumberToText(r);
    const std::string_view text = whole ? digits.view() : std::string_view(fraction);
    if (plan.target == QuickTarget::Element) {
        target.array->Elements.mutableAt(target.index).assign(text);
        value.clear();
        return true;
    }
    value.assign(text);
    return true;
}

namespace {

// A number stored without its text: a whole one as whole, so that it is read back as one.
inline void storeNumber(VariableRecord& home, double x, bool whole) {
    if (whole) {
        home.Value.setWhole(x);
    } else {
        home.Value.setNumber(x);
    }
}

// A number a number plan computed: assigned to its name, or its value when it is whole; false
// when the name is no place to write, or for a fraction's value, which the quick run writes.
inline bool giveNumber(Runtime& rt, const QuickPlan& plan, const std::vector<Step>& steps, double x,
                       bool whole, KnownNumber& number) {
    if (plan.target == QuickTarget::Name) {
        VariableRecord* home = nameTarget(rt, steps[plan.targetStep]);
        if (!home) return false;
        storeNumber(*home, x, whole);
        return true;
    }
    if (!whole && !IsShortWhole(x)) return false;
    number.value = x;
    number.known = true;
    return true;
}

// "operand op operand" on numbers, its value (a condition, most often) or assigned to a
// name; nothing here can fail for memory.
[[gnu::noinline]] bool runPair(Runtime& rt, const QuickPlan& plan, const std::vector<Step>& steps,
                               KnownNumber& number) {
    const std::vector<QuickStep>& ns = plan.numberSteps;
    double x = 0;
    double y = 0;
    bool whole = false;
    if (!numberOperand(rt, ns[0], steps, x) || !numberOperand(rt, ns[1], steps, y) ||
        !numberResult(ns[2].op, x, y, x, whole)) {
        return false;
    }
    return giveNumber(rt, plan, steps, x, whole, number);
}

// A variable's number without its text (a text may be written otherwise: "007"), passed on as
}  // namespace

// the value or assigned to a name, as the number plan passes it on; a fraction's value is its
// text, which only the quick run passes on.
[[gnu::noinline]] bool runCopy(Runtime& rt, const QuickPlan& plan, const std::vector<Step>& steps,
                               std::string* value, KnownNumber* number) {
    const VariableRecord* v = scalarOf(rt, steps[plan.numberSteps[0].step]);
    double x = 0;
    if (!v || !v->Value.unwrittenNumber(x)) return false;
    // Stored without its text, a number is whole exactly when it was stored as a whole one.
    const bool whole = v->Value.unwritten(x);
    if (plan.target == QuickTarget::Name) {
        VariableRecord* home = nameTarget(rt, steps[plan.targetStep]);
        if (!home) return false;
        storeNumber(*home, x, whole);
        if (value) value->clear();
        return true;
    }
    if (number && whole) {
        number->value = x;
        number->known = true;
        return true;
    }
    if (!value) return whole;
    if (whole) {
        value->assign(WholeDigits(x).view());
    } else {
        *value = NumberToText(x);
    }
    return true;
}

namespace {

// "(operand op operand) op operand" on numbers, its value or assigned to a name; nothing
// here can fail for memory.
[[gnu::noinline]] bool runTriple(Runtime& rt, const QuickPlan& plan, const std::vector<Step>& steps,
                                 KnownNumber& number) {
    const std::vector<QuickStep>& ns = plan.numberSteps;
    double x = 0;
    double y = 0;
    bool whole = false;
    if (!numberOperand(rt, ns[0], steps, x) || !numberOperand(rt, ns[1], steps, y) ||
        !numberResult(ns[2].op, x, y, x) || !numberOperand(rt, ns[3], steps, y) ||
        !numberResult(ns[4].op, x, y, x, whole)) {
        return false;
    }
    return giveNumber(rt, plan, steps, x, whole, number);
}

// The plans that need the stack of numbers or a text of their own.
[[gnu::noinline]] bool runNumberPlanOf(Runtime& rt, const QuickPlan& plan,
                                       const std::vector<Step>& steps, KnownNumber& number) {
    if (plan.appendOne) return runAppend(rt, plan, steps);
    // A fault (no memory for an element's copy) goes to the evaluation that reports it.
    try {
        std::string unused;
        if (!plan.numbers) return runTextPair(rt, plan, steps, unused, &number);
        // A fraction's value is written as text, which only the quick run passes on.
        return runNumbers(rt, plan, steps, unused, &number) &&
               (plan.target != QuickTarget::None || number.known);
    } catch (const Fault&) {
        return false;
    }
}

}  // namespace

}  // namespace quick

using namespace quick;

bool RunsWithoutStack(const QuickPlan& plan) {
    return plan.numbers || plan.textPair || plan.appendOne;
}

bool RunNumberPlan(Runtime& rt, const QuickPlan& plan, const std::vector<Step>& steps,
                   KnownNumber& number) {
    if (!RunsWithoutStack(plan) || !rt.caches.enabled || rt.StackPoolSize >= kStackPoolLimit - 1) {
        return false;
    }
    if (plan.pairOnTarget) return runPairOnTarget(rt, plan, steps);
    if (plan.copy) return runCopy(rt, plan, steps, nullptr, &number);
    if (plan.pair && (plan.target == QuickTarget::None || plan.target == QuickTarget::Name)) {
        return runPair(rt, plan, steps, number);
    }
    if (plan.triple) return runTriple(rt, plan, steps, number);
    return runNumberPlanOf(rt, plan, steps, number);
}

bool RunNumberValue(Runtime& rt, const QuickPlan& plan, const std::vector<Step>& steps,
                    KnownNumber& number) {
    if (!plan.numbers || plan.target != QuickTarget::None) return false;
    return RunNumberPlan(rt, plan, steps, number) && number.known;
}

}  // namespace zoq
