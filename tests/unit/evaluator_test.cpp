// The evaluator: operator results, variable and element access, assignment, increments, the
// failures it reports and the developer trace.
#include "expression/Evaluator.h"

#include <gtest/gtest.h>

#include <string>

#include "Fault.h"
#include "TestRuntime.h"

namespace zoq {
namespace {

using unittest::faultText;
using unittest::TestRuntime;

// GoogleTest builds a new fixture for each test, so the values below are the starting point of
// each TEST_F. Within one test they persist: a row that assigns to x changes what the later rows
// of its table read.
class Evaluator : public ::testing::Test {
  protected:
    Evaluator() {
        t.let("x", "3");
        t.let("s", "hello");
        // This is close to the largest double, about 1.797E+308, so "big * 10" leaves the range
        // and has to be reported as an overflow.
        t.let("big", "1E+308");
        // The elements also serve as indexes: a[0] is 1, so a[a[0]] reads a[1], which is 7. The
        // four values differ, so that reading a wrong neighbour shows.
        t.letArray("a", {"1", "7", "9", "4"});
        t.letArray("b", {"x", "y"});
        // The brackets in the name declare an array without elements. Its upper bound is -1, which
        // the range error for "empty[0]" reports below.
        t.let("empty[]");
    }
    TestRuntime t;
};

struct ValueCase {
    const char* expression;
    // Handed to eval with the expression: when true, a single "=" compares; when false, it
    // assigns. Rows without a single "=" give false, apart from a few that check conditions.
    bool equalsCompares;
    const char* value;
};

TEST_F(Evaluator, ComputesOperators) {
    const ValueCase cases[] = {
        {"1 + 2 * 3", false, "7"},
        {"7 / 2", false, "3.5"},
        {"7 \\ 2", false, "3"},
        {"-7 \\ 2", false, "-3"},
        {"7.5 \\ 2", false, "4"},
        {"6.5 \\ 1", false, "6"},
        {"-7 % 3", false, "-1"},
        {"5 % -3", false, "2"},
        {"2 ^ 10", false, "1024"},
        {"2^3^2", false, "64"},
        {"10 / 4 * 2", false, "5"},
        {"0.1 + 0.2", false, "0.3"},
        {"\"ab\" & \"cd\"", false, "abcd"},
        {"\"\" & 5 & x", false, "53"},
        {"\"ab\" + \"cd\"", false, "0"},
        {"\"3\" + \"4\"", false, "7"},
        {"\"12abc\" * 2", false, "24"},
        {"10 < 9", false, "0"},
        {"\"abc\" < \"abd\"", false, "1"},
        {"\"abc\" < \"abcd\"", false, "1"},
        {"\"B\" < \"a\"", false, "1"},
        {"\"abc\" = 0", true, "1"},
        {"\"a\" = \"A\"", true, "0"},
        {"1 <> 2", false, "1"},
        {"1 != 1", false, "0"},
        {"2 >= 2", false, "1"},
        {"2 <= 1", false, "0"},
        {"x == 3", false, "1"},
        {"3 = 3 = 3", true, "0"},
        {"!0", false, "1"},
        {"!5", false, "0"},
        {"!\"x\"", false, "1"},
        {"1 && 0", false, "0"},
        {"1 || 0", false, "1"},
        {"0 || 0", false, "0"},
        {"2 && -1", false, "1"},
        {"x > 1 && x < 5", true, "1"},
        {"", false, ""},
        {"   ", false, ""},
        {"()", false, ""},
        {"10 - (1 + 2", false, "7"},
        {"@1 + 1", false, "2"},
    };
    for (const ValueCase& c : cases) {
        EXPECT_EQ(t.eval(c.expression, c.equalsCompares), c.value) << c.expression;
    }
}

// A sign folds into a number; before anything else it negates that operand, tighter than "*"
// and looser than "^". A "!" after "!" negates again.
TEST_F(Evaluator, AppliesSignsAndRepeatedNegation) {
    // The first two power rows differ on purpose. In -2^2 the sign belongs to the number, so
    // (-2)^2 gives 4; in -x^2 it negates the finished power, so -(3^2) gives -9. In 3 - - - 2 the
    // last sign makes -2, the one before it turns that into 2, and the first subtracts: 3 - 2 = 1.
    const ValueCase cases[] = {
        {"2*-3", false, "-6"},
        {"3 - -2", false, "5"},
        {"(-3)", false, "-3"},
        {"x >= -1", true, "1"},
        {"-2^2", false, "4"},
        {"-x^2", false, "-9"},
        {"-x * 2", false, "-6"},
        {"2 ^ -x", false, "0.125"},
        {"10 - -x", false, "13"},
        {"-x + 5", false, "2"},
        {"-(2 + 3) * 2", false, "-10"},
        {"-a[1]", false, "-7"},
        {"a[-1 + 2]", false, "7"},
        {"- -x", false, "3"},
        {"3 - - - 2", false, "1"},
        {"-\"5\"", false, "-5"},
        {"!!5", false, "1"},
        {"!!0", false, "0"},
        {"!!!0", false, "1"},
        {"2 ^ !0", false, "2"},
        {"!x == 0", false, "1"},
    };
    for (const ValueCase& c : cases) {
        EXPECT_EQ(t.eval(c.expression, c.equalsCompares), c.value) << c.expression;
    }
}

TEST_F(Evaluator, ReadsVariablesAndElements) {
    // Names ignore letter case. Indexes round halves to the even number, so a[1.5] and a[2.5] both
    // read a[2]. The nested row runs from the inside out: a[0] is 1, a[1] is 7, 7 - 6 is 1, and
    // a[1] is 7 again. Index -1 stands for the whole array, so reading it gives an empty text
    // instead of a range error.
    const ValueCase cases[] = {
        {"x", false, "3"},
        {"X + 1", false, "4"},
        {"TRUE & true & False", false, "110"},
        {"007", false, "7"},
        {".5", false, "0.5"},
        {"a[0] & a[3]", false, "14"},
        {"a[1.5]", false, "9"},
        {"a[2.5]", false, "9"},
        {"a[x - 2] + 1", false, "8"},
        {"a[a[0]]", false, "7"},
        {"a[a[a[0]] - 6]", false, "7"},
        {"b[1] & s", false, "yhello"},
        {"a[-1]", false, ""},
    };
    for (const ValueCase& c : cases) {
        EXPECT_EQ(t.eval(c.expression, c.equalsCompares), c.value) << c.expression;
    }
}

TEST_F(Evaluator, AssignsInStatementsAndComparesInConditions) {
    // An assignment made as a statement yields an empty text; the new value has to be read back
    // from the variable.
    EXPECT_EQ(t.eval("x = 5"), "");
    EXPECT_EQ(t.value("x"), "5");
    // With the flag set the same text is a comparison. x must still be 5 after "x = 6" has been
    // compared, which the read after it checks.
    EXPECT_EQ(t.eval("x = 5", true), "1");
    EXPECT_EQ(t.eval("x = 6", true), "0");
    EXPECT_EQ(t.value("x"), "5");
    EXPECT_EQ(t.eval("s = s & \" world\""), "");
    EXPECT_EQ(t.value("s"), "hello world");
    EXPECT_EQ(t.eval("a[2] = x * 2"), "");
    EXPECT_EQ(t.element("a", 2), "10");
    EXPECT_EQ(t.element("a", 1), "7");
    // The right side is joined as text, "7" & "4", and the target lies in the array being read.
    // The result is "74", not the sum 11.
    EXPECT_EQ(t.eval("a[0] = a[1] & a[3]"), "");
    EXPECT_EQ(t.element("a", 0), "74");
}

TEST_F(Evaluator, IncrementsAndDecrementsInPlace) {
    // The rows build on each other, starting from x = 3. Both the prefix and the postfix form
    // yield the new value, so x++ gives 4, not 3. In the last row --x takes x from 5 to 4 before
    // the right operand is read, hence 4 + 4 = 8.
    const struct {
        const char* expression;
        const char* value;
        // What the variable holds after the row, which differs from the row's value when the
        // increment is part of a larger expression.
        const char* x;
    } cases[] = {{"x++", "4", "4"},
                 {"++x", "5", "5"},
                 {"x--", "4", "4"},
                 {"x++ * 10", "50", "5"},
                 {"--x + x", "8", "4"}};
    for (const auto& c : cases) {
        EXPECT_EQ(t.eval(c.expression), c.value) << c.expression;
        EXPECT_EQ(t.value("x"), c.x) << c.expression;
    }
    EXPECT_EQ(t.eval("a[3]++"), "5");
    EXPECT_EQ(t.element("a", 3), "5");
    EXPECT_EQ(t.element("a", 2), "9");
}

// Writing one element goes into the array where it lives: its elements are never copied for it.
TEST_F(Evaluator, WritesElementsWithoutCopyingTheArray) {
    // The address of the element storage serves as its identity. If a write made its own copy of
    // the elements, the record would point to other storage afterwards and the comparison in the
    // loop would fail.
    const std::vector<std::string>* elements = t.record("a").Elements.raw();
    // The writes run in order on 1, 7, 9, 4: a[1] becomes 9, a[0] becomes 2, a[3] becomes "2" &
    // "9" = "29", and a[2] drops to 8. The checks after the loop expect 2, 9, 8, 29.
    for (const char* write : {"a[1] = a[2]", "a[0]++", "a[3] = a[0] & a[1]", "--a[2]"}) {
        t.eval(write);
        EXPECT_EQ(t.record("a").Elements.raw(), elements) << write;
    }
    EXPECT_EQ(t.element("a", 0), "2");
    EXPECT_EQ(t.element("a", 1), "9");
    EXPECT_EQ(t.element("a", 2), "8");
    EXPECT_EQ(t.element("a", 3), "29");
}

// Whole arrays copy by value: the copy is independent of its source afterwards.
TEST_F(Evaluator, CopiesWholeArrays) {
    // The targets start smaller than the source: b has two elements and empty has none, so the
    // copy must bring the bound 3 along. The second row also has to undo the 70 which the first
    // one left in b[1].
    for (const char* copy : {"b = a", "b[-1] = a[-1]", "empty = a"}) {
        t.eval(copy);
        const std::string target = copy[0] == 'b' ? "b" : "empty";
        EXPECT_EQ(t.record(target).UpperBound, 3) << copy;
        EXPECT_EQ(t.element(target, 1), "7") << copy;
        // Writing to the copy is what separates a real copy from shared storage: a[1] must stay 7
        // while the target's element becomes 70.
        t.eval(target + "[1] = 70");
        EXPECT_EQ(t.element("a", 1), "7") << copy;
        EXPECT_EQ(t.element(target, 1), "70") << copy;
    }
}

// Each reported failure names its kind and message; "RPN Error" texts also name the expression.
TEST_F(Evaluator, ReportsFailuresOfTheEvaluation) {
    // The expected texts come from the functions that raise these faults, so the table does not
    // repeat their wording.
    const std::string subscript = faultText(raiseSubscriptOutOfRange);
    const std::string overflow = faultText(raiseOverflow);
    const struct {
        const char* expression;
        std::string message;
    } cases[] = {
        {"1 2", "Invalid expression: missing operator"},
        {"\"x\"[0]", "Invalid expression with brackets"},
        {"5(3)", "Invalid expression with parenthesis"},
        {"\"abc", "Expected end-quote"},
        {"1 +", "Invalid expression."},
        {"x * (3 +", "Invalid expression."},
        {"* 2", "Invalid expression."},
        {"(1)(2)", "Invalid expression: too many tokens"},
        {"1 + 2)", subscript},
        {"!", subscript},
        {"nosuch[1]", subscript},
        {"1 / 0", faultText(raiseDivisionByZero)},
        {"1 \\ 0.4", faultText(raiseDivisionByZero)},
        {"5 % 0", faultText(raiseDivisionByZero)},
        {"\"x\" && 1", faultText(raiseTypeMismatch)},
        {"0 || \"\"", faultText(raiseTypeMismatch)},
        {"(0 - 8) ^ 0.5", faultText(raiseInvalidArgument)},
        {"big * 10", overflow},
        {"2147483648 \\ 1", overflow},
        {"(0 - 2147483647 - 1) \\ -1", overflow},
        {"a[2147483648]", overflow},
    };
    for (const auto& c : cases) {
        const ErrorDialogContent shown = t.failure(c.expression);
        EXPECT_EQ(shown.kind, "RPN Error") << c.expression;
        EXPECT_EQ(shown.message, c.message + "\r\nExpression: " + c.expression) << c.expression;
        // A failure can leave the evaluation with operands still waiting. The pool has to be back
        // at 0, or those values would be there when the next expression starts.
        EXPECT_EQ(t.rt.StackPoolSize, 0) << c.expression;
    }
}

TEST_F(Evaluator, ReportsWrongTargetsAndMismatchedKinds) {
    // In a mismatch message the kind that was needed stands before the arrow and the kind that was
    // found after it: x = a needs a dvar and gets a darray. System variables appear in their own
    // spelling, so ZOQ.ARGS is reported as 'zoq.args'. "|" is no operator, so it is looked up as a
    // variable.
    const struct {
        const char* expression;
        const char* kind;
        const char* message;
    } cases[] = {
        {"5 = 3", "Syntax Error", "Left side of the equation must be valid identifier"},
        {"5++", "Syntax Error", "Left side of the equation must be valid identifier"},
        {"\"x\" = 1", "Syntax Error", "Left side of the equation must be valid identifier"},
        {"False = 1", "Run-Time Error",
         "Cannot modify variable 'False'.  The variable is a system variable."},
        {"true = 0", "Run-Time Error",
         "Cannot modify variable 'True'.  The variable is a system variable."},
        {"ZOQ.ARGS = x", "Run-Time Error",
         "Cannot modify variable 'zoq.args'.  The variable is a system variable."},
        {"zoq.tick = 1", "Run-Time Error",
         "Cannot modify variable 'zoq.tick'.  The variable is a system variable."},
        {"zoq.crlf++", "Run-Time Error",
         "Cannot modify variable 'zoq.crlf'.  The variable is a system variable."},
        {"a = 5", "Run-Time Error", "Variable type mismatch\r\n: darray <-> dvar"},
        {"a++", "Run-Time Error", "Variable type mismatch\r\n*KWOLBOWNS*: darray <-> dvar"},
        {"x = a", "Run-Time Error", "Variable type mismatch\r\na: dvar <-> darray"},
        {"a[1] = b", "Run-Time Error", "Variable type mismatch\r\nb: dvar <-> darray"},
        {"s[1]", "Run-Time Error", "Variable type mismatch\r\ns: darray <-> dvar"},
        {"a[b]", "Run-Time Error", "Variable type mismatch\r\nb: dvar <-> darray"},
        {"a[4]", "Run-Time Error",
         "Array element index out of range.  \r\nArray: 'a'\r\nIndex: '4'\r\nRange max: 3"},
        {"a[4] = 1", "Run-Time Error",
         "Array element index out of range.  \r\nArray: 'a'\r\nIndex: '4'\r\nRange max: 3"},
        {"empty[0]", "Run-Time Error",
         "Array element index out of range.  \r\nArray: 'empty'\r\nIndex: '0'\r\nRange max: -1"},
        {"nosuch + 1", "Syntax Error",
         "Undefined variable 'nosuch'\r\nReason: Variable not found in stack"},
        {"x | 1", "Syntax Error", "Undefined variable '|'\r\nReason: Variable not found in stack"},
        {"main()", "Syntax Error", "Cannot call 'main'"},
        {"later(1)", "Syntax Error", "Function undefined: later"},
    };
    for (const auto& c : cases) {
        const ErrorDialogContent shown = t.failure(c.expression);
        EXPECT_EQ(shown.kind, c.kind) << c.expression;
        EXPECT_EQ(shown.message, c.message) << c.expression;
    }
    // The rows above tried to write to x, False and a[1]. A refused assignment must leave its
    // target as it was.
    EXPECT_EQ(t.value("x"), "3");
    EXPECT_EQ(t.value("False"), "0");
    EXPECT_EQ(t.element("a", 1), "7");
}

TEST_F(Evaluator, TracesInDeveloperModeOnly) {
    // The expression has to be a variable of its own, because EvaluateExpression changes the
    // caller's text: in developer mode it removes the leading "@".
    std::string traced = "@x * 2";
    t.rt.DevMode = true;
    EXPECT_EQ(EvaluateExpression(t.rt, traced, false), "6");
    EXPECT_EQ(traced, "x * 2");
    // One traced evaluation logs three lines: the expression without its "@", its tokens in RPN
    // order, and the result.
    EXPECT_EQ(t.rt.DeveloperLog, "RPN $> x * 2\r\n    $> x 2 *\r\n    $> 6\r\n");
    std::string plain = "x * 3";
    // Emptied so that the next check sees what the expression without "@" logs: nothing, although
    // developer mode is still on.
    t.rt.DeveloperLog.clear();
    EXPECT_EQ(EvaluateExpression(t.rt, plain, false), "9");
    EXPECT_EQ(t.rt.DeveloperLog, "");
    t.rt.DevMode = false;
    // Outside developer mode the "@" is skipped for the calculation but stays in the caller's
    // text, and nothing is logged.
    std::string kept = "@x";
    EXPECT_EQ(EvaluateExpression(t.rt, kept, false), "3");
    EXPECT_EQ(kept, "@x");
    EXPECT_EQ(t.rt.DeveloperLog, "");
}

TEST_F(Evaluator, EvaluatesTextsAsStatements) {
    EXPECT_EQ(EvaluateText(t.rt, "   "), "");
    EXPECT_EQ(EvaluateText(t.rt, "x = 4"), "");
    EXPECT_EQ(t.value("x"), "4");
    EXPECT_EQ(EvaluateText(t.rt, "x * x"), "16");
}

TEST_F(Evaluator, RunsRpnListsDirectly) {
    // The last argument decides what "=" does with the same list: true compares x, which is 3,
    // with 1 and gives "0"; false stores 1 in x and gives an empty text.
    EXPECT_EQ(EvaluateRpn(t.rt, {"x", "1", "="}, false, true), "0");
    EXPECT_EQ(EvaluateRpn(t.rt, {"x", "1", "="}, false, false), "");
    EXPECT_EQ(t.value("x"), "1");
    EXPECT_EQ(EvaluateRpn(t.rt, {""}, false, false), "");
    // The Fault leaves EvaluateRpn after the token "1" has come before the bad one. The pool must
    // be empty all the same.
    EXPECT_THROW(EvaluateRpn(t.rt, {"1", "a["}, false, false), Fault);
    EXPECT_EQ(t.rt.StackPoolSize, 0);
}

TEST(CompareValues, ComparesNumbersAsNumbersAndTextsByCode) {
    // Two numbers compare by value, so "10" < "9" is false although the text order would make it
    // true. Leading blanks and the &H form are read as numbers too. Texts go by unsigned byte:
    // \xE9 is 233 and comes after "z", 122; as a signed char it would come before. An operator
    // that is no comparison gives 0.
    const struct {
        const char* a;
        const char* op;
        const char* b;
        int result;
    } cases[] = {
        {"10", "<", "9", 0},   {"10", ">", "9", 1},    {"abc", "<", "abd", 1},
        {"abc", "=", "0", 1},  {"0", "==", "", 1},     {"", "<", "a", 1},
        {" 5", "=", "5.0", 1}, {"&H10", "=", "16", 1}, {"abc", "<", "abcd", 1},
        {"\xE9", ">", "z", 1}, {"a", "<>", "b", 1},    {"a", "!=", "a", 0},
        {"2", ">=", "2", 1},   {"2", "<=", "1", 0},    {"1", "~", "1", 0},
        {"1", "+", "1", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CompareValues(c.a, c.op, c.b), c.result) << c.a << ' ' << c.op << ' ' << c.b;
    }
}

TEST(MakeValueRecord, NamesAnonymousValues) {
    // Must be a variable, since MakeValueRecord writes the placeholder name back into an empty
    // argument. A name that is already given stays unchanged in both the argument and the record.
    std::string none;
    const VariableRecord anonymous = MakeValueRecord("5", none);
    EXPECT_EQ(none, "*KWOLBOWNS*");
    EXPECT_EQ(anonymous.Name, "*KWOLBOWNS*");
    EXPECT_EQ(anonymous.Value, "5");
    EXPECT_EQ(anonymous.IsArray, 0);
    std::string given = "v";
    EXPECT_EQ(MakeValueRecord("6", given).Name, "v");
    EXPECT_EQ(given, "v");
}

}  // namespace
}  // namespace zoq
