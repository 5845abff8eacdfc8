// Scripts of arbitrary bytes end in a reported error or a normal end: never a crash, a hang of
// the interpreter's own making, or an exception other than the test seams' own.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "CoreFixture.h"
#include "startup/LargeStack.h"
#include "startup/Startup.h"

namespace zoq {
namespace {

using test::CoreFixture;
using test::DialogShown;
using test::ProgramEnded;

// Ended means RunStartup returned, Reported that an error dialog was due, and Exited that the
// script ended the program. run() catches no other exception.
enum Outcome { Ended, Reported, Exited };

// Runs the script as start-up would, on a stack as large as the real run's.
Outcome run(const std::string& script) {
    // The outcome crosses runOnLargeStack as an int and becomes an Outcome again here, so the
    // lambda casts each of its results.
    return static_cast<Outcome>(runOnLargeStack([&] {
        // A new fixture for each script keeps variables and functions of one script out of the
        // next.
        CoreFixture f;
        f.rt.Running = false;
        f.rt.FullScript = script;
        try {
            RunStartup(f.rt, StartupOptions());
        } catch (const DialogShown&) {
            return static_cast<int>(Reported);
        } catch (const ProgramEnded&) {
            return static_cast<int>(Exited);
        }
        return static_cast<int>(Ended);
    }));
}

TEST(Robustness, HostileScriptsAreReported) {
    // The length is given because a plain C string would end at the zero byte: five characters of
    // `x = 1`, the zero byte and the semicolon make 7.
    const std::string nul("x = 1\0;", 7);
    // The rows of 40000 characters stretch one number, one operator chain, one string and one run
    // of blanks. The function that calls itself without end must finish as a report and not by
    // using up the stack.
    const struct {
        std::string script;
        Outcome outcome;
    } cases[] = {
        {nul, Reported},
        {"\xff\xfe\xff;", Ended},
        {"screenput \"unclosed;", Reported},
        {"newvar a = ((((1;", Reported},
        {"newvar a = 1))));", Reported},
        {"newvar a[[[;", Reported},
        {"newvar x = " + std::string(40000, '9') + ";", Reported},
        {"newvar x = 1" + std::string(40000, '+') + "1;", Reported},
        {"newvar s = \"" + std::string(40000, 'a') + "\";\r\nscreenput len(s);", Ended},
        {"function f(){f();}\r\nfunction main(){f();}", Reported},
        {"function main(){" + std::string(40000, ' ') + "}", Ended},
        {"if 1 then if 1 then", Ended},
        {"if x then", Reported},
        {"}{)(][", Reported},
        {"", Ended},
    };
    // The failure text is cut to 60 characters, since some scripts are tens of thousands long.
    for (const auto& c : cases)
        EXPECT_EQ(run(c.script), c.outcome) << c.script.substr(0, 60);
}

TEST(Robustness, RandomScriptsEndInAReportOrANormalEnd) {
    // Pieces of statements, expressions and declarations; nothing that waits for the user.
    const std::vector<std::string> pieces = {
        "newvar ",
        "a",
        "b[",
        "]",
        "2",
        "-",
        "+",
        "*",
        "/",
        "\\",
        "%",
        "^",
        "&",
        "(",
        ")",
        "\"",
        ",",
        ";",
        " ",
        "\r\n",
        "=",
        "==",
        "<>",
        "!",
        "&&",
        "||",
        "++",
        "--",
        "if ",
        "then",
        "else",
        "endif",
        "switch ",
        "case ",
        "default:",
        "endswitch;",
        "break;",
        "function ",
        "f",
        "{",
        "}",
        "return ",
        "return;",
        "screenput ",
        "screen;",
        "clear;",
        "'",
        "//",
        "resize ",
        "preserve ",
        "set ",
        "call ",
        "a[0]",
        "f()",
        "zoq.",
        "True",
        "error(",
        "type, text, proc, char",
        "~main",
        "main",
        std::string(1, '\0'),
        "\xff",
        "exit_function;",
        "finish;",
        "end;",
        "1e309",
        "&H",
        "32768",
    };
    // The fixed seed makes the engine produce the same numbers on each run, so a failing script
    // comes up again. The distributions may differ between standard libraries, and then so do the
    // scripts.
    std::mt19937 random(20261222);
    // Both bounds are inclusive, hence the size less one.
    std::uniform_int_distribution<size_t> pick(0, pieces.size() - 1);
    std::uniform_int_distribution<int> length(1, 40);
    for (int i = 0; i < 3000; ++i) {
        std::string script;
        for (int n = length(random); n > 0; --n)
            script += pieces[pick(random)];
        const Outcome outcome = run(script);
        // Reaching this line is the main point: a crash, an endless loop or a foreign exception
        // inside run() would not get here.
        EXPECT_TRUE(outcome == Ended || outcome == Reported || outcome == Exited) << script;
    }
}

// The hook a harness bounds a run with: called once before each statement, and a throw from it
// ends even an endless loop.
TEST(Robustness, TheStatementHookSeesEveryStatementAndCanEndTheRun) {
    // A type of its own, so that the hook's throw cannot be mistaken for a dialog or for the end
    // of the program.
    struct Spent {};
    const struct {
        std::string script;
        // For the recursive script this must be low enough to be spent before the interpreter
        // reports the recursion by itself, which would show a dialog and fail the test.
        int budget;
        int statements;  // the hook's calls
        bool spent;
    } cases[] = {
        {"screenput 1;\r\nscreenput 2;\r\nscreenput 3;", 100, 3, false},
        {"do while 1;\r\nscreenput 1;\r\nloop\r\n", 50, 51, true},
        {"function f(){f();}\r\nfunction main(){f();}", 200, 201, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        // Both results live outside the lambda, because the fixture is gone by the time they are
        // checked.
        int calls = 0;
        bool spent = false;
        runOnLargeStack([&] {
            CoreFixture f;
            f.rt.Running = false;
            f.rt.FullScript = c.script;
            f.rt.beforeStatement = [&] {
                // The throw comes on the call after the budget, so a spent run counts one more
                // than its budget: 50 gives 51 and 200 gives 201. That last statement is counted
                // but does not run.
                if (++calls > c.budget) throw Spent{};
            };
            try {
                RunStartup(f.rt, StartupOptions());
            } catch (const Spent&) {
                spent = true;
            } catch (const DialogShown& shown) {
                ADD_FAILURE() << shown.content.kind << ": " << shown.content.message;
            }
            return 0;
        });
        EXPECT_EQ(calls, c.statements);
        EXPECT_EQ(spent, c.spent);
    }
}

}  // namespace
}  // namespace zoq
