// The operators that work on the texts of their operands: arithmetic, joining, comparison and
// logic. Numbers are read from the texts where an operator needs them and written back as text.
#pragma once

#include <string>

namespace zoq {

enum class ValueOperator {
    None,
    Add,
    Subtract,
    Multiply,
    Divide,
    Power,
    IntegerDivide,
    Modulo,
    Join,
    And,
    Or,
    Less,
    Greater,
    LessOrEqual,
    GreaterOrEqual,
    NotEqual,  // "<>" and "!="
    Equal,     // "==" (and "=" where it compares)
};

// The two-operand operator the token names; None for any other token ("=" included: it assigns
// or compares).
ValueOperator FindValueOperator(const std::string& token);
// a is the left operand, b the right one.
std::string ApplyValueOperator(ValueOperator op, const std::string& a, const std::string& b);
std::string ApplyValueOperator(const std::string& op, const std::string& a, const std::string& b);
// "!": "1" for an operand that reads as 0, else "0".
std::string NotValue(const std::string& operand);
// The sign in front of an operand.
std::string NegateValue(const std::string& operand);
// Whether a comparison's order (-1, 0, 1) satisfies the relation; None never holds.
bool RelationHolds(int order, ValueOperator relation);
// 1 when the relation holds, else 0; a relation of None never holds.
int CompareValues(const std::string& a, ValueOperator relation, const std::string& b);

}  // namespace zoq
