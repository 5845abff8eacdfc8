// The program's functions in the library: the command-line words, the status of a normal end,
// the environment, the clock since the start and the local date.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "BuiltinCases.h"

namespace zoq {
namespace {

using namespace unittest;

// GoogleTest builds a new fixture for each test, so a test starts with its own runtime: a status
// or command words set by one are not seen by the next.
class ProgramLibrary : public ::testing::Test {
  protected:
    ProgramLibrary() { t.let("words[]"); }
    TestRuntime t;
};

TEST_F(ProgramLibrary, ArgsAreTheWordsAsGiven) {
    t.eval("words = args()");
    EXPECT_EQ(t.eval("ubound(words)"), "-1");
    // The blank, the empty word and the quotes would show a word being split, dropped or unquoted
    // on the way. Four words take the indices 0 to 3, hence the upper bound 3; without words it
    // was -1.
    t.rt.commandWords = {"one", "two words", "", "\"q\""};
    t.eval("words = args()");
    EXPECT_EQ(t.eval("ubound(words)"), "3");
    EXPECT_EQ(t.eval("words[1]"), "two words");
    EXPECT_EQ(t.eval("words[2]"), "");
    EXPECT_EQ(t.eval("words[3]"), "\"q\"");
    expectReports(t, {wrongCount("args(1)", "args")});
}

TEST_F(ProgramLibrary, ExitcodeSetsTheStatusOfANormalEnd) {
    EXPECT_EQ(t.rt.exitStatus, 0);
    EXPECT_EQ(t.eval("exitcode(3)"), "");
    EXPECT_EQ(t.rt.exitStatus, 3);
    EXPECT_EQ(t.eval("exitcode(255)"), "");
    EXPECT_EQ(t.rt.exitStatus, 255);
    // A fraction is brought to a whole number before the range is checked, so 0.4 is accepted as 0
    // and replaces the 255.
    EXPECT_EQ(t.eval("exitcode(0.4)"), "");
    EXPECT_EQ(t.rt.exitStatus, 0);
    expectReports(t, {
                         rpnFault("exitcode(256)", kInvalid),
                         rpnFault("exitcode(-1)", kInvalid),
                         rpnFault("exitcode(\"x\")", kMismatch),
                         wrongCount("exitcode()", "exitcode"),
                     });
    // The refused calls set nothing: the status is still the 0 from `exitcode(0.4)`.
    EXPECT_EQ(t.rt.exitStatus, 0);
}

TEST_F(ProgramLibrary, GetenvReadsTheEnvironment) {
    // The last argument 1 overwrites a value the process may have inherited. The value holds a `=`
    // itself, since just the first one in an environment entry ends the name.
    setenv("ZOQ_LIBRARY_TEST", "a value=1", 1);
    setenv("ZOQ_LIBRARY_EMPTY", "", 1);
    unsetenv("ZOQ_LIBRARY_UNSET");
    // The length 18 keeps the zero byte and the `x` after it. A lookup that stopped at the zero
    // byte would find ZOQ_LIBRARY_TEST and give its value instead of the empty text.
    t.let("zero", std::string("ZOQ_LIBRARY_TEST\0x", 18));
    expectValues(t, {
                        {"getenv(\"ZOQ_LIBRARY_TEST\")", "a value=1"},
                        {"getenv(\"zoq_library_test\")", ""},
                        {"getenv(\"ZOQ_LIBRARY_EMPTY\")", ""},
                        {"getenv(\"ZOQ_LIBRARY_UNSET\")", ""},
                        {"getenv(\"\")", ""},
                        {"getenv(\"ZOQ_LIBRARY_TEST=a value\")", ""},
                        {"getenv(zero)", ""},
                    });
    unsetenv("ZOQ_LIBRARY_TEST");
    unsetenv("ZOQ_LIBRARY_EMPTY");
}

// Milliseconds since the runtime started, growing, with a fraction.
TEST_F(ProgramLibrary, ClockCountsMillisecondsSinceTheStart) {
    const double first = std::stod(t.eval("clock()"));
    std::string later;
    // A reading may fall on a whole millisecond and show no point, so up to 1000 readings are
    // tried for one with a fraction.
    for (int i = 0; i < 1000 && later.find('.') == std::string::npos; ++i)
        later = t.eval("clock()");
    EXPECT_GE(first, 0.0);
    EXPECT_LT(first, 60000.0);
    EXPECT_NE(later.find('.'), std::string::npos) << later;
    EXPECT_GT(std::stod(later), first);
    EXPECT_GE(std::stod(t.eval("clock() - " + later)), 0.0);
}

TEST_F(ProgramLibrary, DateWritesTheLocalTime) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const std::string year = std::to_string(local.tm_year + 1900);
    const std::string zero("a\0%%b", 5);
    t.let("zero", zero);
    // The result has 100000 letters and a year of four digits, 100004 in all, far more than a
    // small fixed buffer for the formatted date would hold.
    t.let("long", std::string(100000, 'y') + "%Y");
    expectValues(t, {
                        {"len(date(\"%Y-%m-%d %H:%M:%S\"))", "19"},
                        {"rematch(date(\"%Y-%m-%dT%H:%M:%S\"), "
                         "\"^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d$\")",
                         "1"},
                        {"date(\"100%%\")", "100%"},
                        {"date(\"no fields\")", "no fields"},
                        {"date(\"\")", ""},
                        {"date(zero)", std::string("a\0%b", 4)},
                        {"len(date(long))", "100004"},
                    });
    // The year may turn between the two readings only at midnight of the new year.
    const std::string shown = t.eval("date(\"%Y\")");
    EXPECT_TRUE(shown == year || shown == std::to_string(local.tm_year + 1901)) << shown;
}

}  // namespace
}  // namespace zoq
