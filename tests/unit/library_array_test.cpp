// The array functions of the library: stable sorts in three orders and two directions, reversed
// copies and slices, each a new array that leaves its argument as it was.
#include <gtest/gtest.h>

#include <string>

#include "BuiltinCases.h"

namespace zoq {
namespace {

using namespace unittest;

class ArrayLibrary : public ::testing::Test {
  protected:
    ArrayLibrary() {
        t.letArray("words", {"pear", "Apple", "fig", "apple", "Fig"});
        t.letArray("numbers", {"10", "9", "100", "-1", "9.5", "&H10"});
        t.letArray("mixed", {"1", "x"});
        t.letArray("one", {"only"});
        t.let("empty[]");
        t.let("out[]");
        t.let("scalar", "a,b");
    }
    // The elements of an array expression, joined by "|"; "(none)" for an empty array.
    std::string elements(const std::string& expression) {
        t.eval("out = " + expression);
        if (t.eval("ubound(out)") == "-1") return "(none)";
        return t.eval("join(out, \"|\")");
    }
    TestRuntime t;
};

TEST_F(ArrayLibrary, SortIsStableInEveryOrder) {
    const struct {
        const char* expression;
        std::string elements;
    } cases[] = {
        {"sort(words)", "Apple|Fig|apple|fig|pear"},
        {"sort(words, \"text\")", "Apple|Fig|apple|fig|pear"},
        {"sort(words, \"desc\")", "pear|fig|apple|Fig|Apple"},
        {"sort(words, \"nocase\")", "Apple|apple|fig|Fig|pear"},
        {"sort(words, \"nocase\", \"desc\")", "pear|fig|Fig|Apple|apple"},
        {"sort(words, \"desc\", \"nocase\")", "pear|fig|Fig|Apple|apple"},
        {"sort(numbers, \"number\")", "-1|9|9.5|10|&H10|100"},
        {"sort(numbers, \"number\", \"desc\")", "100|&H10|10|9.5|9|-1"},
        {"sort(numbers)", "&H10|-1|10|100|9|9.5"},
        {"sort(array(\"1\", \"01\", \"1.0\"), \"number\")", "1|01|1.0"},
        {"sort(array(\"1\", \"01\", \"1.0\"), \"number\", \"desc\")", "1|01|1.0"},
        {"sort(array(chr(233), \"z\", chr(0)))", std::string("\0|z|\xE9", 5)},
        {"sort(one)", "only"},
        {"sort(empty)", "(none)"},
        {"sort(words[2])", "Apple|Fig|apple|fig|pear"},
        {"sort(split(scalar, \",\"), \"desc\")", "b|a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(elements(c.expression), c.elements) << c.expression;
    EXPECT_EQ(t.eval("join(words, \",\")"), "pear,Apple,fig,apple,Fig");
}

TEST_F(ArrayLibrary, SortFaults) {
    expectReports(t, {
                         rpnFault("join(sort(mixed, \"number\"), \",\")", kMismatch),
                         rpnFault("join(sort(words, \"up\"), \",\")", kInvalid),
                         rpnFault("join(sort(words, \"Text\"), \",\")", kInvalid),
                         rpnFault("join(sort(words, \"desc\", \"desc\"), \",\")", kInvalid),
                         rpnFault("join(sort(words, \"text\", \"nocase\"), \",\")", kInvalid),
                         {"sort(scalar)", "Run-Time Error",
                          "Argument 0 for 'sort' must be an array-type variable"},
                         {"reverse(3)", "Run-Time Error",
                          "Argument 0 for 'reverse' must be an array-type variable"},
                         {"slice(scalar, 0, 1)", "Run-Time Error",
                          "Argument 0 for 'slice' must be an array-type variable"},
                         wrongCount("sort()", "sort"),
                         wrongCount("sort(words, \"text\", \"desc\", 1)", "sort"),
                     });
}

TEST_F(ArrayLibrary, ReverseAndSliceMakeNewArrays) {
    const struct {
        const char* expression;
        const char* elements;
    } cases[] = {
        {"reverse(words)", "Fig|apple|fig|Apple|pear"},
        {"reverse(one)", "only"},
        {"reverse(empty)", "(none)"},
        {"slice(words, 1, 2)", "Apple|fig"},
        {"slice(words, 0, 5)", "pear|Apple|fig|apple|Fig"},
        {"slice(words, 3, 100)", "apple|Fig"},
        {"slice(words, 4, 1)", "Fig"},
        {"slice(words, 5, 1)", "(none)"},
        {"slice(words, 1, 0)", "(none)"},
        {"slice(words, 2^31 - 1, 2^31 - 1)", "(none)"},
        {"slice(empty, 0, 1)", "(none)"},
        {"slice(words, 1.5, 1)", "fig"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(elements(c.expression), c.elements) << c.expression;
    EXPECT_EQ(t.eval("join(words, \",\")"), "pear,Apple,fig,apple,Fig");
    expectReports(t, {
                         rpnFault("join(slice(words, -1, 1), \",\")", kInvalid),
                         rpnFault("join(slice(words, 0, -1), \",\")", kInvalid),
                         rpnFault("join(slice(words, \"x\", 1), \",\")", kMismatch),
                         wrongCount("slice(words, 1)", "slice"),
                     });
}

// A sort of the largest array there is.
TEST_F(ArrayLibrary, SortsTheLargestArray) {
    t.let("big[32767]");
    VariableRecord& big = t.record("big");
    for (int64_t i = 0; i <= 32767; ++i)
        big.Elements.mutableAt(i) = std::to_string((i * 7919) % 32768);
    t.eval("out = sort(big, \"number\")");
    VariableRecord& sorted = t.record("out");
    ASSERT_EQ(sorted.UpperBound, 32767);
    for (int64_t i = 0; i <= 32767; ++i)
        ASSERT_EQ(sorted.Elements.at(i), std::to_string(i));
}

}  // namespace
}  // namespace zoq
