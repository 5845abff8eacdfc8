// Random scripts run twice, with the interpreter's caches and without them (ZOQ_NO_CACHE=1):
// the terminal text, the error dialog, the developer log and the way the run ended must be the
// same. The scripts loop, branch, switch, call and fail in their rounds, so that every cache is
// filled in one round and used in the next, also after errors and handler calls.
#include <gtest/gtest.h>

#include <cstdlib>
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

// Everything a run shows.
struct Transcript {
    // One of "ended", "dialog" or "exit" with the status.
    std::string ending;
    std::string text;
    // Stays empty unless the run ended in a dialog; the parts are joined with | so that one
    // comparison covers them all.
    std::string dialog;
    std::string log;
};

// Runs one script on a fixture that lives only for this call, so the caches of its runtime cannot
// be carried from one run into the next.
Transcript run(const std::string& script, bool devMode, bool cachesOff) {
    Transcript t;
    runOnLargeStack([&] {
        // The variable is set only while the fixture is built, so caching is decided before the
        // script starts. Removing it again keeps it from reaching the next run, which may want its
        // caches.
        if (cachesOff) setenv("ZOQ_NO_CACHE", "1", 1);
        CoreFixture f;
        if (cachesOff) unsetenv("ZOQ_NO_CACHE");
        f.rt.Running = false;
        f.rt.FullScript = script;
        StartupOptions options;
        options.forceDevMode = devMode;
        // Stands when RunStartup simply returns; the handlers below replace it when the run ends
        // with an exception.
        t.ending = "ended";
        try {
            RunStartup(f.rt, options);
        } catch (const DialogShown& shown) {
            const ErrorDialogContent& c = shown.content;
            t.ending = "dialog";
            t.dialog =
                c.kind + "|" + c.message + "|" + c.function + "|" + c.character + "|" + c.debugText;
        } catch (const ProgramEnded& ended) {
            t.ending = "exit " + std::to_string(ended.status);
        }
        // Read after the handlers, so that a run that failed halfway still delivers the text and
        // the log it had written by then.
        t.text = f.frontend.text();
        t.log = f.rt.DeveloperLog;
        return 0;
    });
    return t;
}

// Writes random statements from a small grammar; depth bounds the nesting. Every loop ends: a
// do-while counts k up and nothing else changes k, a do-until leaves at its first round's end.
class ScriptWriter {
  public:
    explicit ScriptWriter(uint32_t seed) : random_(seed) {}

    // Builds a whole program: the global g, in about half of the scripts an error handler, then f,
    // h and main. The handler prints the type and the character of an error, so a place that
    // differs between the two runs shows in the terminal text. The loop in main runs its
    // statements up to three times, which lets the later rounds use what the first one cached.
    std::string script() {
        std::string s = "newvar g = 0;\r\n";
        if (chance(2)) {
            s += "function error(type, text, proc, char)\r\n{\r\n"
                 "screenput \"[\" & type & \":\" & char & \"]\";\r\n}\r\n";
        }
        // The functions call nothing, so that no call recurses.
        calls_ = false;
        s += "function f(n)\r\n{\r\n" + statements(2) + "f = n * 2;\r\n}\r\n";
        s += "function h()\r\n{\r\n" + statements(1) + "return g;\r\n}\r\n";
        calls_ = true;
        s +=
            "function main()\r\n{\r\nnewvar a = 1, b[2], i, k, s = \" 7\";\r\nfor i = 1 to 3;\r\n" +
            statements(2) + "next i;\r\nscreenput \"/\" & a & g;\r\n}\r\n";
        return s;
    }

  private:
    bool chance(int in) { return random_() % in == 0; }
    // The list must not be empty, as the remainder by its size is taken. The reference points into
    // the list, so a caller that passes a braced list has to copy the text within the same
    // statement, as returning a std::string does.
    const std::string& pick(const std::vector<std::string>& from) {
        return from[random_() % from.size()];
    }

    std::string operand() {
        static const std::vector<std::string> plain = {
            "i",    "a",   "g",         "b[0]",   "\"x\"",  "2",
            "1.5",  "k",   "-a",        "nosuch", "b[9]",   "n",
            "f",    "0.1", "\"1e999\"", "b",      "len(n)", "mid(\"abc\", n, 1)",
            "n / 3"};
        // Inside f and h the shorter list applies: it has built-in calls but neither f(...) nor
        // h().
        if (!calls_) return pick(plain);
        static const std::vector<std::string> operands = {
            "i", "a", "g", "b[0]", "b[i % 3]", "\"x\"", "2", "1.5", "f(i)", "h()", "k", "-a",
            "(a+1)", "zoq.crlf", "nosuch", "b[9]", "\"\"", "0", "n", "f(a)", "s", "b", "0.1", "-0",
            "b[-1]", "\" 12\"", "\"1e999\"", "!a", "\"abc\"", "3.25",
            // built-ins that borrow their arguments, with numbers, fractions, texts and faults
            "len(s)", "mid(s, i, 1)", "mid(s, a, 2)", "instr(1, s, \"7\")", "asc(s)",
            "left(s, i) & len(b)", "chr(i + 64)", "isnumeric(a)", "val(s) + 1", "len(f(i))",
            "a / 7", "a * 0.25 - 1", "find_element(b, i)", "inarray(b, \"x\")", "ubound(b) - i",
            "ubound(a)", "b[ubound(b)]"};
        return pick(operands);
    }
    // Joins one to three operands without adding parentheses, so the precedence of the operators
    // is exercised too.
    std::string expression() {
        static const std::vector<std::string> ops = {" + ",  " - ",  " * ",  " / ",  " & ",  " < ",
                                                     " == ", " % ",  " >= ", " <> ", " && ", " ^ ",
                                                     " \\ ", " || ", " > ",  " <= ", " != ", " = "};
        std::string e = operand();
        for (int n = static_cast<int>(random_() % 3); n > 0; --n)
            e += pick(ops) + operand();
        return e;
    }
    std::string statements(int depth) {
        std::string s;
        for (int n = 1 + static_cast<int>(random_() % 4); n > 0; --n)
            s += statement(depth);
        return s;
    }
    std::string statement(int depth) {
        // Kinds 0 to 6 are single statements, 7 to 11 hold further statements written with depth -
        // 1. At depth 0 only the first seven can be drawn, which ends the recursion.
        const int kinds = depth > 0 ? 12 : 7;
        switch (random_() % kinds) {
            case 0:
                return "screenput " + expression() + ";\r\n";
            case 1:
                return "a = " + expression() + ";\r\n";
            case 2:
                return "b[" + pick({"0", "1", "i % 2", "5"}) + "] = " + expression() + ";\r\n";
            case 3:
                return "g = g + 1;\r\n";
            case 4:
                // The whole list is built before one entry is picked, so the entries that are
                // dropped draw random numbers too. Adding an entry therefore changes the scripts
                // that follow.
                return pick(
                    {"a++;\r\n", "g--;\r\n", "screen;\r\n", "g = " + operand() + ";\r\n",
                     calls_ ? "s = s & " + expression() + ";\r\n" : "f = f + n;\r\n",
                     "s = s & " + operand() + " & " + operand() + " & " + operand() + ";\r\n",
                     "s = \"<\" & s & " + operand() + ";\r\n",
                     "b[" + pick({"0", "1", "a"}) + "] = b[1] & " + operand() + ";\r\n",
                     "a = a * " + pick({"0.1", "-1", "3", "1e3"}) + ";\r\n"});
            case 5:
                // Mostly faults: an exit that may stand outside a loop, a quote left open, two
                // numbers without an operator, and a newvar that can meet its own name again in a
                // later round.
                return pick({"exit_do;\r\n", "break;\r\n", "screenput \"q;\r\n", "a = 1 2;\r\n",
                             "newvar t" + std::to_string(random_() % 3) + ";\r\n"});
            case 6:
                return calls_ ? "call f(" + operand() + ");\r\n" : "g = g & \"-\";\r\n";
            case 7:
                return "if " + expression() + " then\r\n" + statements(depth - 1) +
                       (chance(2) ? "else\r\n" + statements(depth - 1) : std::string()) +
                       "endif\r\n";
            case 8:
                return "if " + expression() + " then\r\n" + statements(depth - 1) + "elseif " +
                       expression() + " then\r\n" + statements(depth - 1) + "endif\r\n";
            case 9:
                return "switch " + expression() + ";\r\ncase 1:\r\n" + statements(depth - 1) +
                       "case 2, \"x\":\r\n" + statements(depth - 1) + "default:\r\n" +
                       statements(depth - 1) + "endswitch;\r\n";
            case 10:
                return "k = 0;\r\ndo while k < 2;\r\nk = k + 1;\r\n" + statements(depth - 1) +
                       "loop\r\n";
            default:
                return "do until " + expression() + ";\r\n" + statements(depth - 1) +
                       "exit_do;\r\nloop\r\n";
        }
    }

    std::mt19937 random_;
    // Tells operand and statement whether they may write calls of f and h; script() switches it
    // off for the bodies of those two.
    bool calls_ = true;
};

TEST(CacheDifferential, RandomScriptsShowTheSameWithAndWithoutCaches) {
    // One writer serves the whole test, and its generator runs on from script to script, so the
    // fixed seed repeats a series of different scripts.
    ScriptWriter writer(20261222);
    int ranToTheEnd = 0;
    for (int i = 0; i < 400; ++i) {
        const std::string script = writer.script();
        // Every fourth script runs in developer mode, 100 of the 400; both runs of a pair must use
        // the same mode to be comparable.
        const bool devMode = i % 4 == 0;
        const Transcript with = run(script, devMode, false);
        const Transcript without = run(script, devMode, true);
        // Counts only runs that returned normally, not those that ended in a dialog or an exit.
        if (with.ending == "ended") ++ranToTheEnd;
        EXPECT_EQ(with.ending, without.ending) << script;
        EXPECT_EQ(with.text, without.text) << script;
        EXPECT_EQ(with.dialog, without.dialog) << script;
        EXPECT_EQ(with.log, without.log) << script;
    }
    // The scripts must mostly run their rounds, or the caches would never be used again.
    EXPECT_GT(ranToTheEnd, 100);
}

}  // namespace
}  // namespace zoq
