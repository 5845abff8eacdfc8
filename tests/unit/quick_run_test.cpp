// The quick run against the full evaluation: the same expression on the same variables must give
// the same value, the same report and leave the same variables, and the expressions loops are
// made of must actually take the quick run.
#include <gtest/gtest.h>

#include <memory>

#include "TestRuntime.h"
#include "expression/Compiled.h"
#include "quick/Quick.h"

namespace zoq::unittest {
namespace {

struct Outcome {
    std::string value;
    std::string report;  // kind and message of the dialog, empty when none
    std::string variables;
};

// Variables of every sort the quick run meets: whole numbers, fractions, texts that read as
// numbers and texts that do not, an array and a global.
std::unique_ptr<TestRuntime> world(bool caches) {
    auto t = std::make_unique<TestRuntime>();
    t->rt.caches.enabled = caches;
    t->let("x", "3");
    t->let("y", "-2.5");
    t->let("z", "0");
    t->let("big", "123456789012345");
    t->let("huge", "1e300");
    t->let("s", "abc");
    t->let("n", " 12");
    t->let("d", "1,000");
    t->let("e", "");
    t->letArray("a", {"5", "7", "x", "0.1"});
    t->letArray("w", {"1"});
    t->let("none[]");
    t->let("g", "10", true);
    return t;
}

std::string variablesOf(TestRuntime& t) {
    std::string all;
    for (const char* name : {"x", "y", "z", "big", "s", "n", "e", "g"})
        all += t.value(name) + "|";
    for (int64_t i = 0; i < t.record("a").Elements.size(); ++i)
        all += t.element("a", i) + "|";
    return all;
}

Outcome outcome(TestRuntime& t, const std::string& expression, bool equalsCompares) {
    Outcome o;
    try {
        o.value = t.eval(expression, equalsCompares);
    } catch (const DialogShown& shown) {
        o.report = shown.content.kind + ": " + shown.content.message;
    }
    o.variables = variablesOf(t);
    return o;
}

struct QuickCase {
    const char* expression;
    bool equalsCompares;
    bool quick;  // the quick run covers it (it may still hand over at run time)
};

const QuickCase kCases[] = {
    // arithmetic, and numbers that must be written and read back as the full evaluation does
    {"x + 1", false, true},
    {"x - 10 * 2", false, true},
    {"y * 3", false, true},
    {"1 / 3", false, true},
    {"1 / 3 * 3", false, true},
    {"0.1 + 0.2 + 0.3", false, true},
    {"0.1 * 3 - 0.3", false, true},
    {"big * 10", false, true},
    {"big * 10 + 1", false, true},
    {"big * big", false, true},
    {"huge * huge", false, true},
    {"x / z", false, true},
    {"x \\ 2", false, true},
    {"-7 % 3", false, true},
    {"x % z", false, true},
    {"2 ^ 10", false, true},
    {"2 ^ 0.5", false, true},
    {"y ^ 0.5", false, true},
    {"z * -1", false, true},
    // two operands on their numbers alone: whatever is no whole result goes the general way
    {"x \\ 0.4", false, true},
    {"x % 2.5", false, true},
    {"x = z * -1", false, true},
    {"big + big", false, true},
    {"x = big * 100", false, true},
    {"x = 2147483648 % 3", false, true},
    {"x = 2147483647 \\ -1", false, true},
    {"x = x / 2", false, true},
    {"x = x / 3", false, true},
    {"z = x < 4", false, true},
    {"z = s + 1", false, true},
    {"g = x * g", false, true},
    {"-z", false, true},
    {"-x", false, true},
    {"!x", false, true},
    {"!z + 1", false, true},
    {"s + 1", false, true},
    {"n + 1", false, true},
    {"d + 1", false, true},
    {"e + 1", false, true},
    // joins and comparisons of numbers with texts
    {"s & x & 1.5", false, true},
    {"x + 1 & x * 2", false, true},
    {"n & e", false, true},
    {"s < \"b\"", true, true},
    {"s > \"abd\"", true, true},
    {"n == 12", true, true},
    {"n = \"12\"", true, true},
    {"\"12\" <> 12.0", true, true},
    {"x <= 3", true, true},
    {"x >= 3.5", true, true},
    {"s != \"abc\"", true, true},
    {"e == \"\"", true, true},
    {"s = \"abc\"", true, true},
    {"s >= s", true, true},
    {"d < s", true, true},
    {"x < s", true, true},
    {"n < \"5\"", true, true},
    {"s < a", true, true},
    {"s <= nosuch", true, true},
    {"d == 1", true, true},
    {"x && z", true, true},
    {"x || z", true, true},
    {"s && 1", true, true},
    {"(x < 5) && (y < 0)", true, true},
    // elements
    {"a[0] + a[1]", false, true},
    {"a[a[0] - 4]", false, true},
    {"a[2] + 1", false, true},
    {"a[3] * 10", false, true},
    {"a[1.5]", false, true},
    {"a[4]", false, true},
    {"a[-1]", false, true},
    {"x[0]", false, true},
    {"a[s]", false, true},
    {"a", false, true},
    {"a + 1", false, true},
    {"nosuch + 1", false, true},
    {"zoq.crlf & x", false, true},
    {"g + x", false, true},
    // a literal alone is its text, however it is written
    {"007", false, true},
    {"1.50", true, true},
    {"\"a, b\"", true, true},
    // assignments: variables, elements, joins onto the target, system variables
    {"x = x + 1", false, true},
    {"x = y * 2", false, true},
    {"x = 1 / 3", false, true},
    {"s = s & \"def\"", false, true},
    {"s = s & s", false, true},
    {"s = s & x", false, true},
    {"s = s & 5.50", false, true},
    {"x = x & x", false, true},
    {"g = g & x", false, true},
    {"a = a & x", false, true},
    {"s = s & a", false, true},
    {"s = s & nosuch", false, true},
    {"s = s & x + 1", false, true},
    {"s = x & s", false, true},
    // chains of pieces appended where the target lives, each read as it was before the append
    {"s = s & x & \"-\" & y", false, true},
    {"s = s & s & \"x\" & s", false, true},
    {"s = s & a[0] & 1 / 3 & x * 2 & big * 10", false, true},
    {"s = s & \"a\" & 1 / z", false, true},
    {"s = s & x & nosuch", false, true},
    {"s = s & x & a", false, true},
    {"x = x & x & 1", false, true},
    {"g = g & x & g", false, true},
    {"S = s & \"x\" & \"y\"", false, true},
    {"s = s & \"a\" < \"b\"", false, true},
    {"s = s & (x & y) & -x", false, true},
    {"s = \"<\" & s & x & \">\"", false, true},
    {"nosuch = nosuch & x & y", false, true},
    {"e = e & a[1]", false, true},
    {"a[1] = a[1] & \"!\"", false, true},
    {"a[x] = x * 2", false, true},
    {"a[4] = 1", false, true},
    {"a[1] = a[0] * 2", false, true},
    {"a[0] = -x", false, true},
    {"a[-1] = 1 + 1", false, true},
    {"a[1.5] = x + 1", false, true},
    {"a[0] = a[2] + 1", false, true},
    {"x = a[a[0] - 5] + 1", false, true},
    {"z = !a[0]", false, true},
    {"w[0] = w[0] + 1", false, true},
    {"a[0] = 1.50", false, true},
    {"a[1] = a[3]", false, true},
    {"e = a[0]", false, true},
    {"a[0] = a", false, true},
    {"a = 5", false, true},
    {"x = a", false, true},
    {"g = g + 1", false, true},
    {"a = a + 1", false, true},
    {"s = s - 1", false, true},
    {"y = y * 2", false, true},
    {"big = big * 10", false, true},
    {"zoq.crlf = 1", false, false},
    {"True = 2", false, false},
    {"nosuch = 1", false, true},
    {"x = nosuch", false, true},
    // built-ins that borrow their arguments: texts where they live, numbers as they are kept,
    // faults of their checks, counts they refuse, and their results taken on as values
    {"len(s)", false, true},
    {"len(x * 1000) + len(big * big)", false, true},
    {"mid(s, 2, 1) & mid(s, x - 1)", false, true},
    {"mid(s, 0, 1)", false, true},
    {"mid(s, 2.5, 1) & mid(s, 1.5, 1) & mid(s, n, 1) & mid(s, d, 1)", false, true},
    {"mid(s, y, 1)", false, true},
    {"mid(s, \"2\", x) & mid(s, 1, -1)", false, true},
    {"mid(s, e, 1)", false, true},
    {"mid(s, huge, 1)", false, true},
    {"instr(1, s, \"c\") + instr(x, s & s, \"a\") * 10", false, true},
    {"instr(1, a[1] & s, a[2]) & instr(5, s, \"\") & instr(1, e, s)", false, true},
    {"asc(e)", false, true},
    {"asc(mid(s, 2, 1)) + 1", false, true},
    {"chr(asc(s) + 1) & len(s) & chr(256)", false, true},
    {"isnumeric(n) & isnumeric(s) & isnumeric(d) & isop(\"+\")", false, true},
    {"left(s, 2) == \"ab\"", true, true},
    {"right(s, x) & ucase(s) & lcase(\"AB\") & right(s, 10)", false, true},
    {"trim(\"  a \") & hex(-1) & hex(y) & int(y) & val(\"3x\") & val(d)", false, true},
    {"string(x, s) & replace(s, \"b\", x) & replace(s, e, x)", false, true},
    {"string(-1, s)", false, true},
    {"len(a)", false, true},
    {"len(nosuch)", false, true},
    {"mid(s, 1, 1, 1)", false, false},
    {"len()", false, false},
    {"s = s & mid(s, 1, 1) & len(s)", false, true},
    {"x = len(s) + x", false, true},
    {"x = len(s)", false, true},
    {"a[len(s)] = mid(s, 1, 1)", false, true},
    {"a[1] = len(a[1]) & a[1]", false, true},
    {"len(s) < len(\"abcd\")", true, true},
    // searches of a whole array read where it lives; anything else is the full evaluation's
    {"find_element(a, \"X\") & inarray(a, x) & find_element(a, 0.1) & find_element(w, 1.0)", false,
     true},
    {"inarray(a, a[2]) + find_element(a, mid(s, 1, 1)) * 10", false, true},
    {"x = find_element(a, \"7\")", false, true},
    {"s = s & find_element(a, x) & inarray(w, 1)", false, true},
    {"find_element(s, \"a\")", false, true},
    {"find_element(none, \"a\")", false, true},
    {"find_element(nosuch, 1)", false, true},
    {"inarray(g, 1)", false, true},
    {"find_element(a[1], \"x\")", false, false},
    {"ubound(a) + ubound(w) * 10 & ubound(a)", false, true},
    {"x = a[ubound(a)] & ubound(x)", false, true},
    {"ubound(none) + ubound(nosuch)", false, true},
    {"ubound(a[1])", false, false},
    {"rndnum(1)", false, false},
    // outside the quick run
    {"x++", false, false},
    {"x = (y = 2)", false, false},
};

TEST(QuickRun, GivesWhatTheFullEvaluationGives) {
    for (const QuickCase& c : kCases) {
        auto quick = world(true);
        auto full = world(false);
        const Outcome q = outcome(*quick, c.expression, c.equalsCompares);
        const Outcome f = outcome(*full, c.expression, c.equalsCompares);
        EXPECT_EQ(q.value, f.value) << c.expression;
        EXPECT_EQ(q.report, f.report) << c.expression;
        EXPECT_EQ(q.variables, f.variables) << c.expression;
        // Run again: what the first run remembered must serve the second one as well.
        if (q.report.empty()) {
            const Outcome again = outcome(*quick, c.expression, c.equalsCompares);
            const Outcome fullAgain = outcome(*full, c.expression, c.equalsCompares);
            EXPECT_EQ(again.value, fullAgain.value) << c.expression;
            EXPECT_EQ(again.variables, fullAgain.variables) << c.expression;
        }
        const auto compiled = CompileExpression(quick->rt, c.expression, c.equalsCompares);
        EXPECT_EQ(compiled->quick != nullptr, c.quick) << c.expression;
    }
}

// Calls of script functions: the arguments, the values held across a call that changes them, a
// fault after a call (which must not run the call again), and a target taken before the call.
std::unique_ptr<TestRuntime> callingWorld(bool caches) {
    auto t = world(caches);
    t->let("calls", "0", true);
    t->defineFunction("main", "", "");
    t->defineFunction("twice", "v", "calls = calls + 1;\r\ntwice = v * 2;");
    t->defineFunction("bump", "", "calls = calls + 1;\r\ng = g + 1;\r\nbump = g;");
    t->letArray("ga", {"1", "2"}, true);
    t->defineFunction("seta", "v", "ga[0] = v;\r\nseta = v;");
    t->defineFunction("both", "p, q", "both = p & \"/\" & q;");
    t->defineFunction("truth", "v", "truth = v;");
    t->defineFunction("arr", "", "newvar r[1];\r\nr[0] = 4;\r\narr = r;");
    t->rt.FunctionTable.back().ReturnsArray = true;
    t->defineFunction("size", "list", "size = ubound(list);");
    t->defineFunction("fibq", "n",
                      "if n < 2 then\r\nreturn n;\r\nendif\r\nreturn fibq(n - 1) + fibq(n - 2);");
    t->rt.CurrentFunction = "main";
    return t;
}

std::string callsOf(TestRuntime& t) {
    return t.value("calls") + "|" + t.value("g") + "|" + t.element("ga", 0);
}

const QuickCase kCallCases[] = {
    {"twice(x)", false, true},
    {"x = twice(x)", false, true},
    {"x = twice(x) + twice(y)", false, true},
    {"twice(x - 1) + twice(x - 2)", false, true},
    {"fibq(15) & \"/\" & x", false, true},
    {"g + bump()", false, true},
    {"bump() + g", false, true},
    {"ga[0] & seta(9) & ga[0]", false, true},
    {"x = ga[0] + seta(7)", false, true},
    {"ga[0] = seta(5) + 1", false, false},
    {"both(g, bump())", false, true},
    {"both(s & 1, twice(2))", false, true},
    {"truth(\"True\") & truth(\"False\")", false, true},
    {"twice(1) / 0", false, true},
    {"twice(1) / z + twice(2)", false, true},
    {"nosuch + twice(1)", false, true},
    {"twice(1) + nosuch", false, true},
    {"a[twice(1)]", false, true},
    {"a[twice(3)]", false, true},
    {"twice(1) < \"b\"", true, true},
    {"size(arr())", false, true},
    {"a[arr()] & 1", false, true},
    {"x = arr()", false, true},
    {"a = arr()", false, true},
    {"undefinedfunction(1)", false, true},
    {"twice(1, 2)", false, true},
    {"nosuch = twice(1)", false, true},
    {"len(s) + twice(1)", false, true},
    {"find_element(ga, twice(1))", false, false},
    {"len(both(s, x)) + twice(len(s))", false, true},
    {"mid(both(s, bump()), 2, 3) & g", false, true},
    {"len(arr()) & mid(both(1, 2), 0, 1)", false, true},
    {"instr(1, both(s, g), g) & bump() & instr(1, both(s, g), g)", false, true},
    {"twice(x++)", false, false},
};

TEST(QuickRun, CallsAsTheFullEvaluationCalls) {
    for (const QuickCase& c : kCallCases) {
        auto quick = callingWorld(true);
        auto full = callingWorld(false);
        const Outcome q = outcome(*quick, c.expression, c.equalsCompares);
        const Outcome f = outcome(*full, c.expression, c.equalsCompares);
        EXPECT_EQ(q.value, f.value) << c.expression;
        EXPECT_EQ(q.report, f.report) << c.expression;
        EXPECT_EQ(q.variables, f.variables) << c.expression;
        EXPECT_EQ(callsOf(*quick), callsOf(*full)) << c.expression;
        EXPECT_EQ(quick->rt.StackPoolSize, 0) << c.expression;
        const auto compiled = CompileExpression(quick->rt, c.expression, c.equalsCompares);
        EXPECT_EQ(compiled->quick != nullptr, c.quick) << c.expression;
    }
}

// Texts the fuzzer found: an "=" with a marker, not a target, at the bottom of the stack.
TEST(QuickRun, LeavesAnAssignmentWithoutATargetToTheFullEvaluation) {
    const std::string texts[] = {
        std::string("add[=\xe9ncint(Pu;\r\n"),
        std::string("nl.") + std::string(24, '[') + std::string("\0\0\0\r=c(1!", 9)};
    for (const std::string& text : texts) {
        auto quick = world(true);
        auto full = world(false);
        const Outcome q = outcome(*quick, text, false);
        const Outcome f = outcome(*full, text, false);
        EXPECT_EQ(q.value, f.value);
        EXPECT_EQ(q.report, f.report);
        EXPECT_FALSE(q.report.empty());
        EXPECT_EQ(q.variables, f.variables);
    }
}

// What a name stands for follows the running call and the variables made and freed since.
TEST(QuickRun, FollowsNamesThatComeAndGo) {
    auto t = world(true);
    EXPECT_EQ(t->eval("x + 1"), "4");
    t->rt.CurrentPid = 2;  // another call, which sees no x until it makes its own
    EXPECT_NE(t->failure("x + 1").message.find("Undefined variable 'x'"), std::string::npos);
    t->let("x", "40");
    EXPECT_EQ(t->eval("x + 1"), "41");
    t->rt.CurrentPid = 1;
    EXPECT_EQ(t->eval("x + 1"), "4");
    DeleteVariables(t->rt, 1);
    t->rt.CurrentPid = 2;
    EXPECT_EQ(t->eval("x + 1"), "41");
}

// A variable passed on alone keeps its text as written; a computed number is written as its digits.
TEST(QuickRun, PassesAVariableOnAsItIsWritten) {
    for (const bool caches : {true, false}) {
        auto t = world(caches);
        t->let("p", "007");
        t->eval("e = p");
        EXPECT_EQ(t->value("e"), "007") << caches;
        EXPECT_EQ(t->eval("p"), "007") << caches;
        t->eval("x = x * -2 + 6");
        t->eval("e = x");
        EXPECT_EQ(t->value("e"), "0") << caches;
        t->eval("p = p & x");
        EXPECT_EQ(t->value("p"), "0070") << caches;
        EXPECT_EQ(t->eval("x", true), "0") << caches;
        t->eval("x = big + 1");
        EXPECT_EQ(t->eval("x"), "123456789012346") << caches;
    }
}

// A fraction computed is kept without its text: every later reading of it, as a number, as a
// text, a join, a comparison or an argument, must be what its text gives, round after round.
TEST(QuickRun, KeepsFractionsAsTheirTextsRead) {
    auto quick = world(true);
    auto full = world(false);
    const char* rounds[] = {"y = y * 0.5 - x / 300",
                            "z = z + 0.1",
                            "x = y * y - z * 3.25",
                            "e = y & \"|\" & z",
                            "s = len(y) & mid(z, 2)",
                            "a[1] = a[1] / 3 + y",
                            "g = (y < z) + (z >= 0.3) & int(y)"};
    for (int i = 0; i < 200; ++i) {
        for (const char* expression : rounds) {
            const Outcome q = outcome(*quick, expression, false);
            const Outcome f = outcome(*full, expression, false);
            ASSERT_EQ(q.variables, f.variables) << expression << " in round " << i;
            ASSERT_EQ(q.report, f.report) << expression << " in round " << i;
        }
    }
}

// A join onto the target grows the text in place, so a long text costs no copy per round.
TEST(QuickRun, AppendsWhereTheTextLives) {
    auto t = world(true);
    t->let("s0", "z");
    for (int i = 0; i < 2000; ++i)
        t->eval("s = s & \"x\"");
    EXPECT_EQ(t->value("s"), "abc" + std::string(2000, 'x'));
    // A chain of pieces too: the text moves only as its storage grows, never once per round.
    int moves = 0;
    const char* at = t->record("s").Value.data();
    for (int i = 0; i < 4000; ++i) {
        t->eval("s = s & \"y\" & x & s0");
        if (t->record("s").Value.data() != at) ++moves;
        at = t->record("s").Value.data();
    }
    EXPECT_EQ(t->value("s").size(), 2003u + 4000u * 3u);
    EXPECT_LT(moves, 100);
}

}  // namespace
}  // namespace zoq::unittest
