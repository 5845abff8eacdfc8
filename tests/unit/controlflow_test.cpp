// Control flow run end to end on small scripts: counted loops, conditional loops, conditionals,
// switch, return and the early exits, and the faults and reports of each.
#include <gtest/gtest.h>

#include "flow_harness.h"

namespace zoq {
namespace {

using testing::ScriptRun;

// What one script left behind. Both error fields stay empty when the run reported no error, so a
// case can compare all three fields without a separate flag.
struct Outcome {
    std::string text;
    std::string errorKind;
    std::string errorMessage;
};

// Uses a new ScriptRun for each script. The text is kept even when an error follows, so a case can
// check what was printed before the fault.
Outcome run(const std::string& script) {
    ScriptRun r;
    Outcome outcome{r.run(script), "", ""};
    if (r.error) {
        outcome.errorKind = r.error->kind;
        outcome.errorMessage = r.error->message;
    }
    return outcome;
}

// One row of a table. A row that leaves out the last two fields expects an empty error kind and
// message, so an unexpected error fails it.
struct ScriptCase {
    const char* name;
    std::string script;
    std::string text;
    std::string errorKind = "";
    std::string errorMessage = "";
};

// Compares with EXPECT rather than ASSERT, so one failing row does not hide the rows after it; the
// row's name is added to each failure.
void expectAll(const std::vector<ScriptCase>& cases) {
    for (const ScriptCase& c : cases) {
        Outcome got = run(c.script);
        EXPECT_EQ(got.text, c.text) << c.name;
        EXPECT_EQ(got.errorKind, c.errorKind) << c.name;
        EXPECT_EQ(got.errorMessage, c.errorMessage) << c.name;
    }
}

// The loop variable's values, one per run of the body, then its value after the loop.
std::string countedLoop(const std::string& header) {
    // The log is printed only after the loop, so a header that faults gives empty text. The header
    // must use i, the name that next and the last line expect.
    return "newvar i, log;\n" + header +
           "\nlog = log & i & \",\";\nnext i;\nscreenput log & \"|\" & i;\n";
}

// The end is tested at next, before stepping, and the variable is not stepped again once it has
// reached the end: 1 to 3 leaves i at 3, not 4. With 1 to 4 step 2, i is 3 at the second next,
// still below 4, so it becomes 5 and the body runs once more. A skipped loop still stores its
// start value.
TEST(CountedLoop, RunsTheBodyForEachValue) {
    expectAll({
        {"up to the end", countedLoop("for i = 1 to 3;"), "1,2,3,|3"},
        {"stepping over the end", countedLoop("for i = 1 to 4 step 2;"), "1,3,5,|5"},
        {"down", countedLoop("for i = 5 to 1 step -1;"), "5,4,3,2,1,|1"},
        {"skipped", countedLoop("for i = 1 to 0;"), "|1"},
        {"skipped down", countedLoop("for i = 1 to 2 step -1;"), "|1"},
        {"one value", countedLoop("for i = 2 to 2;"), "2,|2"},
        {"through zero", countedLoop("for i = -2 to 2 step 2;"), "-2,0,2,|2"},
        {"step 0 runs once", countedLoop("for i = 1 to 2 step 0;"), "1,|1"},
        {"start rounds half to even", countedLoop("for i = 2.5 to 3;"), "2,3,|3"},
        {"end rounds half to even", countedLoop("for i = 1 to 2.5;"), "1,2,|2"},
        {"end beyond 16 bits", countedLoop("for i = 1 to 40000 step 20000;"),
         "1,20001,40001,|40001"},
        {"bounds from expressions",
         "newvar i, n = 2, log;\nfor i = n - 1 to n * 2 step n;\n"
         "log = log & i;\nnext i;\nscreenput log;\n",
         "135"},
    });
}

// Start, end and step must each fit a signed 32-bit integer: 2147483648 is one above the largest
// and -2147483649 one below the smallest. A missing end value is reported as a type mismatch, not
// as a syntax error.
TEST(CountedLoop, FaultsOfTheHeader) {
    expectAll({
        {"start over 32 bits", countedLoop("for i = 2147483648 to 2147483650;"), "",
         "Run-Time Error", "Overflow"},
        {"end over 32 bits", countedLoop("for i = 1 to 2147483648;"), "", "Run-Time Error",
         "Overflow"},
        {"end over 32 bits with step", countedLoop("for i = 1 to 10000000000 step 1;"), "",
         "Run-Time Error", "Overflow"},
        {"step over 32 bits", countedLoop("for i = 1 to 3 step -2147483649;"), "", "Run-Time Error",
         "Overflow"},
        {"empty end", countedLoop("for i = 1 to ;"), "", "Run-Time Error", "Type mismatch"},
        {"end not a number", countedLoop("for i = 1 to \"x\";"), "", "Run-Time Error",
         "Type mismatch"},
    });
}

// A next must name the innermost open loop, in the same letter case; the message gives that loop's
// variable first, then the name found. After step 0 the record of j is still on top, so next i
// reports (j <-> i). The exit_for error also differs between a script that has had no loop yet and
// one whose loop has already finished.
TEST(CountedLoop, NextAndExitFor) {
    expectAll({
        {"next without for", "newvar i;\nnext i;\n", "", "Syntax Error", "Next without For"},
        {"next naming another variable", "newvar i;\nfor i = 1 to 2;\nnext I;\n", "",
         "Syntax Error", "Invalid next reference. (i <-> I)"},
        {"step 0 leaves its record on the stack",
         "newvar i, j;\nfor i = 1 to 2 step 1;\nfor j = 1 to 2 step 0;\nnext j;\nnext i;\n", "",
         "Syntax Error", "Invalid next reference. (j <-> i)"},
        {"exit_for before any loop", "exit_for;\n", "", "Run-Time Error", "Subscript out of range"},
        {"exit_for with no active loop", "newvar i;\nfor i = 1 to 1;\nnext i;\nexit_for;\n", "",
         "Syntax Error", "Expected 'next'."},
        {"exit_for from an inner loop continues the outer one",
         "newvar i, j, log;\nfor i = 1 to 2;\nfor j = 1 to 3;\nif j = 2 then\nexit_for;\nendif\n"
         "log = log & i & j & \",\";\nnext j;\nnext i;\nscreenput log;\n",
         "11,21,"},
        {"a skipped loop ends at the first next of its name",
         "newvar i;\nfor i = 3 to 1;\nfor i = 1 to 2;\nnext i;\nscreenput \"x\";\nnext i;\n", "x",
         "Syntax Error", "Next without For"},
        {"nested loops",
         "newvar i, j, log;\nfor i = 1 to 2 step 1;\nfor j = 3 to 1 step -2;\nlog = log & i & j & "
         "\" \";\n"
         "next j;\nnext i;\nscreenput log;\n",
         "13 11 23 21 "},
    });
}

// A header without step reads its end value up to a later "step" outside quotes, even one of
// another statement: here the end value is the text up to the inner loop's step.
TEST(CountedLoop, LaterStepBelongsToTheHeader) {
    // The end value read here is "2;", the next line and its "for j = 1 to 2", which does not
    // evaluate, so nothing is printed. This is why nested scripts elsewhere in these tests write
    // "step 1" on the outer loop when the inner one has a step.
    ScriptRun r;
    r.run(
        "newvar i, j;\nfor i = 1 to 2;\nfor j = 1 to 2 step 1;\nscreenput j;\nnext j;\nnext i;\n");
    // ASSERT ends the test here if there is no error, since the next line dereferences it.
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->kind, "RPN Error");
    EXPECT_EQ(r.frontend.text(), "");
}

TEST(CountedLoop, ReportsAtThePositionAfterItsKeyword) {
    ScriptRun r;
    r.run("newvar i;\nnext i;\n");
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->character, "17");  // just after "next " on the second line
}

// The condition is tested before each pass, so a loop may run zero times. In the continue case, n
// = 2 jumps back to the condition before printing and n = 4 leaves before printing, which gives
// "13" and then 4.
TEST(ConditionalLoops, Run) {
    expectAll({
        {"do until",
         "newvar n = 0;\ndo until n = 3;\nn = n + 1;\nscreenput n;\nloop\nscreenput \"e\";\n",
         "123e"},
        {"do while never entered", "do while 0;\nscreenput 1;\nloop\nscreenput 2;\n", "2"},
        {"continue and exit_do",
         "newvar n = 0;\ndo while n < 10;\nn = n + 1;\nif n = 2 then\ncontinue;\nendif\n"
         "if n = 4 then\nexit_do;\nendif\nscreenput n;\nloop\nscreenput \"|\" & n;\n",
         "13|4"},
        {"nested",
         "newvar a = 0, b;\ndo while a < 2;\na = a + 1;\nb = 0;\ndo until b = 2;\nb = b + 1;\n"
         "screenput a & b & \" \";\nloop\nloop\n",
         "11 12 21 22 "},
        {"a stray loop passes through", "screenput 1;\nloop\nscreenput 2;\n", "12"},
        {"quoted loop keywords",
         "newvar n = 0;\ndo while n < 2;\nn = n + 1;\nscreenput \"loop\";\nloop\n", "looploop"},
    });
}

// A missing loop is reported before the body runs, so the text stays empty even where the
// condition lets the body start. Messages are compared exactly: the upper-case LOOP case, whose
// condition ends the loop at once, has no full stop in its message.
TEST(ConditionalLoops, Faults) {
    expectAll({
        {"no loop after do", "do while 1;\nscreenput 1;\n", "", "Syntax Error", "Expected 'loop'."},
        {"only a quoted loop", "do until 0;\nscreenput \"loop\";\n", "", "Syntax Error",
         "Expected 'loop'."},
        {"condition not a number", "do while \"a\";\nloop\n", "", "Run-Time Error",
         "Type mismatch"},
        {"upper-case LOOP is not found as the end", "do until 1;\nscreenput 1;\nLOOP\n", "",
         "Syntax Error", "Expected 'loop'"},
        {"continue without do", "continue;\n", "", "Syntax Error",
         "Expected 'do' before 'loop' or 'continue'"},
    });
}

// The final "." is printed after endif, so it shows that the script goes on there whichever branch
// ran.
std::string chain(const std::string& value) {
    return "newvar x = " + value +
           ";\nif x = 1 then\nscreenput \"one\";\nelseif x = 2 then\nscreenput \"two\";\nelse\n"
           "screenput \"other\";\nendif\nscreenput \".\";\n";
}

// Skipping a false branch has to count nested ifs: in the nested else case the inner else is
// passed over and the outer one prints 3. Unlike loop and case, these keywords are found in any
// letter case.
TEST(Conditionals, Run) {
    expectAll({
        {"if taken", chain("1"), "one."},
        {"elseif taken", chain("2"), "two."},
        {"else taken", chain("3"), "other."},
        {"nested on one line, false", "if 0 then if 1 then screenput 1; endif endif screenput 2;\n",
         "2"},
        {"nested on one line, true", "if 1 then if 1 then screenput 1; endif endif screenput 2;\n",
         "12"},
        {"nested else is not the outer one",
         "if 0 then\nif 1 then\nscreenput 1;\nelse\nscreenput 2;\nendif\nelse\nscreenput 3;\n"
         "endif\n",
         "3"},
        {"quoted keywords", "if 0 then\nscreenput \"else endif\";\nendif\nscreenput \"z\";\n", "z"},
        {"keywords in any case", "IF 0 THEN\nSCREENPUT \"a\";\nELSE\nSCREENPUT \"b\";\nENDIF\n",
         "b"},
        {"endif last in the text", "if 1 then\nscreenput 1;\nendif", "1"},
    });
}

// Both unclosed scripts have a false outer condition, which forces the search for endif. In the
// second, the only endif closes the inner if, so the outer one finds none.
TEST(Conditionals, Faults) {
    expectAll({
        {"condition not a number", "if \"x\" then\nendif\n", "", "Run-Time Error", "Type mismatch"},
        {"unclosed", "if 0 then\nscreenput 1;\n", "", "Syntax Error",
         "Expected 'endif': Not found or preceded by unclosed if statement."},
        {"unclosed inner", "if 0 then\nif 1 then\nendif\n", "", "Syntax Error",
         "Expected 'endif': Not found or preceded by unclosed if statement."},
    });
}

// Case 1 has no break, so its output shows that a case does not run on into the next. In the
// second case the break must skip the "never" line.
std::string labelled(const std::string& value) {
    return "switch " + value +
           ";\ncase 1:\nscreenput \"one\";\ncase 2, 3:\nscreenput \"two-three\";\nbreak;\n"
           "screenput \"never\";\ndefault:\nscreenput \"default\";\nendswitch;\nscreenput \".\";\n";
}

// The inner switch has its own case 2 ahead of the outer one. With VALUE 2 the search must pass
// over the inner label to reach "outer2"; with VALUE 1 the "+" shows that the outer case goes on
// after the inner endswitch.
const std::string kNested =
    "switch VALUE;\ncase 1:\nswitch 2;\ncase 1:\nscreenput \"inner1\";\ncase 2:\n"
    "screenput \"inner2\";\nendswitch;\nscreenput \"+\";\ncase 2:\nscreenput \"outer2\";\n"
    "endswitch;\nscreenput \".\";\n";

std::string nested(const std::string& value) {
    // Works on a copy, so the shared template keeps its placeholder. The 5 is the length of
    // "VALUE"; if the placeholder were gone, find would return npos and replace would throw.
    std::string script = kNested;
    script.replace(script.find("VALUE"), 5, value);
    return script;
}

TEST(Switch, Run) {
    expectAll({
        {"first case, no fall-through", labelled("1"), "one."},
        {"second value of a list, break", labelled("3"), "two-three."},
        {"default", labelled("4"), "default."},
        {"default placed first wins",
         "switch 2;\ndefault:\nscreenput \"d\";\ncase 2:\nscreenput \"two\";\nendswitch;\n", "d"},
        {"no match and no default",
         "switch 9;\ncase 1:\nscreenput 1;\nendswitch;\nscreenput \"after\";\n", "after"},
        {"nested, inner case", nested("1"), "inner2+."},
        {"nested, the inner labels do not count", nested("2"), "outer2."},
        {"case values are expressions",
         "newvar a = 3;\nswitch 4;\ncase a + 1:\nscreenput \"expr\";\nendswitch;\n", "expr"},
        {"text values", "switch \"b\";\ncase \"a\", \"b\":\nscreenput \"ab\";\nendswitch;\n", "ab"},
        {"values compare as texts",
         "switch 1;\ncase \"1.0\":\nscreenput \"quoted\";\ncase 1.0:\nscreenput \"literal\";\n"
         "endswitch;\n",
         "literal"},
        {"upper-case labels are not found",
         "switch 1;\nCASE 1:\nscreenput 1;\nendswitch;\nscreenput 2;\n", "2"},
        {"nothing found ends the body",
         "screenput \"s\";\nswitch 5;\ncase 1:\nscreenput \"one\";\n", "s"},
    });
}

// The case body runs before its endswitch is looked for, so "1" is printed ahead of the error.
TEST(Switch, UnclosedCaseReports) {
    expectAll({
        {"a case that runs needs its endswitch", "switch 1;\ncase 1:\nscreenput 1;\ncase 2:\n", "1",
         "Syntax Error", "Expected 'endswitch;'"},
    });
}

// A function's result is what was last assigned to its own name or given to return. In the last
// case, find returns from inside its loop while main is in a loop of its own, also over i; "33"
// shows that main's loop still makes both passes.
TEST(ReturnAndExits, SetTheReturnSlotAndEndTheBody) {
    expectAll({
        {"return with a value",
         "function twice(n) {\nreturn n * 2;\nscreenput \"never\";\n}\n"
         "function main() {\nscreenput twice(4);\n}\n",
         "8"},
        {"exit_function keeps the value stored",
         "function early() {\nearly = \"set\";\nexit_function;\nearly = \"never\";\n}\n"
         "function main() {\nscreenput early();\n}\n",
         "set"},
        {"return; inside a loop",
         "function find() {\nnewvar i;\nfor i = 1 to 9;\nif i = 3 then\nfind = i;\nreturn;\n"
         "endif\nnext i;\n}\nfunction main() {\nnewvar i;\nfor i = 1 to 2;\n"
         "screenput find();\nnext i;\n}\n",
         "33"},
    });
}

}  // namespace
}  // namespace zoq
