// The arithmetic of number plans on whole numbers, shared by the number plans and the calls of
// leaves: a result that is no whole number of fewer than 16 digits hands over.
#pragma once

#include <cstddef>
#include <cstdint>

#include "quick/Value.h"

namespace zoq::quick {

// The whole number op gives x and y as binary gives it; false for anything else (a fault, a
// fraction, a number too large to be written as its digits), which binary then handles.
[[gnu::always_inline]] inline bool wholeResult(ValueOperator op, double x, double y, double& r) {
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
    if (!IsShortWhole(r)) return false;
    r += 0.0;  // "-0" is written "0"
    return true;
}

// A step of a number plan that reads nothing: a literal, or an operator on the numbers at the
// top of the stack; false when the plan hands over, or for any other step.
[[gnu::always_inline]] inline bool numberStep(const QuickStep& q, double* stack, size_t& top) {
    switch (q.kind) {
        case QuickKind::Literal:
            stack[top++] = q.number;
            return true;
        case QuickKind::Binary:
            --top;
            return wholeResult(q.op, stack[top - 1], stack[top], stack[top - 1]);
        case QuickKind::Not:
            stack[top - 1] = stack[top - 1] == 0 ? 1 : 0;
            return true;
        case QuickKind::Negate:
            if (!IsShortWhole(stack[top - 1])) return false;
            stack[top - 1] = -stack[top - 1] + 0.0;
            return true;
        default:
            return false;
    }
}

}  // namespace zoq::quick
