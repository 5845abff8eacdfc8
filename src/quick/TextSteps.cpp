#include "quick/TextSteps.h"

#include <cmath>
#include <cstdint>

#include "Fault.h"
#include "expression/Operators.h"
#include "quick/Places.h"
#include "variables/Value.h"

namespace zoq::quick {

// The operator applied to a and b, into a. A fault is the one the full evaluation raises at
// the same point, in the same order of reading the operands.
void binary(ValueOperator op, QuickValue& a, QuickValue& b) {
    switch (op) {
        case ValueOperator::Add:
            a.setNumber(a.value() + b.value());
            return;
        case ValueOperator::Subtract:
            a.setNumber(a.value() - b.value());
            return;
        case ValueOperator::Multiply:
            a.setNumber(a.value() * b.value());
            return;
        case ValueOperator::Divide: {
            const double divisor = b.value();
            if (divisor == 0) raiseDivisionByZero();
            a.setNumber(a.value() / divisor);
            return;
        }
        case ValueOperator::Power: {
            const double result = std::pow(a.value(), b.value());
            if (std::isnan(result)) raiseInvalidArgument();
            a.setNumber(result);
            return;
        }
        case ValueOperator::IntegerDivide:
        case ValueOperator::Modulo: {
            const int64_t dividend = toInt32(a.value());
            const int64_t divisor = toInt32(b.value());
            if (divisor == 0) raiseDivisionByZero();
            a.setNumber(static_cast<double>(
                op == ValueOperator::Modulo ? dividend % divisor : narrow32(dividend / divisor)));
            return;
        }
        case ValueOperator::Join: {
            std::string& joined = a.ownText();
            const std::string_view right = b.text();
            joined.append(right.data(), right.size());
            a.data = joined.data();
            a.size = joined.size();
            a.hasText = true;
            a.hasNumber = false;
            a.numericText = false;
            a.borrowed = false;
            a.held = false;
            return;
        }
        case ValueOperator::And:
        case ValueOperator::Or: {
            const bool left = (a.numericText ? a.value() : StrictNumber(a.text())) != 0;
            const bool right = (b.numericText ? b.value() : StrictNumber(b.text())) != 0;
            a.setTruth(op == ValueOperator::And ? left && right : left || right);
            return;
        }
        default: {
            int order = 0;
            if (a.readsAsNumber() || b.readsAsNumber()) {
                const double x = a.value();
                const double y = b.value();
                order = x < y ? -1 : (x > y ? 1 : 0);
            } else {
                order = a.text().compare(b.text());
            }
            a.setTruth(RelationHolds(order, op));
            return;
        }
    }
}

// "name = name & tail": the tail appended where the variable lives (a copy first when it is
// part of that text); false when the name is no place to write.
bool appendTo(Runtime& rt, const Step& target, std::string_view tail) {
    VariableRecord* home = nameTarget(rt, target);
    if (!home) return false;
    const bool inside =
        tail.data() >= home->Value.data() && tail.data() < home->Value.data() + home->Value.size();
    if (inside) {
        const std::string copy(tail);
        home->Value.append(copy);
    } else {
        home->Value.append(tail.data(), tail.size());
    }
    return true;
}

bool appendPieces(Runtime& rt, const Step& target, QuickValue* first, QuickValue* end) {
    VariableRecord* home = nameTarget(rt, target);
    if (!home) return false;
    std::string& text = home->Value.edit();
    bool inside = false;
    for (QuickValue* v = first; v < end; ++v) {
        const std::string_view piece = v->text();
        inside =
            inside || (piece.data() >= text.data() && piece.data() < text.data() + text.size());
    }
    if (inside) {
        std::string joined;
        for (QuickValue* v = first; v < end; ++v)
            joined.append(v->text());
        text.append(joined);
        return true;
    }
    for (QuickValue* v = first; v < end; ++v)
        text.append(v->text());
    return true;
}

namespace {

// The text of a text pair's operand; false when it reads as a number (or is no scalar).
bool pairText(Runtime& rt, const QuickStep& q, const std::vector<Step>& steps,
              std::string_view& text) {
    if (q.kind == QuickKind::Literal) {
        text = steps[q.step].text;
        return true;
    }
    const VariableRecord* v = scalarOf(rt, steps[q.step]);
    double known = 0;
    if (!v || v->Value.number(known)) return false;
    text = v->Value.str();
    return !IsNumericText(text);
}

}  // namespace

// A text pair compared as binary compares two texts that read as no number.
bool runTextPair(Runtime& rt, const QuickPlan& plan, const std::vector<Step>& steps,
                 std::string& value, KnownNumber* number) {
    std::string_view a;
    std::string_view b;
    if (!pairText(rt, plan.steps[0], steps, a) || !pairText(rt, plan.steps[1], steps, b)) {
        return false;
    }
    const bool holds = RelationHolds(a.compare(b), plan.steps[2].op);
    if (number) {
        number->value = holds ? 1 : 0;
        number->known = true;
    } else {
        value.assign(holds ? "1" : "0");
    }
    return true;
}

namespace {

bool appendOne(Runtime& rt, const QuickPlan& plan, const std::vector<Step>& steps) {
    const QuickStep& q = plan.steps[0];
    const Step& target = steps[plan.targetStep];
    if (q.kind == QuickKind::Literal) return appendTo(rt, target, steps[q.step].text);
    const VariableRecord* v = scalarOf(rt, steps[q.step]);
    if (!v) return false;
    double known = 0;
    if (!v->Value.unwritten(known)) return appendTo(rt, target, v->Value.str());
    return appendTo(rt, target, WholeDigits(known).view());
}

}  // namespace

// An append of one operand, read as the quick run reads it: a literal's text as written, a
// variable's text, or the digits of its number without a text. A fault (no memory for the
// longer text) leaves the text as it was and goes to the full evaluation, as in the quick run.
bool runAppend(Runtime& rt, const QuickPlan& plan, const std::vector<Step>& steps) {
    try {
        return appendOne(rt, plan, steps);
    } catch (const Fault&) {
        return false;
    }
}

}  // namespace zoq::quick
