// The dispatcher's frame: the argument list, the fall-through to script functions and the
// final turn of "True" and "False" into "1" and "0".
#include "builtins/Dispatcher.h"

#include <gtest/gtest.h>

#include <string>

#include "TestRuntime.h"
#include "builtins/Builtins.h"

namespace zoq {
namespace {

using unittest::TestRuntime;

// Expressions are evaluated as if inside main, with small script functions that make the handling
// of arguments visible. minus shows their order, echo and truth hand a value back, pair reads an
// array parameter, and setg writes to g while it is being called. The array g starts as "a", "b",
// "c" and is indexed from 0.
class Dispatcher : public ::testing::Test {
  protected:
    Dispatcher() {
        t.defineFunction("main", "", "");
        t.defineFunction("echo", "v", "echo = v;");
        t.defineFunction("minus", "a, b", "minus = a - b;");
        t.defineFunction("truth", "v", "truth = v;");
        t.defineFunction("pair", "list", "pair = list[1] & list[2];");
        t.defineFunction("setg", "i, v", "g[i] = v;\r\nsetg = v;");
        t.rt.CurrentFunction = "main";
        t.letArray("g", {"a", "b", "c"}, true);
    }
    TestRuntime t;
};

// Subtraction exposes swapped arguments: 10 - 3 is 7, the reverse would be -7. The nested call
// gives (7 - 2) * 2 = 10. Function names match in any case, and pair(g) joins elements 1 and 2.
TEST_F(Dispatcher, PassesArgumentsFirstArgumentFirst) {
    EXPECT_EQ(t.eval("minus(10, 3)"), "7");
    EXPECT_EQ(t.eval("minus(minus(10, 3), 2) * 2"), "10");
    EXPECT_EQ(t.eval("Minus(1, 2 + 3)"), "-4");
    EXPECT_EQ(t.eval("pair(g)"), "bc");
    EXPECT_EQ(t.eval("echo(g[2])"), "c");
}

// An argument whose text is ")" or "]" is a value like any other, not a marker.
TEST_F(Dispatcher, TakesMarkerTextsAsPlainArguments) {
    EXPECT_EQ(t.eval("echo(\")\")"), ")");
    // Texts that are no numbers count as 0 in the subtraction, which supplies the final 0.
    EXPECT_EQ(t.eval("echo(\")\") & echo(\"]\") & minus(\")\", \"]\")"), ")]0");
    t.let("paren", ")");
    EXPECT_EQ(t.eval("g[echo(1)] & echo(paren)"), "b)");
}

// Case and spaces must match exactly: "true" and " True" come back unchanged.
TEST_F(Dispatcher, TurnsExactTruthTextsIntoDigits) {
    const struct {
        const char* expression;
        const char* value;
    } cases[] = {{"truth(\"True\")", "1"},      {"truth(\"False\")", "0"},
                 {"truth(\"true\")", "true"},   {"truth(\"TRUE\")", "TRUE"},
                 {"truth(\" True\")", " True"}, {"truth(True)", "1"}};
    for (const auto& c : cases)
        EXPECT_EQ(t.eval(c.expression), c.value) << c.expression;
}

// The value a function stored in another element of the array survives the element write.
TEST_F(Dispatcher, KeepsWhatTheRightHandSideWrote) {
    // The call runs first, sets g[2] to "z" and returns "z" for g[0]. Writing back a copy of the
    // array taken before the call would return g[2] to "c".
    EXPECT_EQ(t.eval("g[0] = setg(2, \"z\")"), "");
    EXPECT_EQ(t.element("g", 0), "z");
    EXPECT_EQ(t.element("g", 1), "b");
    EXPECT_EQ(t.element("g", 2), "z");
}

TEST_F(Dispatcher, RefusesToAssignToACallResult) {
    const ErrorDialogContent shown = t.failure("echo(1) = 5");
    EXPECT_EQ(shown.kind, "Syntax Error");
    EXPECT_EQ(shown.message, "Left side of the equation must be valid identifier");
}

// The message for MAIN() names the function in lower case, whatever the spelling of the call.
TEST_F(Dispatcher, ReportsNamesThatAreNoFunction) {
    const struct {
        const char* expression;
        const char* message;
    } cases[] = {{"nothing(1)", "Function undefined: nothing"},
                 {"MAIN()", "Cannot call 'main'"},
                 {"minus(1)", "Wrong number of arguments for minus()."}};
    for (const auto& c : cases) {
        const ErrorDialogContent shown = t.failure(c.expression);
        EXPECT_EQ(shown.kind, "Syntax Error") << c.expression;
        EXPECT_EQ(shown.message, c.message) << c.expression;
    }
}

// No runtime is needed, as the count is judged from the row's two bounds, both inclusive: 2 to 3
// refuses 1 and 4. With kAnyNumber as the upper bound even 300 arguments pass. The handler can
// stay null because these rows are never called.
TEST(BuiltinTable, ChecksArgumentCounts) {
    const struct {
        BuiltinFunction row;
        size_t count;
        bool accepted;
    } cases[] = {
        {{"one", 1, 1, nullptr}, 0, false},
        {{"one", 1, 1, nullptr}, 1, true},
        {{"one", 1, 1, nullptr}, 2, false},
        {{"mid", 2, 3, nullptr}, 1, false},
        {{"mid", 2, 3, nullptr}, 3, true},
        {{"mid", 2, 3, nullptr}, 4, false},
        {{"none", 0, 0, nullptr}, 0, true},
        {{"none", 0, 0, nullptr}, 1, false},
        {{"array", 0, kAnyNumber, nullptr}, 0, true},
        {{"array", 0, kAnyNumber, nullptr}, 300, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AcceptsArgumentCount(c.row, c.count), c.accepted) << c.row.name << c.count;
    }
}

// The library's names yield to the script's functions, the 56 built-ins do not: a script that
// declares its own sqrt or sort keeps calling it, whatever the letter case of its declaration,
// in the full evaluation and in the quick one alike.
TEST(LibraryNames, YieldToTheScriptsFunctions) {
    TestRuntime t;
    t.defineFunction("main", "", "");
    t.defineFunction("sqrt", "x", "sqrt = \"own \" & x;");
    t.defineFunction("Sort", "list", "Sort = \"own sort of \" & list[0];");
    t.defineFunction("len", "x", "len = \"own len\";");
    t.rt.CurrentFunction = "main";
    t.letArray("list", {"b", "a"});
    t.let("y");
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(t.eval("sqrt(4)"), "own 4");
        EXPECT_EQ(t.eval("sqrt(4) & sqrt(9)"), "own 4own 9");
        EXPECT_EQ(t.eval("y = sqrt(16)"), "");
        EXPECT_EQ(t.value("y"), "own 16");
        EXPECT_EQ(t.eval("SQRT(1)"), "own 1");
        EXPECT_EQ(t.eval("sort(list)"), "own sort of b");
        EXPECT_EQ(t.eval("len(\"abc\")"), "3");
        EXPECT_EQ(t.eval("round(2.5)"), "3");
        EXPECT_EQ(t.eval("y = round(2.5) + 1"), "");
        EXPECT_EQ(t.value("y"), "4");
    }
}

TEST(LibraryNames, AreTheLibrarysWithoutAScriptFunction) {
    TestRuntime t;
    EXPECT_EQ(t.eval("sqrt(16) + sqrt(9)"), "7");
    EXPECT_EQ(t.failure("Sqrt(16)").message, "Function undefined: Sqrt");
    t.defineFunction("main", "", "");
    t.defineFunction("other", "", "other = 1;");
    t.rt.CurrentFunction = "main";
    EXPECT_EQ(t.eval("sqrt(16) & other()"), "41");
    EXPECT_EQ(t.failure("SQRT(16)").message, "Function undefined: SQRT");
    // A function declared later (the prompt's entries) takes the name over from then on.
    t.defineFunction("sqrt", "x", "sqrt = \"own\";");
    ++t.rt.functionTableChanges;
    EXPECT_EQ(t.eval("sqrt(16) & other()"), "own1");
}

}  // namespace
}  // namespace zoq
