#include "expression/Operators.h"

#include <cmath>
#include <cstdint>

#include "Fault.h"
#include "expression/Evaluator.h"
#include "variables/Value.h"

namespace zoq {

namespace {

std::string truth(bool value) {
    return value ? "1" : "0";
}

std::string add(const std::string& a, const std::string& b) {
    return NumberToText(NumericValue(a) + NumericValue(b));
}

std::string subtract(const std::string& a, const std::string& b) {
    return NumberToText(NumericValue(a) - NumericValue(b));
}

std::string multiply(const std::string& a, const std::string& b) {
    return NumberToText(NumericValue(a) * NumericValue(b));
}

std::string divide(const std::string& a, const std::string& b) {
    const double divisor = NumericValue(b);
    if (divisor == 0) raiseDivisionByZero();
    return NumberToText(NumericValue(a) / divisor);
}

// A power without a real value (a negative base with a broken exponent) is an invalid argument.
std::string power(const std::string& a, const std::string& b) {
    const double result = std::pow(NumericValue(a), NumericValue(b));
    if (std::isnan(result)) raiseInvalidArgument();
    return NumberToText(result);
}

// "\" and "%" work on both operands rounded to 32-bit integers.
std::string integerDivide(const std::string& a, const std::string& b) {
    const int64_t dividend = toInt32(NumericValue(a));
    const int64_t divisor = toInt32(NumericValue(b));
    if (divisor == 0) raiseDivisionByZero();
    return IntText(narrow32(dividend / divisor));
}

// The remainder takes the sign of the dividend: -7 % 3 is -1.
std::string modulo(const std::string& a, const std::string& b) {
    const int64_t dividend = toInt32(NumericValue(a));
    const int64_t divisor = toInt32(NumericValue(b));
    if (divisor == 0) raiseDivisionByZero();
    return IntText(dividend % divisor);
}

std::string join(const std::string& a, const std::string& b) {
    return a + b;
}

// "&&" and "||" read both operands strictly: a text that is no number is a type mismatch.
std::string logicalAnd(const std::string& a, const std::string& b) {
    const bool left = StrictNumber(a) != 0;
    const bool right = StrictNumber(b) != 0;
    return truth(left && right);
}

std::string logicalOr(const std::string& a, const std::string& b) {
    const bool left = StrictNumber(a) != 0;
    const bool right = StrictNumber(b) != 0;
    return truth(left || right);
}

using Arithmetic = std::string (*)(const std::string&, const std::string&);

struct ValueOperator {
    const char* token;
    Arithmetic apply;  // null for a comparison
};

const ValueOperator kValueOperators[] = {{"+", add},        {"-", subtract}, {"*", multiply},
                                         {"/", divide},     {"^", power},    {"\\", integerDivide},
                                         {"%", modulo},     {"&", join},     {"&&", logicalAnd},
                                         {"||", logicalOr}, {"<", nullptr},  {">", nullptr},
                                         {"<=", nullptr},   {">=", nullptr}, {"<>", nullptr},
                                         {"!=", nullptr},   {"==", nullptr}};

const ValueOperator* findOperator(const std::string& token) {
    for (const ValueOperator& op : kValueOperators) {
        if (token == op.token) return &op;
    }
    return nullptr;
}

bool relationHolds(int order, const std::string& op) {
    if (op == ">") return order > 0;
    if (op == "<") return order < 0;
    if (op == ">=") return order >= 0;
    if (op == "<=") return order <= 0;
    if (op == "=" || op == "==") return order == 0;
    if (op == "<>" || op == "!=") return order != 0;
    return false;
}

}  // namespace

bool IsValueOperator(const std::string& token) {
    return findOperator(token) != nullptr;
}

std::string ApplyValueOperator(const std::string& op, const std::string& a, const std::string& b) {
    const ValueOperator* found = findOperator(op);
    if (found && found->apply) return found->apply(a, b);
    return IntText(CompareValues(a, op, b));
}

std::string NotValue(const std::string& operand) {
    return truth(NumericValue(operand) == 0);
}

std::string NegateValue(const std::string& operand) {
    return NumberToText(-NumericValue(operand));
}

// Numbers compare as numbers as soon as one side is numeric; two texts compare by character code.
int CompareValues(const std::string& a, const std::string& op, const std::string& b) {
    int order = 0;
    if (IsNumericText(a) || IsNumericText(b)) {
        const double x = NumericValue(a);
        const double y = NumericValue(b);
        order = x < y ? -1 : (x > y ? 1 : 0);
    } else {
        order = a.compare(b);
    }
    return relationHolds(order, op) ? 1 : 0;
}

}  // namespace zoq
