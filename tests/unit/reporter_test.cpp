/*
 * Tests what ReportError shows for an error: its label, character position, place in the script
 * file and, in developer mode, a dump of the runtime's state. Each case fills the runtime of a
 * fresh CoreFixture by hand, then raises the error inside dialogOf, which hands back the dialog's
 * content for comparison. Because the runtime is read when the error is raised, the tables and the
 * current function must be set before that call.
 */
#include "diagnostics/Reporter.h"

#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "functions/Linker.h"

namespace zoq {
namespace {

using test::CoreFixture;

TEST(Reporter, PositionsAndLabels) {
    // Inside a function the shown character is the function's Offset plus the position, so 100 + 5
    // gives 105, unless the position is already absolute. F finds the entry named f, as names
    // ignore case. With no function the label depends on whether the script is running, and
    // position -1 shows as Unknown.
    const struct {
        const char* function;
        bool running;
        int16_t pid;
        int32_t position;
        bool absolute;
        const char* label;
        const char* character;
    } cases[] = {
        {"", true, 1, 7, false, "(Main) (PID: 1)", "7"},
        {"", false, 0, -1, false, "(Preprocesser) (PID: 0)", "Unknown"},
        {"f", true, 4, 5, false, "f (PID: 4)", "105"},
        {"f", true, 4, 5, true, "f (PID: 4)", "5"},
        {"F", true, 4, 1, false, "F (PID: 4)", "101"},
    };
    for (const auto& c : cases) {
        CoreFixture f;
        // Functions are numbered from 1 and entry 0 is left unused, so one function needs a table
        // of size 2.
        f.rt.FunctionTable.resize(2);
        f.rt.FunctionTable[1].Name = "f";
        f.rt.FunctionTable[1].Offset = 100;
        f.rt.FunctionCount = 1;
        f.rt.CurrentFunction = c.function;
        f.rt.Running = c.running;
        f.rt.CurrentPid = c.pid;
        auto shown = f.dialogOf(
            [&] { ReportError(f.rt, "Run-Time Error", "boom", c.position, false, c.absolute); });
        EXPECT_EQ(shown.function, c.label);
        EXPECT_EQ(shown.character, c.character);
        EXPECT_EQ(shown.kind, "Run-Time Error");
        EXPECT_FALSE(shown.devMode);
    }
}

TEST(Reporter, DeveloperModeAddsTheDumpBeforeTheLog) {
    CoreFixture f;
    f.rt.DevMode = true;
    CreateVariable(f.rt, "count", "3", "zoq.global", -1, false);
    CreateVariable(f.rt, "list[9]", "", "main", 1, false);
    CreateVariable(f.rt, "gone", "", "f", 2, false);
    // Deleting the variables of pid 2 empties the entry of "gone" but keeps its place, which the
    // dump shows as the line "-> = ``".
    DeleteVariables(f.rt, 2);
    // Call records also start at 1. A record's Slot is printed beside the caller's name, not its
    // own: 40 from outer's record follows main, 90 from inner's follows outer, and inner, the
    // last, has none.
    f.rt.CallStack.resize(3);
    f.rt.CallDepth = 2;
    f.rt.CallStack[1].Name = "outer";
    f.rt.CallStack[1].Slot = 40;
    f.rt.CallStack[2].Name = "inner";
    f.rt.CallStack[2].Slot = 90;
    auto shown = f.dialogOf([&] { ReportError(f.rt, "Syntax Error", "x", 1); });
    EXPECT_TRUE(shown.devMode);
    const std::string rule(36, '-');
    const std::string expected =
        "Function call trace: \r\n\r\nmain (40)\r\nouter (90)\r\ninner\r\n\r\n" + rule +
        "\r\n\r\nVariable Stack: \r\n\r\nzoq.global->count = `3`\r\nmain->list = [array: 9]\r\n"
        "-> = ``\r\n\r\n" +
        rule + "\r\n\r\nRuntime Debug Data: \r\n\r\n";
    // The text is compared up to the start of the runtime data; what follows is searched for
    // single variables, so other details there may change.
    EXPECT_EQ(shown.debugText.substr(0, expected.size()), expected);
    EXPECT_NE(shown.debugText.find("Var +> count -> zoq.global (pid: -1)\r\n    +> 3\r\n"),
              std::string::npos);
    EXPECT_NE(shown.debugText.find("Var +> list[9] -> main (pid: 1)\r\n    +> (array, 9)\r\n"),
              std::string::npos);
}

TEST(Reporter, WithoutCallsTheTraceIsMainAlone) {
    CoreFixture f;
    f.rt.DevMode = true;
    auto shown = f.dialogOf([&] { ReportError(f.rt, "Syntax Error", "x", 1); });
    // With a call depth of 0 there is no Slot to print, so main stands without a number and the
    // dividing rule follows at once.
    const std::string trace = "Function call trace: \r\n\r\nmain\r\n\r\n---";
    EXPECT_EQ(shown.debugText.substr(0, trace.size()), trace);
}

TEST(Reporter, AHandlerWithTheWrongDeclarationEndsInTheDialog) {
    // The first handler fails on its number of parameters. The second has four, and is refused
    // because the declaration does not match. In both cases the dialog shows the fault in the
    // handler in place of the original error.
    const struct {
        const char* script;
        const char* message;
    } cases[] = {
        {"function error(type, text){}", "Wrong number of arguments for error()."},
        {"function Error(kind, text, proc, char){}",
         "Function declaration for 'error' does not match description of function having same "
         "name."},
    };
    for (const auto& c : cases) {
        CoreFixture f;
        // Linking puts the handler into the function table, where ReportError has to find it.
        LinkFunctions(f.rt, c.script);
        auto shown = f.dialogOf([&] { ReportError(f.rt, "Run-Time Error", "original", 3); });
        EXPECT_EQ(shown.kind, "Syntax Error");
        EXPECT_EQ(shown.message, c.message);
    }
}

}  // namespace
}  // namespace zoq

namespace zoq {
namespace {

// `zoq run` names the error's place in the file: a body position counts from the body's first
// character (its Offset), a call position already holds the caller's Offset.
TEST(Reporter, NamesThePlaceInTheScriptFile) {
    // The body begins after "{" at script position 4, the "x" of line 2; body position 3 is the
    // first character of line 3, which a call there records as 3 + 4 = 7.
    const std::string script = "f\n{x\nx y\n";
    const struct {
        const char* function;
        bool hasFunctions;
        int32_t position;
        bool absolute;
        const char* file;
        const char* location;
    } cases[] = {
        {"", false, 6, false, "s.zoq", "at s.zoq:3:1"},
        {"", false, 8, false, "s.zoq", "at s.zoq:3:3"},
        {"f", true, 1, false, "s.zoq", "at s.zoq:2:2"},
        {"f", true, 3, false, "dir/s.zoq", "at dir/s.zoq:3:1"},
        {"f", true, 7, true, "s.zoq", "at s.zoq:3:1"},
        {"f", true, -1, false, "s.zoq", ""},
        {"f", true, 0, false, "s.zoq", ""},
        {"f", true, 3, false, "", ""},
    };
    for (const auto& c : cases) {
        CoreFixture f;
        f.rt.FullScript = script;
        f.rt.scriptFile = c.file;
        f.rt.FunctionTable.resize(2);
        f.rt.FunctionTable[1].Name = "f";
        f.rt.FunctionTable[1].Offset = 4;
        f.rt.FunctionCount = 1;
        f.rt.HasFunctions = c.hasFunctions;
        f.rt.CurrentFunction = c.function;
        auto shown = f.dialogOf(
            [&] { ReportError(f.rt, "Syntax Error", "x", c.position, false, c.absolute); });
        EXPECT_EQ(shown.location, c.location) << c.position;
    }
}

}  // namespace
}  // namespace zoq
