// The built-ins of the terminal text box and of the developer mode, in window mode and in console
// mode, where each of them returns the empty text and changes nothing.
#include <gtest/gtest.h>

#include <string>

#include "BuiltinCases.h"
#include "terminal/Frontend.h"

namespace zoq {
namespace {

using namespace unittest;

// Script calls go in through eval, and their effects are read back from the text box itself, so
// the returned text and the change behind it are checked separately. gtest builds a new fixture
// for each test, which therefore starts with "hello" in the box and the two-line variable t.
// Within a test the box keeps its state from call to call, so the loops put it back to a known
// state before each call that changes it.
class ConsoleBuiltins : public ::testing::Test {
  protected:
    ConsoleBuiltins() {
        t.let("t", "line one\r\nline \xC3\xA9");  // 17 bytes
        t.rt.frontend->setText("hello");
    }
    Frontend& box() { return *t.rt.frontend; }
    TestRuntime t;
};

TEST_F(ConsoleBuiltins, ReadTheText) {
    for (const char* name : {"console.length()", "conlen()"})
        EXPECT_EQ(t.eval(name), "5") << name;
    for (const char* name : {"console.gettext()", "getconsole()"})
        EXPECT_EQ(t.eval(name), "hello") << name;
}

TEST_F(ConsoleBuiltins, ReplaceTheText) {
    // Resetting the box to "old" keeps the second name from passing on the text that the first one
    // left behind.
    for (const char* name : {"console.settext", "setconsole"}) {
        box().setText("old");
        EXPECT_EQ(t.eval(std::string(name) + "(t)"), "") << name;
        EXPECT_EQ(box().text(), t.value("t")) << name;
        // The length counts bytes: 8 + 2 for the line end + 5 + 2 for the accented letter = 17.
        EXPECT_EQ(t.eval("console.length()"), "17") << name;
    }
    t.eval("console.settext(\"\")");
    EXPECT_EQ(t.eval("conlen()"), "0");
}

// The offset is rounded half to even; beyond the end the caret stands at the end.
TEST_F(ConsoleBuiltins, MoveTheCaret) {
    // A text argument counts by its leading number, so "3x" gives 3 and "abc" gives 0. The halves
    // 2.5 and 3.5 go to the even neighbours 2 and 4.
    const struct {
        const char* call;
        int32_t caret;
    } cases[] = {
        {"console.setstart(2)", 2}, {"setstart(0)", 0},      {"setstart(2.5)", 2},
        {"setstart(3.5)", 4},       {"setstart(\"3x\")", 3}, {"setstart(\"abc\")", 0},
        {"setstart(5)", 5},         {"setstart(99)", 5},
    };
    for (const auto& c : cases) {
        // No case expects 1, so a call that leaves the caret alone fails.
        box().setCaret(1);
        EXPECT_EQ(t.eval(c.call), "") << c.call;
        EXPECT_EQ(box().caret(), c.caret) << c.call;
    }
}

TEST_F(ConsoleBuiltins, RefuseANegativeCaret) {
    // 3000000000 is above the signed 32-bit maximum of 2147483647 and reports an overflow, while
    // -1 fits and is refused for its sign.
    expectReports(t, {rpnFault("setstart(-1)", kInvalid),
                      rpnFault("console.setstart(3000000000)", kOverflow)});
}

TEST_F(ConsoleBuiltins, LockOnlyForExactDigits) {
    // The value 2 is tried from both states, which tells "unchanged" apart from "set" and
    // "cleared". "1.0" and " 0" equal digits as numbers but not as texts, so they change nothing.
    const struct {
        const char* call;
        bool before;
        bool after;
    } cases[] = {
        {"console.lock(0)", true, false},     {"console.lock(1)", false, true},
        {"console.lock(\"1\")", false, true}, {"console.lock(2)", true, true},
        {"console.lock(2)", false, false},    {"console.lock(\"1.0\")", false, false},
        {"console.lock(\" 0\")", true, true}, {"console.lock(\"\")", true, true},
    };
    for (const auto& c : cases) {
        box().setLocked(c.before);
        EXPECT_EQ(t.eval(c.call), "") << c.call;
        EXPECT_EQ(box().isLocked(), c.after) << c.call;
    }
}

TEST_F(ConsoleBuiltins, SwitchTheDeveloperModeForExactDigits) {
    const struct {
        const char* call;
        bool before;
        bool after;
    } cases[] = {
        {"debug(1)", false, true},        {"debug(0)", true, false},
        {"debug(2)", false, false},       {"debug(2)", true, true},
        {"debug(\"1.0\")", false, false}, {"debug(True)", false, true},
        {"debug(\"x\")", true, true},
    };
    for (const auto& c : cases) {
        t.rt.DevMode = c.before;
        // The label starts in step with the flag, because both are expected to hold the same value
        // after the call.
        box().setDeveloperLabelVisible(c.before);
        EXPECT_EQ(t.eval(c.call), "") << c.call;
        EXPECT_EQ(t.rt.DevMode, c.after) << c.call;
        EXPECT_EQ(box().developerLabelVisible(), c.after) << c.call;
    }
}

// With developer mode switched on, new variables write their debug lines.
TEST_F(ConsoleBuiltins, TurnOnTheDebugLinesOfNewVariables) {
    // The switch has to come before the variable is made, since the line is logged at creation.
    t.eval("debug(1)");
    t.let("later", "5");
    EXPECT_NE(t.rt.DeveloperLog.find("Var +> later -> main (pid: 1)"), std::string::npos)
        << t.rt.DeveloperLog;
}

TEST_F(ConsoleBuiltins, DoNothingInConsoleMode) {
    t.rt.ConsoleMode = true;
    // Caret 1 and the locked state differ from what setstart(3) and lock(0) would leave, so a call
    // that still acted would show. In window mode setstart(-1) is a fault; here it returns the
    // empty text like the others.
    box().setCaret(1);
    box().setLocked(true);
    for (const char* call :
         {"console.length()", "conlen()", "console.gettext()", "getconsole()", "console.settext(t)",
          "setconsole(t)", "console.setstart(3)", "setstart(-1)", "console.lock(0)", "debug(1)"})
        EXPECT_EQ(t.eval(call), "") << call;
    EXPECT_EQ(box().text(), "hello");
    EXPECT_EQ(box().caret(), 1);
    EXPECT_TRUE(box().isLocked());
    EXPECT_FALSE(t.rt.DevMode);
    EXPECT_FALSE(box().developerLabelVisible());
}

TEST_F(ConsoleBuiltins, CheckTheArgumentCountAlsoInConsoleMode) {
    // The same reports are expected in both modes, so the argument count is judged before console
    // mode turns a call into a no-op.
    for (bool console : {false, true}) {
        t.rt.ConsoleMode = console;
        expectReports(t, {
                             wrongCount("conlen(1)", "conlen"),
                             wrongCount("console.length(1)", "console.length"),
                             wrongCount("getconsole(1)", "getconsole"),
                             wrongCount("console.settext()", "console.settext"),
                             wrongCount("setstart()", "setstart"),
                             wrongCount("console.lock(1, 2)", "console.lock"),
                             wrongCount("debug()", "debug"),
                         });
    }
}

}  // namespace
}  // namespace zoq
