// The arithmetic of number plans, shared by the number plans and the calls of leaves: the calls
// of leaves hand over at a result that is no whole number of fewer than 16 digits; the number
// plans keep a fraction as the number its text reads back as, and hand over at any other.
#pragma once

#include <cstddef>
#include <cstdint>

#include "quick/Value.h"

namespace zoq::quick {

// A fraction as the number its text reads back as: false for one written with an exponent.
[[gnu::always_inline]] inline bool keepFraction(double& r) {
    double back = 0;
    if (!ReadBackNumber(r, back)) return false;
    r = back + 0.0;
    return true;
}

// The number op gives x and y as binary gives it, a whole number (and with Fractions a fraction
// that keepFraction keeps); false for anything else (a fault, a number too large to be written
// as its digits), which binary then handles.
template <bool Fractions>
[[gnu::always_inline]] inline bool arithmeticResult(ValueOperator op, double x, double y,
                                                    double& r) {
    constexpr double kLow = -2147483648.0;
    constexpr double kHigh = 2147483647.0;
    switch (op) {
        case ValueOperator::Add:
            r = x + y;
            break;
        case ValueOperator::Subtract:
            r = x - y;
            break;
        case ValueOperator::Multiply:
            r = x * y;
            break;
        case ValueOperator::Divide:
            if (y == 0) return false;
            r = x / y;
            break;
        case ValueOperator::IntegerDivide:
        case ValueOperator::Modulo: {
            // Only whole operands: toInt32 rounds any other.
            if (x < kLow || x > kHigh || y < kLow || y > kHigh) return false;
            const auto dividend = static_cast<int64_t>(x);
            const auto divisor = static_cast<int64_t>(y);
            if (static_cast<double>(dividend) != x || static_cast<double>(divisor) != y ||
                divisor == 0) {
                return false;
            }
            const int64_t q = op == ValueOperator::Modulo ? dividend % divisor : dividend / divisor;
            if (q < INT32_MIN || q > INT32_MAX) return false;
            r = static_cast<double>(q);
            return true;
        }
        case ValueOperator::And:
            r = x != 0 && y != 0 ? 1 : 0;
            return true;
        case ValueOperator::Or:
            r = x != 0 || y != 0 ? 1 : 0;
            return true;
        case ValueOperator::Less:
            r = x < y ? 1 : 0;
            return true;
        case ValueOperator::Greater:
            r = x > y ? 1 : 0;
            return true;
        case ValueOperator::LessOrEqual:
            r = x <= y ? 1 : 0;
            return true;
        case ValueOperator::GreaterOrEqual:
            r = x >= y ? 1 : 0;
            return true;
        case ValueOperator::Equal:
            r = x == y ? 1 : 0;
            return true;
        case ValueOperator::NotEqual:
            r = x != y ? 1 : 0;
            return true;
        default:
            return false;
    }
    if (!IsShortWhole(r)) {
        if constexpr (Fractions) return keepFraction(r);
        return false;
    }
    r += 0.0;  // "-0" is written "0"
    return true;
}

[[gnu::always_inline]] inline bool wholeResult(ValueOperator op, double x, double y, double& r) {
    return arithmeticResult<false>(op, x, y, r);
}
[[gnu::always_inline]] inline bool numberResult(ValueOperator op, double x, double y, double& r) {
    return arithmeticResult<true>(op, x, y, r);
}
// numberResult, saying whether the result is a whole number: whole when it is one of fewer than
// 16 digits that wholeResult gives; otherwise it may still be one (a fraction whose 15 digits
// round to a whole number).
[[gnu::always_inline]] inline bool numberResult(ValueOperator op, double x, double y, double& r,
                                                bool& whole) {
    whole = wholeResult(op, x, y, r);
    return whole || numberResult(op, x, y, r);
}

// A step of a number plan that reads nothing: a literal, or an operator on the numbers at the
// top of the stack; false when the plan hands over, or for any other step.
template <bool Fractions = false>
[[gnu::always_inline]] inline bool numberStep(const QuickStep& q, double* stack, size_t& top) {
    switch (q.kind) {
        case QuickKind::Literal:
            stack[top++] = q.number;
            return true;
        case QuickKind::Binary:
            --top;
            return arithmeticResult<Fractions>(q.op, stack[top - 1], stack[top], stack[top - 1]);
        case QuickKind::Not:
            stack[top - 1] = stack[top - 1] == 0 ? 1 : 0;
            return true;
        case QuickKind::Negate:
            if (!IsShortWhole(stack[top - 1])) {
                if constexpr (!Fractions) return false;
                stack[top - 1] = -stack[top - 1];
                return keepFraction(stack[top - 1]);
            }
            stack[top - 1] = -stack[top - 1] + 0.0;
            return true;
        default:
            return false;
    }
}

}  // namespace zoq::quick
