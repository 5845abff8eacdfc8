/*
 * Runs LinkFunctions over small scripts and checks the function table it leaves in the runtime,
 * the text it passes over and the errors it reports. The count and the table belong to the
 * runtime, so each script gets a fresh CoreFixture. Accepted scripts are checked through the table
 * and the lookups by name; refused ones through the report that dialogOf hands back.
 */
#include "functions/Linker.h"

#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "functions/Calls.h"

namespace zoq {
namespace {

using test::CoreFixture;

TEST(Linker, RecordsDeclarations) {
    CoreFixture f;
    const std::string script =
        "' a comment\r\nfunction f(a, b)\r\n{ x }\r\nFUNCTION Second()\r\n{}\r\n"
        "function list[](n){}";
    LinkFunctions(f.rt, script);
    ASSERT_EQ(f.rt.FunctionCount, 3);
    const FunctionRecord& first = f.rt.FunctionTable[1];
    EXPECT_EQ(first.Name, "f");
    EXPECT_EQ(first.Params, "a, b");
    EXPECT_EQ(first.Body, " x ");
    // Offset is the position of the body's first character, counted from 1: one step leads past
    // the brace and one turns the index from 0 into a position from 1. Here the brace has index
    // 31, so Offset is 33.
    EXPECT_EQ(first.Offset, static_cast<int32_t>(script.find('{') + 2));
    EXPECT_EQ(f.rt.FunctionTable[2].Name, "Second");
    EXPECT_TRUE(f.rt.FunctionTable[3].ReturnsArray);
    EXPECT_EQ(f.rt.FunctionTable[3].Name, "list");
    // Records start at index 1; entry 0 holds no function, so the three functions take 1 to 3.
    EXPECT_TRUE(f.rt.FunctionTable[0].Name.empty());
    // The lookup ignores case: "F" finds the function declared as `f`. An unknown name gives -1.
    EXPECT_EQ(GetFunctionBody(f.rt, "F"), " x ");
    EXPECT_EQ(FindFunction(f.rt, "nothing", false), -1);
}

TEST(Linker, PassesOverWhatIsNotADeclaration) {
    // The word `function` needs a blank after it, not a tab, and a name before the parenthesis. A
    // comment runs to a CR LF: with a bare LF it swallows the declaration on the next line. A
    // statement before the first function passes without a report.
    const struct {
        const char* script;
        int count;
    } cases[] = {
        {"function\tf(){}", 0},
        {"x = 1;\r\nfunction f(){}", 1},
        {"' comment\nfunction f(){}", 0},
        {"// comment\r\nfunction f(){}", 1},
        {"function (){}\r\nfunction g(){}", 1},
        {"", 0},
    };
    for (const auto& c : cases) {
        CoreFixture f;
        LinkFunctions(f.rt, c.script);
        EXPECT_EQ(f.rt.FunctionCount, c.count) << c.script;
    }
}

TEST(Linker, ReportsBadDeclarations) {
    // Positions count from 1: the first declaration and its CR LF take 16 characters, so the
    // second stands at 17. Names that differ just in case clash. A closing brace ends the body
    // even inside quotes, which leaves the rest of that script as stray text between functions.
    const struct {
        std::string script;
        const char* kind;
        std::string message;
        const char* position;
    } cases[] = {
        {"function f(){}\r\nfunction F(){}", "Link Error",
         "Function declaration error!  Ambiguous name detected.\r\n\r\nFunction: F", "17"},
        {"function main(x){}", "Syntax Error",
         "Function declaration error!  'Main' cannot hold parameters!\r\n\r\n"
         "Function Definition: main",
         "1"},
        {"function zoq.x(){}", "Syntax Error",
         "Cannot declare function 'zoq.x': \r\nThe name contains reserved keywords.", "1"},
        {"function f(){ \"}\" }", "Syntax Error",
         "Invalid statement.  Only comments may appear between functions.", "19"},
        {"function f(){}\r\nx", "Syntax Error",
         "Invalid statement.  Only comments may appear between functions.", "17"},
        {"function list[3](n){}", "Syntax Error",
         "Function 'list' cannot return a fixed-size array.", "1"},
        {"function g(", "Runtime Error",
         "General error during function intialization: Invalid procedure call or "
         "argument\r\n\r\nFunction Definition: g",
         "1"},
    };
    for (const auto& c : cases) {
        CoreFixture f;
        f.rt.Running = false;
        auto shown = f.dialogOf([&] { LinkFunctions(f.rt, c.script); });
        EXPECT_EQ(shown.kind, c.kind) << c.script.substr(0, 40);
        EXPECT_EQ(shown.message, c.message) << c.script.substr(0, 40);
        EXPECT_EQ(shown.character, c.position) << c.script.substr(0, 40);
        EXPECT_EQ(shown.function, "(Preprocesser) (PID: 1)");
    }
}

// The ban on parameters goes by the exact spelling `main`, unlike the check for clashing names,
// which ignores case.
TEST(Linker, MainMayHoldParametersOnlyInAnotherCase) {
    CoreFixture f;
    LinkFunctions(f.rt, "function Main(x){}");
    EXPECT_EQ(f.rt.FunctionCount, 1);
}

}  // namespace
}  // namespace zoq
