// The number built-ins: the numeric test, whole parts, hexadecimal digits, the lenient reading,
// random numbers and their generator, and `rpn`.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "BuiltinCases.h"
#include "builtins/Random.h"

namespace zoq {
namespace {

using namespace unittest;

// Most tests evaluate script expressions in a runtime that already holds six variables, and
// compare the resulting text or the reported fault with a table through expectValues and
// expectReports. Random draws have no fixed result, so those tests call t.eval themselves and
// check sets and ranges. The RandomGenerator tests leave the script out and call NextRandom,
// ReseedFromClock and RandomIndex on plain values or a bare Runtime.
class NumberBuiltins : public ::testing::Test {
  protected:
    // GoogleTest builds a new fixture for each test, so a test that assigns to x leaves the others
    // at "1". Here h reads as 26 (1 * 16 + 10), and t holds an expression as text, which rpn must
    // evaluate a second time.
    NumberBuiltins() {
        t.let("h", "&H1A");
        t.let("w", "abc");
        t.let("t", "2*3");
        t.let("x", "1");
        t.let("empty", "");
        t.let("huge", "1e20");
    }
    TestRuntime t;
};

TEST_F(NumberBuiltins, TellNumericTexts) {
    // The whole text has to be a number: "12abc" fails here although val reads 12 from it. Outer
    // spaces, a sign, a grouping comma and an exponent are accepted, but an exponent without
    // digits is not.
    expectValues(t, {
                        {"isnumeric(h)", "1"},
                        {"isnumeric(\"12\")", "1"},
                        {"isnumeric(\" -1,000.5E3 \")", "1"},
                        {"isnumeric(\"&O17\")", "1"},
                        {"isnumeric(w)", "0"},
                        {"isnumeric(\"12abc\")", "0"},
                        {"isnumeric(\"1e\")", "0"},
                        {"isnumeric(empty)", "0"},
                    });
}

TEST_F(NumberBuiltins, ReadTheNumberAtTheStart) {
    // Spaces between digits are skipped, so " 1 2 " reads as 12, and reading stops at the first
    // character that does not fit: "-3.5e2x" gives -3.5 * 100. A text without a number gives 0,
    // where int reports a mismatch.
    expectValues(t, {
                        {"val(h)", "26"},
                        {"val(\"12abc\")", "12"},
                        {"val(w)", "0"},
                        {"val(empty)", "0"},
                        {"val(\" 1 2 \")", "12"},
                        {"val(\"-3.5e2x\")", "-350"},
                        {"val(\"0.50\")", "0.5"},
                    });
}

TEST_F(NumberBuiltins, TakeTheWholePartBelow) {
    // Rounding goes down, not toward zero, so -2.5 becomes -3. The value 1e20 is beyond a 64-bit
    // integer, so a detour through one would lose it.
    expectValues(t, {
                        {"int(2.7)", "2"},
                        {"int(-2.5)", "-3"},
                        {"int(-0.5)", "-1"},
                        {"int(\" 4 \")", "4"},
                        {"int(h)", "26"},
                        {"int(huge)", "1E+20"},
                        {"int(\"-1.5e3\")", "-1500"},
                    });
}

TEST_F(NumberBuiltins, WriteHexadecimalDigits) {
    // Negative numbers appear as 32-bit two's complement: -256 is 2^32 - 256, FFFFFF00. The last
    // two rows are the ends of the accepted range; one step past either end overflows in the next
    // test.
    expectValues(t, {
                        {"hex(255)", "FF"},
                        {"hex(0)", "0"},
                        {"hex(16)", "10"},
                        {"hex(254.5)", "FE"},
                        {"hex(-1)", "FFFFFFFF"},
                        {"hex(-256)", "FFFFFF00"},
                        {"hex(2147483647)", "7FFFFFFF"},
                        {"hex(-2147483648)", "80000000"},
                    });
}

TEST_F(NumberBuiltins, FaultOnTextsThatAreNoNumbers) {
    expectReports(t, {
                         rpnFault("int(w)", kMismatch),
                         rpnFault("int(empty)", kMismatch),
                         rpnFault("hex(w)", kMismatch),
                         rpnFault("hex(2147483648)", kOverflow),
                         rpnFault("hex(-2147483649)", kOverflow),
                         rpnFault("rnd(w)", kMismatch),
                         rpnFault("rndnum(empty)", kMismatch),
                     });
}

TEST_F(NumberBuiltins, EvaluateTheArgumentAsAnExpression) {
    // The inner result is complete before the outer expression continues: (1 + 2) * 2 gives 6,
    // where pasting the text in would give 5.
    expectValues(t, {
                        {"rpn(t)", "6"},
                        {"rpn(\"1 + 2\") * 2", "6"},
                        {"rpn(empty)", ""},
                        {"rpn(\"x = 5\")", ""},
                    });
    // An assignment has an empty result, so only the changed variable shows that it ran, and ran
    // on the caller's x.
    EXPECT_EQ(t.value("x"), "5");
}

// The failure of the inner expression is reported with the inner expression.
TEST_F(NumberBuiltins, ReportTheInnerExpression) {
    // Kept in a variable so that the outer text, rpn(broken), differs from the inner one, 1 2, and
    // the report shows which was used.
    t.let("broken", "1 2");
    expectReports(t, {
                         {"rpn(broken)", "RPN Error",
                          "Invalid expression: missing operator\r\nExpression: 1 2"},
                     });
}

TEST_F(NumberBuiltins, CheckTheArgumentCount) {
    expectReports(t, {
                         wrongCount("rpn()", "rpn"),
                         wrongCount("hex(1, 2)", "hex"),
                         wrongCount("rndnum()", "rndnum"),
                         wrongCount("isnumeric(1, 2)", "isnumeric"),
                     });
}

// rndnum(n): the integers 0 to n - 1, each of them met in enough draws.
TEST_F(NumberBuiltins, DrawWholeNumbersBelowTheLimit) {
    // The second column is the number of distinct results. A limit of 2.9 acts as 2, and a limit
    // of 0 still gives one value.
    const struct {
        const char* expression;
        int values;
    } cases[] = {{"rndnum(6)", 6}, {"rndnum(2.9)", 2}, {"rndnum(1)", 1}, {"rndnum(0)", 1}};
    for (const auto& c : cases) {
        std::set<std::string> seen;
        // With six equally likely values, the chance that 400 draws miss one is about 1 in 10^31.
        for (int i = 0; i < 400; ++i)
            seen.insert(t.eval(c.expression));
        EXPECT_EQ(seen.size(), static_cast<size_t>(c.values)) << c.expression;
        // The count alone would also accept 1 to 6. For a single value this check leaves only 0.
        for (const std::string& v : seen) {
            const double n = std::stod(v);
            EXPECT_TRUE(n >= 0 && n < c.values && n == std::floor(n)) << c.expression << v;
        }
    }
}

// Each rnd reseeds from the clock, and two draws in a row still differ.
TEST_F(NumberBuiltins, DrawIndependentNumbersInRange) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string v = t.eval("rnd(10)");
        const double n = std::stod(v);
        EXPECT_TRUE(n >= 0 && n < 10) << v;
        seen.insert(v);
    }
    // One chance repeat is tolerated; a reseeding that gave the same state within one clock tick
    // would shrink the set far more.
    EXPECT_GE(seen.size(), 199u);
    EXPECT_EQ(t.eval("rnd(0)"), "0");
    // A negative limit mirrors the range: above -2, up to and including 0.
    const std::string negative = t.eval("rnd(-2)");
    EXPECT_TRUE(std::stod(negative) <= 0 && std::stod(negative) > -2) << negative;
}

TEST(RandomGenerator, StaysInTheUnitInterval) {
    Runtime rt;
    // The extreme states 0 and all ones are included because a generator stuck at either would
    // miss the mean below.
    for (uint64_t seed : {uint64_t{0}, uint64_t{1}, ~uint64_t{0}, uint64_t{0x123456789ABCDEF}}) {
        rt.randomState = seed;
        double sum = 0;
        for (int i = 0; i < 1000; ++i) {
            const double r = NextRandom(rt);
            ASSERT_TRUE(r >= 0 && r < 1) << r;
            sum += r;
        }
        // The mean of 1000 uniform draws has a standard deviation of about 0.009, so 0.05 leaves
        // more than five of them.
        EXPECT_NEAR(sum / 1000, 0.5, 0.05) << seed;
    }
}

TEST(RandomGenerator, ReseedingChangesTheSequence) {
    Runtime a, b;
    a.randomState = b.randomState = 42;
    // Equal states must give equal draws; otherwise the difference after the reseeding would prove
    // nothing.
    EXPECT_EQ(NextRandom(a), NextRandom(b));
    ReseedFromClock(b);
    EXPECT_NE(NextRandom(a), NextRandom(b));
}

// The upper bound is inclusive, and the rows fit the whole part of r * (upperBound + 1): 0.79 * 5
// = 3.95 gives 3, 0.81 * 5 = 4.05 gives 4. 1 - 0x1p-53 is the largest double below 1 and must not
// reach the next index. In single precision 0.99999999 would become 1 and give 3 for a bound of 2.
// For 32767, bound + 1 no longer fits int16_t.
TEST(RandomGenerator, ScalesADrawToAnIndexInRange) {
    const struct {
        double r;
        int16_t upperBound;
        int16_t index;
    } cases[] = {
        {0.0, 4, 0},        {0.5, 4, 2}, {0.79, 4, 3},        {0.81, 4, 4},
        {0.999, 0, 0},      {0.0, 0, 0}, {1 - 0x1p-53, 4, 4}, {1 - 0x1p-53, 32767, 32767},
        {0.99999999, 2, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RandomIndex(c.r, c.upperBound), c.index) << c.r << " " << c.upperBound;
}

}  // namespace
}  // namespace zoq
