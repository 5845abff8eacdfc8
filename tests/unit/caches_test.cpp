// The interpreter's caches: they hold only for the text a body runs, an error keeps nothing, and
// ZOQ_NO_CACHE=1 turns them off.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <random>
#include <string>

#include "CoreFixture.h"
#include "expression/Compiled.h"
#include "expression/Evaluator.h"
#include "flow_harness.h"
#include "interpreter/BlockFinders.h"

namespace zoq {
namespace {

using testing::ScriptRun;

// 1-based position just after the first occurrence of what.
int32_t after(const std::string& text, const std::string& what) {
    return static_cast<int32_t>(text.find(what) + what.size() + 1);
}

// A plain-code script runs a finder from a position; afterwards the running text is replaced by
// another one of the same length (the string keeps its storage), and the same finder from the
// same position must read the new text, as it does on a runtime that never ran anything.
TEST(Caches, HoldOnlyWhileTheirBodyRuns) {
    const struct {
        const char* name;
        std::string script;
        std::string replacement;
        std::string mark;
        std::function<int32_t(Runtime&, int32_t)> finder;
    } cases[] = {
        {"loop end", "newvar n = 0;\ndo while n < 2;\nn = n + 1;\nloop\nscreenput n;\n",
         "newvar n = 0;\ndo while n < 2;\nloop\nn = n + 1;\nscreenput n;\n", "n < 2;",
         [](Runtime& rt, int32_t pos) { return FindLoopEnd(rt, pos); }},
        {"if end", "if 0 then\nscreenput 1;\nelse\nscreenput 2;\nendif\nscreenput 3;\n",
         "if 0 then\nscreenput 1;\nscreenput 2;\nendif\nelse\nscreenput 3;\n", "0 then",
         [](Runtime& rt, int32_t pos) { return FindIfEnd(rt, pos, true); }},
        {"switch end", "switch 1;\ncase 1:\nscreenput 1;\ncase 2:\nendswitch;\nscreenput 2;\n",
         "switch 1;\ncase 1:\nscreenput 1;\nendswitch;\ncase 2:\nscreenput 2;\n",
         "1:", [](Runtime& rt, int32_t pos) { return findSwitchEnd(rt, pos); }},
    };
    for (const auto& c : cases) {
        ScriptRun run;
        run.run(c.script);
        ASSERT_FALSE(run.error) << c.name << ": " << run.errorMessage();
        const std::string replacement = testing::crlf(c.replacement);
        ASSERT_EQ(run.rt.CurrentText.size(), replacement.size()) << c.name;
        const int32_t pos = after(run.rt.CurrentText, c.mark);
        const int32_t inOld = c.finder(run.rt, pos);

        run.rt.CurrentText = replacement;
        Runtime fresh;
        fresh.CurrentText = replacement;
        const int32_t inNew = c.finder(fresh, pos);
        ASSERT_NE(inOld, inNew) << c.name << ": the texts must differ at the block end";
        EXPECT_EQ(c.finder(run.rt, pos), inNew) << c.name;
    }
}

// A conversion that fails is reported each time and never kept; one that succeeds is kept
// (also when its evaluation fails, which is reported each time), unless the caches are off.
TEST(Caches, KeepOnlyConversionsThatSucceededAndNoneWhenOff) {
    const struct {
        const char* text;
        bool converts;
        bool fails;
    } cases[] = {{"1 + 2", true, false},
                 {"1 2", false, true},
                 {"(3 * 4", true, false},
                 {"\"a\"(1)", false, true},
                 {"x[", true, true}};
    for (bool off : {false, true}) {
        if (off) setenv("ZOQ_NO_CACHE", "1", 1);
        test::CoreFixture f;
        if (off) unsetenv("ZOQ_NO_CACHE");
        EXPECT_EQ(f.rt.caches.enabled, !off);
        for (const auto& c : cases) {
            for (int round = 0; round < 2; ++round) {
                if (!c.fails) {
                    EvaluateText(f.rt, c.text);
                } else {
                    const auto shown = f.dialogOf([&] { EvaluateText(f.rt, c.text); });
                    EXPECT_EQ(shown.kind, "RPN Error") << c.text << " round " << round;
                }
            }
            const bool kept = KeptExpression(f.rt, c.text, false) != nullptr;
            EXPECT_EQ(kept, c.converts && !off) << c.text << (off ? " (caches off)" : "");
        }
    }
}

// After a few calls, a function whose body is one number expression of its parameters (or of a
// global) assigned to its own name, or returned, is known as a leaf, which a quick run computes
// from the arguments; any other body is not, and every call gives what reading the text gives.
TEST(Caches, OneExpressionBodiesAreLeaves) {
    const struct {
        const char* function;
        bool leaf;
    } cases[] = {
        {"function f(a, b)\n{\n    f = a * b + 1;\n}\n", true},
        {"function f(a, b)\n{\n    return a - b;\n}\n", true},
        {"function f(a, b)\n{\n    f = a + b * g;\n}\n", true},
        {"function f(a, b)\n{\n    f = -a < b;\n}\n", true},
        {"function f(a, b)\n{\n    f = a & b;\n}\n", false},
        {"function f(a, b)\n{\n    f = a + b;\n    ' and a comment\n}\n", false},
        {"function f(a, b)\n{\n    f = f + a + b;\n}\n", false},
        {"function f(a, b)\n{\n    f = a;\n}\n", false},
        {"function f(a, f)\n{\n    f = a + f;\n}\n", false},
        {"function f(a, a)\n{\n    f = a + 1;\n}\n", false},
        {"function f(a, b)\n{\n    if a then\n        f = b + 1;\n    endif\n}\n", false},
    };
    for (const auto& c : cases) {
        const std::string script = std::string("newvar g = 5;\n") + c.function +
                                   "function main()\n{\n    newvar i, s = 0;\n"
                                   "    for i = 1 to 6;\n        s = s + f(i, 2);\n"
                                   "    next i;\n    screenput s;\n}\n";
        ScriptRun run;
        const std::string out = run.run(script);
        setenv("ZOQ_NO_CACHE", "1", 1);
        ScriptRun reading;
        unsetenv("ZOQ_NO_CACHE");
        ASSERT_FALSE(reading.rt.caches.enabled);
        const std::string expected = reading.run(script);
        EXPECT_EQ(out, expected) << c.function;
        EXPECT_EQ(run.error.has_value(), reading.error.has_value()) << c.function;
        const FunctionRecord* f = nullptr;
        for (const FunctionRecord& record : run.rt.FunctionTable) {
            if (record.Name == "f") f = &record;
        }
        ASSERT_NE(f, nullptr) << c.function;
        EXPECT_EQ(f->leaf != nullptr, c.leaf) << c.function;
    }
}

// Calls of random one-expression functions, with arguments of every kind (numbers, texts that read
// as numbers and texts that do not, fractions, large numbers, numbers computed in the caller),
// give call after call what the same script gives with every cache off, whether a call is
// computed from its values or made.
TEST(Caches, OneExpressionCallsGiveWhatReadingTheTextGives) {
    std::mt19937 random(20261223);
    const auto pick = [&random](const auto& list) {
        return list[std::uniform_int_distribution<size_t>(0, std::size(list) - 1)(random)];
    };
    const char* const operators[] = {"+", "-", "*",  "+",  "-",  "*",  "/",  "\\",
                                     "%", "<", ">=", "==", "<>", "&&", "||", "^"};
    const char* const operands[] = {"a", "b", "a", "b", "g", "1", "7", "2.5", "99999999999"};
    const char* const literals[] = {
        "0",     "1",    "-3",       "12", "\"007\"", "\" 5\"",         "2.5",
        "\"x\"", "\"\"", "99999999", "-0", "\"1e3\"", "123456789012345"};
    // An argument may also be a number computed in the caller, which has no text yet.
    const char* const values[] = {"0",
                                  "-3",
                                  "\"007\"",
                                  "\" 5\"",
                                  "2.5",
                                  "\"x\"",
                                  "\"\"",
                                  "-0",
                                  "i * 3",
                                  "i - 7",
                                  "i * 3",
                                  "i - 7",
                                  "300000000000000 * i",
                                  "123456789012345"};
    std::function<std::string(int)> expression = [&](int depth) -> std::string {
        const int shape = std::uniform_int_distribution<int>(0, depth > 0 ? 4 : 0)(random);
        if (shape == 0) return pick(operands);
        if (shape == 1) {
            return std::string(random() % 2 ? "-" : "!") + "(" + expression(depth - 1) + ")";
        }
        return "(" + expression(depth - 1) + " " + pick(operators) + " " + expression(depth - 1) +
               ")";
    };
    int leaves = 0;
    for (int round = 0; round < 60; ++round) {
        const std::string body = expression(2);
        std::string script = std::string("newvar g = ") + pick(literals) +
                             ";\nfunction f(a, b)\n{\n" + (round % 2 ? "    return " : "    f = ") +
                             body +
                             ";\n}\nfunction main()\n{\n    newvar i, out = \"\";\n"
                             "    for i = 1 to 5;\n";
        for (int call = 0; call < 6; ++call) {
            script += std::string("        out = out & f(") + pick(values) + ", " +
                      (call % 2 ? "i" : pick(values)) + ") & \",\";\n";
        }
        script += "    next i;\n    screenput out;\n}\n";
        ScriptRun run;
        const std::string out = run.run(script);
        setenv("ZOQ_NO_CACHE", "1", 1);
        ScriptRun reading;
        unsetenv("ZOQ_NO_CACHE");
        const std::string expected = reading.run(script);
        EXPECT_EQ(out, expected) << script;
        EXPECT_EQ(run.errorMessage(), reading.errorMessage()) << script;
        for (const FunctionRecord& record : run.rt.FunctionTable) {
            if (record.Name == "f" && record.leaf) ++leaves;
        }
    }
    // Many bodies are leaves: the comparison is of calls computed from their values.
    EXPECT_GT(leaves, 15);
}

}  // namespace
}  // namespace zoq
