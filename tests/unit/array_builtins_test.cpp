// The array built-ins: searches, the random index, the tests on a named variable, join, and
// the arrays made by split, dsplit and array.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "BuiltinCases.h"
#include "variables/Text.h"

namespace zoq {
namespace {

using namespace unittest;

const std::string kCrLf = "\r\n";

// The name is the one the message carries, which need not be the spelling of the call: rnd_element
// reports itself here as "rndelement".
std::string preconditionMessage(const std::string& name) {
    return "Argument 0 for '" + name + "' must be a non-empty array-type variable";
}

// An argument that is a value and not a variable is reported with an empty name, so the first line
// then ends in ''.
std::string undefinedMessage(const std::string& name) {
    return "Undefined variable '" + name + "'" + kCrLf + "Reason: Variable not found in stack";
}

class ArrayBuiltins : public ::testing::Test {
  protected:
    ArrayBuiltins() {
        t.letArray("a", {"Apple", "Pear"});
        t.letArray("nums", {"1", "1.0", "2"});
        t.let("none[]");
        t.let("four[4]");
        t.let("one[0]");
        t.let("r[]");
        t.let("x", "APPLE");
        t.let("plum", "plum");
        t.let("scalar", "text");
        t.let("blank", "");
        t.let("comma", ",");
    }
    // The elements of array variable r, joined by "|", after r = expression.
    std::string madeArray(const std::string& expression) {
        EXPECT_EQ(t.eval("r = " + expression), "") << expression;
        std::string joined;
        const VariableRecord& r = t.record("r");
        for (int64_t i = 0; i <= r.UpperBound; ++i)
            joined += (i > 0 ? "|" : "") + r.Elements.at(i);
        return joined;
    }
    int32_t upperBound() { return t.record("r").UpperBound; }
    TestRuntime t;
};

TEST_F(ArrayBuiltins, SearchWithoutRegardToCase) {
    // inarray answers 1 or 0, find_element the index or -1. Elements compare as text: "1.0" is
    // found at index 1, past the "1" at index 0, and "2.0" does not match "2". Empty text matches
    // an empty element.
    expectValues(t, {
                        {"inarray(a, x)", "1"},
                        {"inarray(a, \"pear\")", "1"},
                        {"inarray(a, plum)", "0"},
                        {"find_element(a, x)", "0"},
                        {"find_element(a, \"PEAR\")", "1"},
                        {"find_element(a, plum)", "-1"},
                        {"find_element(nums, \"1.0\")", "1"},
                        {"find_element(nums, 2)", "2"},
                        {"inarray(nums, \"2.0\")", "0"},
                        {"inarray(one, blank)", "1"},
                    });
}

// An element reference carries its whole array.
// Repeated searches of an array answer from an index kept beside it until the array changes:
// against a scan of the elements as they stand, through element writes, copies that change, and
// a whole new array in the same variable.
TEST_F(ArrayBuiltins, SearchAnUnchangedArrayAsAScanWould) {
    std::mt19937 random(20270105);
    const std::vector<std::string> texts = {"ab", "AB", "aB", "b", "", "1", "1.0", "Zz", "zZ"};
    auto draw = [&] { return texts[random() % texts.size()]; };
    t.letArray("h", std::vector<std::string>(40, "q"));
    t.letArray("c", std::vector<std::string>(40, "x"));
    // An index inside the array as it stands.
    auto inside = [&](const std::string& array) {
        return std::to_string(random() % (t.record(array).UpperBound + 1));
    };
    auto expected = [&](const std::string& array, const std::string& wanted) {
        const VariableRecord& r = t.record(array);
        for (int64_t i = 0; i <= r.UpperBound; ++i) {
            if (lowerAscii(r.Elements.at(i)) == lowerAscii(wanted)) return std::to_string(i);
        }
        return std::string("-1");
    };
    for (int round = 0; round < 3000; ++round) {
        const std::string wanted = draw();
        const std::string array = random() % 4 == 0 ? "c" : "h";
        switch (random() % 8) {
            case 0:
                t.eval("h[" + inside("h") + "] = \"" + draw() + "\"");
                break;
            case 1:
                t.eval("c = h");
                break;
            case 2:
                t.eval("c[" + inside("c") + "] = \"" + draw() + "\"");
                break;
            case 3:
                if (random() % 8 == 0) t.eval("h = split(\"ab,b,,1,AB\", \",\")");
                break;
            default:
                break;
        }
        ASSERT_EQ(t.eval("find_element(" + array + ", \"" + wanted + "\")"),
                  expected(array, wanted))
            << round;
        ASSERT_EQ(t.eval("inarray(" + array + ", \"" + wanted + "\")"),
                  expected(array, wanted) == "-1" ? "0" : "1")
            << round;
    }
}

// An element reference carries its whole array.
TEST_F(ArrayBuiltins, SearchTheWholeArrayOfAnElement) {
    expectValues(t, {
                        {"inarray(a[1], x)", "1"},
                        {"find_element(a[1], \"apple\")", "0"},
                        {"join(a[0], \"+\")", "Apple+Pear"},
                    });
}

TEST_F(ArrayBuiltins, RefuseWhatIsNoNonEmptyArray) {
    // A scalar and a literal get the same report as an array without elements.
    expectReports(
        t, {
               {"inarray(none, x)", "Run-Time Error", preconditionMessage("inarray")},
               {"inarray(scalar, x)", "Run-Time Error", preconditionMessage("inarray")},
               {"find_element(none, x)", "Run-Time Error", preconditionMessage("find_element")},
               {"find_element(\"lit\", x)", "Run-Time Error", preconditionMessage("find_element")},
               {"rnd_element(none)", "Run-Time Error", preconditionMessage("rndelement")},
               {"rnd_element(scalar)", "Run-Time Error", preconditionMessage("rndelement")},
               {"join(none, comma)", "Run-Time Error", preconditionMessage("join")},
               {"join(scalar, comma)", "Run-Time Error", preconditionMessage("join")},
           });
}

TEST_F(ArrayBuiltins, DrawAnIndexNotAnElement) {
    // With 300 draws over five indexes, a missing one is practically impossible if the draw is
    // even. The elements of four are all empty, so a drawn element could not pass for an index.
    std::set<std::string> seen;
    for (int i = 0; i < 300; ++i)
        seen.insert(t.eval("rnd_element(four)"));
    EXPECT_EQ(seen, (std::set<std::string>{"0", "1", "2", "3", "4"}));
    EXPECT_EQ(t.eval("rnd_element(one)"), "0");
}

// rnd_element draws without reseeding: the same state gives the same index.
TEST_F(ArrayBuiltins, DrawFromTheGeneratorAsItStands) {
    // Among 1000 indexes two unrelated draws would agree about once in a thousand times, so equal
    // results point to the restored state.
    t.letArray("big", std::vector<std::string>(1000, "x"));
    t.rt.randomState = 7;
    const std::string first = t.eval("rnd_element(big)");
    t.rt.randomState = 7;
    EXPECT_EQ(t.eval("rnd_element(big)"), first);
}

TEST_F(ArrayBuiltins, TestTheVariableTheArgumentNames) {
    // An array is empty when it has no elements, whatever they hold: one has a single blank
    // element and is not empty. A scalar is empty when its text is.
    expectValues(t, {
                        {"isarray(a)", "1"},
                        {"isarray(none)", "1"},
                        {"isarray(a[1])", "1"},
                        {"isarray(scalar)", "0"},
                        {"isempty(none)", "1"},
                        {"isempty(one)", "0"},
                        {"isempty(a)", "0"},
                        {"isempty(blank)", "1"},
                        {"isempty(scalar)", "0"},
                        {"ubound(a)", "1"},
                        {"ubound(none)", "-1"},
                        {"ubound(four)", "4"},
                        {"ubound(a[0])", "1"},
                    });
}

TEST_F(ArrayBuiltins, ReportNamesOfNoVisibleVariable) {
    // A literal is not looked up by its text: "a" is reported although an array a exists.
    expectReports(t, {
                         {"isarray(3)", "Run-Time Error", undefinedMessage("")},
                         {"isempty(\"a\")", "Run-Time Error", undefinedMessage("")},
                         {"ubound(len(\"ab\"))", "Run-Time Error", undefinedMessage("")},
                     });
}

TEST_F(ArrayBuiltins, ReportTheUpperBoundOfAScalar) {
    // The type the built-in wants stands before the arrow, the type it was given after it.
    expectReports(t, {
                         {"ubound(scalar)", "Run-Time Error",
                          "Variable type mismatch: " + kCrLf + "scalar: darray <-> dvar"},
                     });
}

TEST_F(ArrayBuiltins, JoinTheElements) {
    expectValues(t, {
                        {"join(a, \", \")", "Apple, Pear"},
                        {"join(a, blank)", "ApplePear"},
                        {"join(one, comma)", ""},
                        {"join(four, comma)", ",,,,"},
                    });
}

TEST_F(ArrayBuiltins, SplitAtEverySeparator) {
    // The optional third argument is the most pieces to make, the last keeping the rest uncut:
    // with 2, "a,b,c" gives "a" and "b,c". A limit of -1 sets no limit and 0 gives an empty array.
    // Unlike the searches, the separator is matched by case, so "x" cuts "aXbxc" once.
    const struct {
        const char* call;
        const char* elements;
        int16_t upperBound;
    } cases[] = {
        {"split(\"a,b,,c\", comma)", "a|b||c", 3},   {"split(blank, comma)", "", -1},
        {"split(\"abc\", blank)", "abc", 0},         {"split(\",a,\", comma)", "|a|", 2},
        {"split(\"a::b::c\", \"::\")", "a|b|c", 2},  {"split(\"aXbxc\", \"x\")", "aXb|c", 1},
        {"split(\"a,b,c\", comma, 2)", "a|b,c", 1},  {"split(\"a,b,c\", comma, 1)", "a,b,c", 0},
        {"split(\"a,b,c\", comma, 3)", "a|b|c", 2},  {"split(\"a,b,c\", comma, 9)", "a|b|c", 2},
        {"split(\"a,b,c\", comma, -1)", "a|b|c", 2}, {"split(\"a,b,c\", comma, 0)", "", -1},
        {"split(blank, comma, 2)", "", -1},          {"split(\"abc\", blank, 2)", "abc", 0},
    };
    // The cases share r, so a shorter result must also drop the elements of the one before: the
    // bound goes from 3 to -1 between the first two.
    for (const auto& c : cases) {
        EXPECT_EQ(madeArray(c.call), c.elements) << c.call;
        EXPECT_EQ(upperBound(), c.upperBound) << c.call;
    }
}

TEST_F(ArrayBuiltins, RefuseLimitsThatAreNoCount) {
    // -1 is the lowest limit accepted. A bad limit ends as a fault inside the evaluation, a wrong
    // number of arguments as a syntax error.
    expectReports(t, {
                         rpnFault("split(\"a,b\", comma, -2)", kInvalid),
                         rpnFault("split(\"a,b\", comma, \"x\")", kMismatch),
                         wrongCount("split(\"a\")", "split"),
                         wrongCount("split(\"a\", comma, 1, 2)", "split"),
                     });
}

// The pieces stand outside double quotes and parentheses; empty pieces are dropped.
TEST_F(ArrayBuiltins, SplitOutsideQuotesAndParentheses) {
    // The double quotes are part of this value, and they stay in the piece they protect. Spaces
    // around a piece stay as well.
    t.let("quoted", "\"x,y\",z");
    t.let("spaced", " a , b");
    const struct {
        const char* call;
        const char* elements;
        int16_t upperBound;
    } cases[] = {
        {"dsplit(\"a,b,,c\", comma)", "a|b|c", 2},
        {"dsplit(\"f(1,2),3\", comma)", "f(1,2)|3", 1},
        {"dsplit(quoted, comma)", "\"x,y\"|z", 1},
        {"dsplit(spaced, comma)", " a | b", 1},
        {"dsplit(blank, comma)", "", -1},
        {"dsplit(\",,\", comma)", "", -1},
        {"dsplit(\"a::b::c\", \"::\")", "a|b|c", 2},
        {"dsplit(\"abc\", blank)", "abc", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(madeArray(c.call), c.elements) << c.call;
        EXPECT_EQ(upperBound(), c.upperBound) << c.call;
    }
}

TEST_F(ArrayBuiltins, ReportUnclosedQuotesAndParentheses) {
    t.let("open", "\"a,b");
    expectReports(t, {
                         {"dsplit(\"f(a,b\", comma)", "Syntax Error", "Expected ')'"},
                         {"dsplit(open, comma)", "Syntax Error", "Expected character 34"},
                     });
}

TEST_F(ArrayBuiltins, MakeAnArrayOfTheArguments) {
    // Without arguments the result is one empty element, bound 0, not the empty array of bound -1
    // that splitting blank text gives.
    EXPECT_EQ(madeArray("array()"), "");
    EXPECT_EQ(upperBound(), 0);
    EXPECT_EQ(madeArray("array(1, 2, 3)"), "1|2|3");
    EXPECT_EQ(t.eval("ubound(r)"), "2");
    EXPECT_EQ(madeArray("array(x, 1 + 1, \"\")"), "APPLE|2|");
    // Here an element reference stands for its one element, not for the whole array as in the
    // searches and join.
    EXPECT_EQ(madeArray("array(a[1], a[0])"), "Pear|Apple");
    EXPECT_EQ(madeArray("split(join(array(3, 4), comma), comma)"), "3|4");
}

TEST_F(ArrayBuiltins, ReportAWholeArrayAsAnElement) {
    expectReports(
        t, {
               {"array(1, a)", "Run-Time Error", "Type mismatch: " + kCrLf + "a: dvar <-> darray"},
           });
}

// Pieces beyond a 16-bit upper bound are an overflow.
TEST_F(ArrayBuiltins, MakeArraysPastSixteenBitBounds) {
    t.let("many", std::string(40000, ','));
    EXPECT_EQ(madeArray("split(many, comma, 3)"), "||" + std::string(39998, ','));
    EXPECT_EQ(madeArray("split(many, comma)").size(), 40000u);
    EXPECT_EQ(upperBound(), 40000);
}

TEST_F(ArrayBuiltins, CheckTheArgumentCount) {
    // These reports spell the built-in as it is called, "rnd_element" included.
    expectReports(t, {
                         wrongCount("inarray(a)", "inarray"),
                         wrongCount("find_element()", "find_element"),
                         wrongCount("rnd_element(a, a)", "rnd_element"),
                         wrongCount("isarray()", "isarray"),
                         wrongCount("ubound(a, a)", "ubound"),
                         wrongCount("join(a)", "join"),
                         wrongCount("dsplit(a)", "dsplit"),
                     });
}

}  // namespace
}  // namespace zoq
