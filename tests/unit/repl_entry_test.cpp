/*
 * Feeds script text to the prompt's helpers and checks three things: how many blocks a text leaves
 * open, how typed lines grow into one runnable entry, and which names completion offers for a
 * word. The free functions are driven from tables of text and result. The EntryReader tests
 * instead add one line at a time and ask complete() after each, then read the gathered text. That
 * text ends its lines in CRLF, while the form kept for the history uses LF.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "repl/Completion.h"
#include "repl/EntryReader.h"

namespace zoq {
namespace {

struct BlockCase {
    const char* text;
    // Openers minus closers, so a lone `endif` gives -1 instead of stopping at 0. `if a then if b
    // then x; endif` has two openers and one closer, which leaves 1.
    int open;
};

TEST(PromptEntry, CountsTheBlocksATextLeavesOpen) {
    // Keywords count in either letter case but only as whole words: `elseif`, `loopcount`, `iffy`
    // and `notif` add nothing. Words inside quotes or behind `'` or `//` add nothing either.
    const BlockCase cases[] = {
        {"x = 1;", 0},
        {"if x = 1 then", 1},
        {"if x = 1 then\r\nscreenput 1;\r\nendif", 0},
        {"IF x = 1 THEN screenput 1; ENDIF", 0},
        {"if a then if b then x; endif", 1},
        {"do while n < 3;", 1},
        {"do until n > 3;\r\nloop", 0},
        {"for i = 1 to 3 step 1;\r\nnext i;", 0},
        {"for i = 1 to 3 step 1;", 1},
        {"switch c;\r\ncase 1:\r\nbreak;", 1},
        {"switch c;\r\ndefault:\r\nendswitch;", 0},
        {"function f(a) {", 1},
        {"function f(a) {\r\nreturn a;\r\n}", 0},
        {"screenout \"if x then do while for \";", 0},
        {"' if x then", 0},
        {"// do while 1;", 0},
        {"elseif = 1;", 0},
        {"loopcount = 1; iffy = 2;", 0},
        {"endif", -1},
        {"notif x", 0},
    };
    for (const BlockCase& c : cases)
        EXPECT_EQ(OpenBlocks(c.text), c.open) << c.text;
}

TEST(PromptEntry, AddsTheMissingFinalSemicolon) {
    // Only the last line can gain a semicolon, so `screenput 1` before an `endif` stays bare.
    // Trailing blanks are dropped first, and a comment stays behind the new semicolon: `x = 2 //
    // why` becomes `x = 2; // why`. Endings such as `endif`, `loop`, `else` and `}` take none,
    // while `next i` and `endswitch` do.
    const std::pair<const char*, const char*> cases[] = {
        {"x = 1", "x = 1;"},
        {"x = 1;", "x = 1;"},
        {"x = 1  \t", "x = 1;"},
        {"len(\"abc\")", "len(\"abc\");"},
        {"if x then\r\nscreenput 1\r\nendif", "if x then\r\nscreenput 1\r\nendif"},
        {"do while 1;\r\nloop", "do while 1;\r\nloop"},
        {"for i = 1 to 2 step 1;\r\nnext i", "for i = 1 to 2 step 1;\r\nnext i;"},
        {"switch x;\r\nendswitch", "switch x;\r\nendswitch;"},
        {"function f() {\r\n}", "function f() {\r\n}"},
        {"' a comment", "' a comment"},
        {"x = 2; // why", "x = 2; // why"},
        {"x = 2 // why", "x = 2; // why"},
        {"screenput \"it's\"", "screenput \"it's\";"},
        {"y = 1\r\n' done", "y = 1\r\n' done"},
        {"if x then else", "if x then else"},
    };
    for (const auto& [entry, expected] : cases)
        EXPECT_EQ(WithFinalSemicolon(entry), expected);
}

TEST(PromptEntry, GathersLinesUntilTheBlockCloses) {
    EntryReader reader;
    // The quoted `endif` on the second line must not close the block.
    const std::vector<std::pair<std::string, bool>> lines = {
        {"if x = 1 then", false}, {"  screenput \"endif\";", false}, {"endif", true}};
    for (const auto& [line, complete] : lines) {
        reader.addLine(line);
        EXPECT_EQ(reader.complete(), complete) << line;
    }
    EXPECT_EQ(reader.entry(), "if x = 1 then\r\n  screenput \"endif\";\r\nendif\r\n");
    // The history keeps the block as typed, one item of LF-separated lines.
    EXPECT_EQ(reader.typed(), "if x = 1 then\n  screenput \"endif\";\nendif");
    reader.clear();
    EXPECT_TRUE(reader.empty());
}

TEST(PromptEntry, ADeclarationWaitsForItsBody) {
    EntryReader reader;
    // The first line has no brace yet, but it must not pass as complete, or the declaration would
    // run without its body.
    const std::vector<std::pair<std::string, bool>> lines = {
        {"function add(a, b)", false}, {"{", false}, {"    add = a + b;", false}, {"}", true}};
    for (const auto& [line, complete] : lines) {
        reader.addLine(line);
        EXPECT_EQ(reader.complete(), complete) << line;
    }
    EXPECT_EQ(reader.entry(), "function add(a, b)\r\n{\r\n    add = a + b;\r\n}\r\n");
}

TEST(PromptEntry, BlankLinesMakeNoEntry) {
    EntryReader reader;
    for (const char* line : {"", "   ", "\t"}) {
        reader.addLine(line);
        EXPECT_TRUE(reader.empty()) << '[' << line << ']';
        EXPECT_FALSE(reader.complete());
    }
    reader.addLine("x");
    EXPECT_TRUE(reader.complete());
    // The three blank lines left no trace in front, and the missing semicolon was added before the
    // line end.
    EXPECT_EQ(reader.entry(), "x;\r\n");
}

// Tab at the prompt offers what the language server offers, narrowed to the word being typed,
// and knows the session's own functions and variables.
TEST(PromptCompletion, OffersTheNamesThatBeginWithTheWord) {
    const std::string session =
        "newvar counter = 1;\r\nfunction countdown(n) {\r\nreturn n;\r\n}\r\n";
    const struct {
        std::string line;
        // Offset of the word in the line. In `screenput zoq.cr` it is 10, the `z`, because the dot
        // belongs to the word.
        size_t wordStart;
        // The order counts too: `countdown` comes before `counter`, although the session declares
        // `counter` first.
        std::vector<std::string> names;
    } cases[] = {
        {"coun", 0, {"countdown", "counter"}},
        {"screenput zoq.cr", 10, {"zoq.crlf"}},
        {"x = len", 4, {"len"}},
        {"screenpu", 0, {"screenput"}},
        {"SCREENPU", 0, {"screenput"}},
        {"x = ", 0, {}},
        {"nosuchname", 0, {}},
    };
    for (const auto& c : cases) {
        const PromptCompletion got = CompleteAtPrompt(session, c.line);
        EXPECT_EQ(got.names, c.names) << c.line;
        // Rows that offer nothing make no claim about wordStart; their 0 is only a filler.
        if (!c.names.empty()) {
            EXPECT_EQ(got.wordStart, c.wordStart) << c.line;
        }
    }
    // Without the session before it, its names are unknown.
    EXPECT_TRUE(CompleteAtPrompt("", "coun").names.empty());
}

}  // namespace
}  // namespace zoq
