// The number built-ins: the numeric test, whole parts, random numbers, hexadecimal digits, the
// lenient reading of a number, and `rpn`, which evaluates a text as an expression.
#include <cmath>
#include <cstdint>

#include "builtins/Arguments.h"
#include "builtins/Builtins.h"
#include "builtins/Random.h"
#include "expression/Evaluator.h"

namespace zoq {

namespace {

using args::List;

void isnumeric(Runtime&, const List& a, VariableRecord& r) {
    args::truth(r, IsNumericText(args::text(a, 0)));
}

// The largest integer not above the number: int(-2.5) is -3.
void int_(Runtime&, const List& a, VariableRecord& r) {
    r.Value = NumberToText(std::floor(args::number(a, 0)));
}

// An integer from 0 to n - 1 for a positive n.
void rndnum(Runtime& rt, const List& a, VariableRecord& r) {
    const double n = std::floor(args::number(a, 0));
    ReseedFromClock(rt);
    r.Value = NumberToText(std::floor(NextRandom(rt) * n));
}

void rnd(Runtime& rt, const List& a, VariableRecord& r) {
    const double n = args::number(a, 0);
    ReseedFromClock(rt);
    r.Value = NumberToText(NextRandom(rt) * n);
}

// Upper-case digits without leading zeros; a negative number as its 32-bit two's complement.
void hex(Runtime&, const List& a, VariableRecord& r) {
    uint32_t n = static_cast<uint32_t>(args::integer(a, 0));
    std::string& digits = r.Value.edit();
    do {
        digits.insert(digits.begin(), "0123456789ABCDEF"[n % 16]);
        n /= 16;
    } while (n != 0);
}

// The number at the start of the text, 0 when there is none: never a fault for a text.
void val(Runtime&, const List& a, VariableRecord& r) {
    r.Value = NumberToText(NumericValue(args::text(a, 0)));
}

// The argument's value is itself an expression, with "=" as assignment.
void rpn(Runtime& rt, const List& a, VariableRecord& r) {
    std::string expression(args::text(a, 0));
    r.Value = EvaluateExpression(rt, expression, false);
}

const BuiltinFunction numberlib[] = {
    {"isnumeric", 1, 1, isnumeric, true},
    {"int", 1, 1, int_, true},
    {"rndnum", 1, 1, rndnum},
    {"rnd", 1, 1, rnd},
    {"hex", 1, 1, hex, true},
    {"val", 1, 1, val, true},
    {"rpn", 1, 1, rpn},
};

}  // namespace

std::span<const BuiltinFunction> NumberBuiltins() {
    return numberlib;
}

}  // namespace zoq
