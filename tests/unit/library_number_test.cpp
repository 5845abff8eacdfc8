// The number functions of the library on the language's number rules: strict numbers in,
// results written the usual way, and what is no number or beyond the range a fault.
#include <gtest/gtest.h>

#include <string>

#include "BuiltinCases.h"

namespace zoq {
namespace {

using namespace unittest;

class MathLibrary : public ::testing::Test {
  protected:
    MathLibrary() {
        t.let("word", "abc");
        t.let("hexa", "&H10");
        t.let("blank", " 4 ");
    }
    TestRuntime t;
};

TEST_F(MathLibrary, ComputeOnStrictNumbers) {
    expectValues(t, {
                        {"sqrt(16)", "4"},
                        {"sqrt(2)", "1.4142135623731"},
                        {"sqrt(0)", "0"},
                        {"sqrt(hexa)", "4"},
                        {"sqrt(blank)", "2"},
                        {"abs(-2.5)", "2.5"},
                        {"abs(0)", "0"},
                        {"abs(-0)", "0"},
                        {"floor(2.7)", "2"},
                        {"floor(-2.5)", "-3"},
                        {"ceil(2.1)", "3"},
                        {"ceil(-2.5)", "-2"},
                        {"ceil(-0.5)", "0"},
                        {"pow(2, 10)", "1024"},
                        {"pow(4, 0.5)", "2"},
                        {"pow(2, -1)", "0.5"},
                        {"pow(0, 0)", "1"},
                        {"log(1)", "0"},
                        {"log(exp(2))", "2"},
                        {"exp(0)", "1"},
                        {"exp(1)", "2.71828182845905"},
                        {"sin(0)", "0"},
                        {"cos(0)", "1"},
                        {"tan(0)", "0"},
                        {"atan(1) * 4", "3.14159265358979"},
                        {"atan2(1, -1)", "2.35619449019234"},
                        {"atan2(0, -1)", "3.14159265358979"},
                        {"atan2(0, 0)", "0"},
                        {"sqrt(10^-10)", "1E-05"},
                        {"exp(40)", "2.3538526683702E+17"},
                    });
}

TEST_F(MathLibrary, MinAndMaxTakeTwoOrMore) {
    expectValues(t, {
                        {"min(3, 1, 2)", "1"},
                        {"max(3, 1, 2)", "3"},
                        {"min(-1, -1.5)", "-1.5"},
                        {"max(\"10\", \"9\")", "10"},
                        {"min(1, 1)", "1"},
                        {"max(0.1, 0.25, 0.2, 0.15)", "0.25"},
                    });
    expectReports(t, {
                         wrongCount("min(3)", "min"),
                         wrongCount("max()", "max"),
                         rpnFault("min(1, \"x\")", kMismatch),
                         rpnFault("max(word, 1, 2)", kMismatch),
                     });
}

// Halves away from zero, on the digits the number is written with.
TEST_F(MathLibrary, RoundTakesHalvesAwayFromZero) {
    expectValues(t, {
                        {"round(2.5)", "3"},
                        {"round(-2.5)", "-3"},
                        {"round(3.5)", "4"},
                        {"round(0.5)", "1"},
                        {"round(-0.5)", "-1"},
                        {"round(2.4)", "2"},
                        {"round(-0.4)", "0"},
                        {"round(0)", "0"},
                        {"round(2.675, 2)", "2.68"},
                        {"round(1.005, 2)", "1.01"},
                        {"round(-1.005, 2)", "-1.01"},
                        {"round(0.125, 2)", "0.13"},
                        {"round(3.14159, 3)", "3.142"},
                        {"round(9.995, 2)", "10"},
                        {"round(99.5)", "100"},
                        {"round(1250, -2)", "1300"},
                        {"round(1249, -2)", "1200"},
                        {"round(-1250, -2)", "-1300"},
                        {"round(0.04, 1)", "0"},
                        {"round(5, -1)", "10"},
                        {"round(4, -1)", "0"},
                        {"round(123, -5)", "0"},
                        {"round(1.5, 20)", "1.5"},
                        {"round(0.1 + 0.2, 15)", "0.3"},
                        {"round(10^20, 2)", "1E+20"},
                        {"round(2.5, 0.4)", "3"},
                    });
    expectReports(t, {
                         rpnFault("round(word)", kMismatch),
                         rpnFault("round(1, word)", kMismatch),
                         rpnFault("round(1, 2^31)", kOverflow),
                         wrongCount("round(1, 2, 3)", "round"),
                     });
}

TEST_F(MathLibrary, FaultsOfNumbersAndResults) {
    expectReports(t, {
                         rpnFault("sqrt(-1)", kInvalid),
                         rpnFault("sqrt(word)", kMismatch),
                         rpnFault("abs(\"\")", kMismatch),
                         rpnFault("log(0)", kInvalid),
                         rpnFault("log(-1)", kInvalid),
                         rpnFault("pow(-8, 1/3)", kInvalid),
                         rpnFault("pow(10, 400)", kOverflow),
                         rpnFault("pow(0, -1)", kOverflow),
                         rpnFault("exp(1000)", kOverflow),
                         rpnFault("sin(word)", kMismatch),
                         rpnFault("atan2(1, word)", kMismatch),
                         wrongCount("sqrt()", "sqrt"),
                         wrongCount("atan2(1)", "atan2"),
                         wrongCount("pow(1, 2, 3)", "pow"),
                     });
}

}  // namespace
}  // namespace zoq
