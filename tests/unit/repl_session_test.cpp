/*
 * Tests whole prompt sessions: typed lines go through an EntryReader, and each finished entry is
 * run by one ReplSession on one runtime. Results and errors are written to two temporary files
 * that the tests read back. The cases check what survives from entry to entry, namely variables,
 * functions and a usable top level after an error.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "TestRuntime.h"
#include "repl/EntryReader.h"
#include "repl/ReplSession.h"

namespace zoq::unittest {
namespace {

// What a FILE received, read back from the start.
std::string contents(FILE* file) {
    // The stream was last written to, so it must be flushed and repositioned before it may be
    // read.
    std::fflush(file);
    std::rewind(file);
    std::string text;
    // The int keeps EOF apart from a byte of value 0xFF, which a char could confuse with it.
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file))
        text += static_cast<char>(c);
    return text;
}

TEST(PromptBareExpression, TellsExpressionsFromStatements) {
    TestRuntime t;
    // An expression comes back without its outer blanks and final semicolon; a statement gives an
    // empty text. The semicolon in "a;b" is inside quotes and so does not split the entry in two.
    const std::pair<const char*, const char*> cases[] = {
        {"x;\r\n", "x"},
        {"  len(\"abc\");\r\n", "len(\"abc\")"},
        {"\"a\" & \"b\";\r\n", "\"a\" & \"b\""},
        {"1 == 2;\r\n", "1 == 2"},
        {"x = 1;\r\n", ""},
        {"x++;\r\n", ""},
        {"screenout 1;\r\n", ""},
        {"newvar y;\r\n", ""},
        {"if 1 then\r\nendif\r\n", ""},
        {"x; y;\r\n", ""},
        {"\"a;b\";\r\n", "\"a;b\""},
    };
    for (const auto& [entry, expression] : cases)
        EXPECT_EQ(BareExpression(t.rt, entry), expression) << entry;
}

// Entries run one after the other in one runtime, as the prompt runs them.
struct Session {
    // Members are built in the order they are declared, so t, out and err must stay above session,
    // which is constructed from them.
    Session() : out(std::tmpfile()), err(std::tmpfile()), session(t.rt, out, err) {}
    ~Session() {
        std::fclose(out);
        std::fclose(err);
    }
    void enter(const std::vector<std::string>& lines) {
        // The reader lives for one call, so lines that never complete an entry are dropped without
        // being run.
        EntryReader reader;
        for (const std::string& line : lines) {
            reader.addLine(line);
            if (!reader.complete()) continue;
            session.run(reader.entry());
            reader.clear();
        }
    }
    TestRuntime t;
    FILE* out;
    FILE* err;
    ReplSession session;
};

TEST(PromptSession, KeepsVariablesAndFunctionsAcrossEntries) {
    Session s;
    // x starts at 4, so twice(x) prints 8. The assignment prints nothing but makes x 8, and x + 1
    // then prints 9.
    s.enter({"newvar x = 4", "function twice(n) {", "return n * 2;", "}", "twice(x)",
             "x = twice(x)", "x + 1"});
    EXPECT_EQ(contents(s.out), "8\n9\n");
    EXPECT_EQ(contents(s.err), "");
    EXPECT_EQ(s.t.value("x"), "8");
}

TEST(PromptSession, AnErrorEndsOnlyItsEntry) {
    Session s;
    // The failed assignment must leave k at 1, so the later entries print 1 and 3. The two uses of
    // nothere give the two error blocks counted below.
    s.enter({"newvar k = 1", "k = k + nothere", "k", "nothere", "k * 3"});
    EXPECT_EQ(contents(s.out), "1\n3\n");
    const std::string errors = contents(s.err);
    // rfind with start 0 can match at the beginning alone, which makes this a test of the prefix.
    EXPECT_EQ(errors.rfind("Zoq Error\nSyntax Error\nUndefined variable 'nothere'", 0), 0u)
        << errors;
    size_t blocks = 0;
    for (size_t at = errors.find("Zoq Error"); at != std::string::npos;
         at = errors.find("Zoq Error", at + 1))
        ++blocks;
    EXPECT_EQ(blocks, 2u);
    EXPECT_FALSE(s.t.rt.FinishRequested);
    EXPECT_EQ(s.t.rt.CurrentPid, 1);
}

TEST(PromptSession, AnErrorInsideAFunctionLeavesTheTopLevel) {
    Session s;
    s.enter(
        {"function bad(a) {", "return a + missing;", "}", "bad(1)", "newvar after = 5", "after"});
    EXPECT_EQ(contents(s.out), "5\n");
    EXPECT_NE(contents(s.err).find("Function: bad (PID: 2)"), std::string::npos);
    // The error left bad without a return, so the session itself has to unwind the call depth and
    // the current function.
    EXPECT_EQ(s.t.rt.CallDepth, 0);
    EXPECT_EQ(s.t.rt.CurrentFunction, "");
}

TEST(PromptSession, AFunctionEnteredAgainReplacesTheFirst) {
    Session s;
    // Function names ignore case: F replaces f, and the table still holds one function.
    s.enter({"function f() {", "return 1;", "}", "function F() {", "return 2;", "}", "f()"});
    EXPECT_EQ(contents(s.out), "2\n");
    EXPECT_EQ(s.t.rt.FunctionCount, 1);
    EXPECT_EQ(contents(s.err), "");
}

TEST(PromptSession, ACallEnteredAgainFindsItsFunctionAfterTheTableChanged) {
    Session s;
    // g's new definition moves f to g's old place in the table.
    s.enter({"function g() {", "return \"old g\";", "}", "function f() {", "return \"f\";", "}",
             "f()", "function g() {", "return \"new g\";", "}", "f()", "g()"});
    // The second f() repeats a text that already ran. A table position remembered from the first
    // run would no longer lead to f.
    EXPECT_EQ(contents(s.out), "f\nf\nnew g\n");
    EXPECT_EQ(contents(s.err), "");
}

}  // namespace
}  // namespace zoq::unittest
