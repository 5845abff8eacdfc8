/*
 * Applies the operators to operands held as text and gives the result back as text. A token
 * becomes a ValueOperator in FindValueOperator, ApplyValueOperator picks the helper for it, and
 * the helper reads numbers from the texts, computes and writes the result. Comparisons take
 * another path: CompareValues reduces the operands to an order, and RelationHolds tests its sign.
 * Nothing is kept between calls. The binary function in Quick.cpp applies the same rules to values
 * already read, so both must change together.
 */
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
    // The divisor is read and tested before the dividend is read, so its fault comes first; the
    // quick run keeps this order.
    const double divisor = NumericValue(b);
    if (divisor == 0) raiseDivisionByZero();
    return NumberToText(NumericValue(a) / divisor);
}

// A power without a real value (a negative base with a broken exponent) is an invalid argument.
std::string power(const std::string& a, const std::string& b) {
    const double result = std::pow(NumericValue(a), NumericValue(b));
    // For example -8 ^ 0.5 gives NaN and is raised here, while 0 ^ -1 gives infinity, passes this
    // test and goes on to NumberToText.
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
    // A remainder is smaller in size than its divisor, so it needs no narrowing.
    return IntText(dividend % divisor);
}

std::string join(const std::string& a, const std::string& b) {
    return a + b;
}

// "&&" and "||" read both operands strictly: a text that is no number is a type mismatch.
std::string logicalAnd(const std::string& a, const std::string& b) {
    // Both operands are read before they are combined: there is no short circuit, and a right
    // operand that is no number faults even when the left one is 0.
    const bool left = StrictNumber(a) != 0;
    const bool right = StrictNumber(b) != 0;
    return truth(left && right);
}

std::string logicalOr(const std::string& a, const std::string& b) {
    const bool left = StrictNumber(a) != 0;
    const bool right = StrictNumber(b) != 0;
    return truth(left || right);
}

}  // namespace

// Only the sign of order counts, since a text comparison may pass any int and not just -1 or 1.
bool RelationHolds(int order, ValueOperator relation) {
    switch (relation) {
        case ValueOperator::Greater:
            return order > 0;
        case ValueOperator::Less:
            return order < 0;
        case ValueOperator::GreaterOrEqual:
            return order >= 0;
        case ValueOperator::LessOrEqual:
            return order <= 0;
        case ValueOperator::Equal:
            return order == 0;
        case ValueOperator::NotEqual:
            return order != 0;
        default:
            return false;
    }
}

namespace {

ValueOperator twoCharOperator(char first, char second) {
    switch (first) {
        case '&':
            return second == '&' ? ValueOperator::And : ValueOperator::None;
        case '|':
            return second == '|' ? ValueOperator::Or : ValueOperator::None;
        case '<':
            if (second == '=') return ValueOperator::LessOrEqual;
            return second == '>' ? ValueOperator::NotEqual : ValueOperator::None;
        case '>':
            return second == '=' ? ValueOperator::GreaterOrEqual : ValueOperator::None;
        case '!':
            return second == '=' ? ValueOperator::NotEqual : ValueOperator::None;
        case '=':
            return second == '=' ? ValueOperator::Equal : ValueOperator::None;
        default:
            return ValueOperator::None;
    }
}

// "=" and "!" give None here: the first assigns or compares depending on the caller, the second
// takes one operand.
ValueOperator oneCharOperator(char c) {
    switch (c) {
        case '+':
            return ValueOperator::Add;
        case '-':
            return ValueOperator::Subtract;
        case '*':
            return ValueOperator::Multiply;
        case '/':
            return ValueOperator::Divide;
        case '^':
            return ValueOperator::Power;
        case '\\':
            return ValueOperator::IntegerDivide;
        case '%':
            return ValueOperator::Modulo;
        case '&':
            return ValueOperator::Join;
        case '<':
            return ValueOperator::Less;
        case '>':
            return ValueOperator::Greater;
        default:
            return ValueOperator::None;
    }
}

}  // namespace

ValueOperator FindValueOperator(const std::string& token) {
    // The length is settled first, which keeps "&" (join) apart from "&&" (and) and never indexes
    // an empty token.
    if (token.size() == 1) return oneCharOperator(token[0]);
    if (token.size() == 2) return twoCharOperator(token[0], token[1]);
    return ValueOperator::None;
}

std::string ApplyValueOperator(ValueOperator op, const std::string& a, const std::string& b) {
    switch (op) {
        case ValueOperator::Add:
            return add(a, b);
        case ValueOperator::Subtract:
            return subtract(a, b);
        case ValueOperator::Multiply:
            return multiply(a, b);
        case ValueOperator::Divide:
            return divide(a, b);
        case ValueOperator::Power:
            return power(a, b);
        case ValueOperator::IntegerDivide:
            return integerDivide(a, b);
        case ValueOperator::Modulo:
            return modulo(a, b);
        case ValueOperator::Join:
            return join(a, b);
        case ValueOperator::And:
            return logicalAnd(a, b);
        case ValueOperator::Or:
            return logicalOr(a, b);
        default:
            // The six relations arrive here, and so does None, which gives "0" once the operands
            // are read.
            return IntText(CompareValues(a, op, b));
    }
}

// "=" is not taken as "==" here: it finds None and so gives "0", unlike in the CompareValues that
// takes a text.
std::string ApplyValueOperator(const std::string& op, const std::string& a, const std::string& b) {
    return ApplyValueOperator(FindValueOperator(op), a, b);
}

std::string NotValue(const std::string& operand) {
    return truth(NumericValue(operand) == 0);
}

std::string NegateValue(const std::string& operand) {
    return NumberToText(-NumericValue(operand));
}

// Numbers compare as numbers as soon as one side is numeric; two texts compare by character code.
int CompareValues(const std::string& a, ValueOperator relation, const std::string& b) {
    int order = 0;
    // "10" against "9" compares as 10 > 9, order 1; as texts "10" would come first.
    if (IsNumericText(a) || IsNumericText(b)) {
        const double x = NumericValue(a);
        const double y = NumericValue(b);
        order = x < y ? -1 : (x > y ? 1 : 0);
    } else {
        // Case counts, so "Z" (90) sorts before "a" (97), and a text sorts before any longer one
        // it begins.
        order = a.compare(b);
    }
    return RelationHolds(order, relation) ? 1 : 0;
}

// "=" compares as "==" here; any other text names no relation.
int CompareValues(const std::string& a, const std::string& op, const std::string& b) {
    // An arithmetic token such as "+" is found as an operator, but RelationHolds refuses it, so
    // the result is 0.
    return CompareValues(a, op == "=" ? ValueOperator::Equal : FindValueOperator(op), b);
}

}  // namespace zoq
