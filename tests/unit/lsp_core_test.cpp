/*
 * Calls the core of the language server directly on texts written or generated here. TextDocument
 * turns byte offsets into lines and UTF-16 columns and back, also after edits. Reference reads
 * Markdown into entries that are found by their own name or by a mention in their code.
 * BuildOutline reads a script into functions, variables and calls, whose byte offsets point back
 * into the text and whose function indices tie variables to functions. The random scripts come
 * from a fixed seed, so that a failing one can be met again.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "builtins/Builtins.h"
#include "lsp/Reference.h"
#include "lsp/ScriptOutline.h"
#include "lsp/TextDocument.h"
#include "variables/Text.h"

namespace zoq::lsp {
namespace {

// A byte offset and the position that belongs to it. The pair is checked in both directions, so
// the offsets must lie where a character begins or a line or the text ends.
struct PositionCase {
    const char* name;
    size_t offset;
    Position position;
};

// "a" "é" (2 bytes) "€" (3 bytes) "😀" (4 bytes, two UTF-16 units), then a CR LF line.
const std::string kWide = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z\r\nsecond\nthird";

TEST(LspTextDocument, ConvertsOffsetsAndUtf16Positions) {
    const TextDocument document(kWide);
    // Bytes and UTF-16 units drift apart along the first line: `a` ends at byte 1, unit 1; the
    // next character at byte 3, unit 2; then byte 6, unit 3; and the four-byte one at byte 10,
    // unit 5, as it takes two units. The `z` ends at 11, and the CR LF puts the second line at 13.
    const PositionCase cases[] = {
        {"start", 0, {0, 0}},
        {"after a two-byte character", 3, {0, 2}},
        {"after a three-byte character", 6, {0, 3}},
        {"after a surrogate pair", 10, {0, 5}},
        {"end of the first line", 11, {0, 6}},
        {"second line", 13, {1, 0}},
        {"third line", 20, {2, 0}},
        {"end of text", kWide.size(), {2, 5}},
    };
    for (const PositionCase& c : cases) {
        const Position at = document.positionAt(c.offset);
        EXPECT_EQ(at.line, c.position.line) << c.name;
        EXPECT_EQ(at.character, c.position.character) << c.name;
        EXPECT_EQ(document.offsetAt(c.position), c.offset) << c.name;
    }
}

TEST(LspTextDocument, ClampsPositionsOutsideTheText) {
    const TextDocument document(kWide);
    // A column past the end of its line stops at the line's last character, a line past the last
    // one gives the end of the text, and a negative line gives offset 0 whatever its column.
    EXPECT_EQ(document.offsetAt({0, 99}), 11u);  // before the CR LF
    EXPECT_EQ(document.offsetAt({9, 0}), kWide.size());
    EXPECT_EQ(document.offsetAt({-1, 5}), 0u);
    EXPECT_EQ(document.lineEnd(0), 11u);
    EXPECT_EQ(document.lineCount(), 3);
}

TEST(LspTextDocument, AppliesIncrementalEdits) {
    TextDocument document("one\ntwo\nthree");
    // The edits build on one another: each range is meant for the text the edit before it left. In
    // the fourth, column 2 lies behind one character of two UTF-16 units, four bytes in. The last
    // range has its ends swapped and still removes what lies between them.
    const struct {
        Range range;
        const char* with;
        const char* expected;
    } edits[] = {
        {{{1, 0}, {1, 3}}, "2", "one\n2\nthree"},
        {{{0, 3}, {1, 0}}, "", "one2\nthree"},
        {{{1, 5}, {1, 5}}, "\n\xF0\x9F\x98\x80", "one2\nthree\n\xF0\x9F\x98\x80"},
        {{{2, 2}, {2, 2}}, "!", "one2\nthree\n\xF0\x9F\x98\x80!"},
        {{{2, 0}, {0, 0}}, "", "\xF0\x9F\x98\x80!"},
    };
    for (const auto& edit : edits) {
        document.replace(edit.range, edit.with);
        EXPECT_EQ(document.text(), edit.expected);
    }
}

// Positions on lines far longer than the document's checkpoints are apart, counted as from the
// line's start: "a", "é", "€", "😀" and a stray byte, mixed.
TEST(LspTextDocument, CountsLongLinesFromTheirStart) {
    const std::string pieces[] = {"a", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\x80"};
    std::string line;
    for (size_t k = 0; line.size() < 30000; ++k)
        line += pieces[k * k % 5];
    // The short line keeps the long ones from starting at offset 0. The long line comes twice,
    // ended once by a CR LF and once by the end of the text.
    const std::string text = "short\n" + line + "\r\n" + line;
    const TextDocument document(text);
    Position expected;
    size_t lineStart = 0;
    // A step of 13 bytes can also land inside a character. The count below then includes that
    // character whole, since its first byte lies before the offset, and positionAt must agree.
    for (size_t offset = 0; offset <= text.size(); offset += 13) {
        // The search for line ends resumes at the current line's start, so a line feed passed in
        // an earlier step is not counted twice.
        for (size_t i = lineStart; i < offset; ++i) {
            if (text[i] != '\n') continue;
            ++expected.line;
            lineStart = i + 1;
        }
        // The column is counted anew from the line's start at every offset, as a plain check on
        // the document's shorter way from its checkpoints.
        expected.character = 0;
        for (size_t i = lineStart; i < offset;) {
            const auto lead = static_cast<unsigned char>(text[i]);
            // The lead byte gives the character's length. A stray continuation byte is below 0xC0
            // and so counts as one byte and one unit; a four-byte character counts as two units.
            const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            expected.character += length == 4 ? 2 : 1;
            i += length;
        }
        const Position at = document.positionAt(offset);
        ASSERT_EQ(at.line, expected.line) << offset;
        ASSERT_EQ(at.character, expected.character) << offset;
    }
}

TEST(LspReference, ReadsHeadingsTableRowsAndSystemVariables) {
    Reference reference;
    // The sample holds the kinds of place an entry can come from: a heading with a parameter list,
    // a heading that names several statements, the first cell of a table row, and the list of
    // system variables, which runs on to a second line.
    reference.addDocument(
        "## Text\n\n### left(text, count)\nThe first count characters.\n\n"
        "### mid(text, start)\nFrom start.\n### mid(text, start[, length])\nA piece.\n"
        "### do until, do while, loop\nLoops.\n\n### open_cd; and close_cd;\nThe tray.\n"
        "## Functions\n\n    function f()\n\n| `pause SECONDS;` | waits | \n"
        "| `hide;` / `show;` | hides or shows |\n"
        "- System variables: `zoq.crlf` (CR LF), `True`,\n  `zoq.tick` (milliseconds).\n");
    const ReferenceEntry* left = reference.find("left");
    ASSERT_NE(left, nullptr);
    EXPECT_TRUE(left->callable);
    ASSERT_EQ(left->forms.size(), 1u);
    EXPECT_EQ(left->forms[0], (std::vector<std::string>{"text", "count"}));
    const ReferenceEntry* mid = reference.find("mid");
    ASSERT_NE(mid, nullptr);
    // Two headings for the same name make one entry with two forms. The brackets around an
    // optional parameter are dropped, so `start[, length]` gives two names.
    ASSERT_EQ(mid->forms.size(), 2u);
    EXPECT_EQ(mid->forms[1], (std::vector<std::string>{"text", "start", "length"}));
    EXPECT_NE(mid->markdown.find("A piece."), std::string::npos);
    // From a heading that lists statements the first word of each is taken: `do until, do while,
    // loop` gives `do` and `loop`, but no entry for `until`.
    for (const char* word : {"do", "loop"}) {
        ASSERT_NE(reference.find(word), nullptr) << word;
        EXPECT_NE(reference.find(word)->markdown.find("Loops."), std::string::npos);
    }
    for (const char* word : {"open_cd", "close_cd"}) {
        ASSERT_NE(reference.find(word), nullptr) << word;
        EXPECT_NE(reference.find(word)->markdown.find("The tray."), std::string::npos);
    }
    ASSERT_NE(reference.findMention("function"), nullptr);
    EXPECT_EQ(reference.findMention("function")->title, "Functions");
    for (const char* statement : {"pause", "hide", "show"}) {
        ASSERT_NE(reference.find(statement), nullptr) << statement;
        // Statements from table rows have entries but are not callable, unlike the functions from
        // headings.
        EXPECT_FALSE(reference.find(statement)->callable);
    }
    for (const char* variable : {"zoq.crlf", "true", "zoq.tick"}) {
        ASSERT_NE(reference.find(variable), nullptr) << variable;
        // The word stands just beside `zoq.tick`, on the item's second line. Finding it under the
        // other two names shows that each variable gets the whole list item. The lookup of "true"
        // also finds the entry written `True`.
        EXPECT_NE(reference.find(variable)->markdown.find("milliseconds"), std::string::npos);
    }
    EXPECT_EQ(reference.find("until"), nullptr);
    ASSERT_NE(reference.findMention("pause"), nullptr);
    EXPECT_EQ(reference.findMention("pause")->title, "Functions");
    EXPECT_EQ(reference.findMention("zoq.tick")->title, "Functions");
    // A heading's own words are no code of its section.
    EXPECT_EQ(reference.findMention("left"), nullptr);
    EXPECT_EQ(reference.findMention("nothing"), nullptr);
    // A parameter's name in a heading makes no entry.
    EXPECT_EQ(reference.find("text"), nullptr);
}

// A keyword without an entry of its own gets the section that introduces it, not a built-in's
// entry that shows it in an example or a message, nor a section that names it in passing.
TEST(LspReference, FindsTheSectionThatIntroducesAKeyword) {
    Reference reference;
    reference.addDocument(
        "### rpn(text)\n- Example: after `newvar t = 1;`, `rpn(t)` gives `1`.\n"
        "### asc(text)\nReports \"Invalid procedure `call` or argument\".\n"
        "## Scripts\n- It runs `main`; only its `newvar` statements count; `call f(1);` calls.\n"
        "## Variables\n```zoq\nnewvar a = 1;\n```\n- `newvar` declares variables.\n"
        "- `resize list, 20;` empties the array.\n");
    // `newvar` is used in an example of rpn and named in passing under Scripts, but a list item
    // under Variables opens with it. `call` is part of a message in asc, while under Scripts it
    // begins a code example.
    const std::pair<const char*, const char*> cases[] = {
        {"newvar", "Variables"}, {"call", "Scripts"}, {"resize", "Variables"}};
    for (const auto& [word, title] : cases) {
        ASSERT_NE(reference.findMention(word), nullptr) << word;
        EXPECT_EQ(reference.findMention(word)->title, title) << word;
    }
    // Shown only in a built-in's entry, the keyword still gets that entry.
    ASSERT_NE(reference.findMention("t"), nullptr);
    EXPECT_EQ(reference.findMention("t")->title, "rpn(text)");
}

// The reference built into the tool describes every built-in of the dispatcher's tables, the
// library's too.
TEST(LspReference, DescribesEveryBuiltin) {
    std::vector<BuiltinFunction> all(AllBuiltins().begin(), AllBuiltins().end());
    all.insert(all.end(), LibraryFunctions().begin(), LibraryFunctions().end());
    for (const BuiltinFunction& builtin : all) {
        const ReferenceEntry* entry = BuiltInReference().find(std::string(builtin.name));
        ASSERT_NE(entry, nullptr) << builtin.name;
        EXPECT_TRUE(entry->callable) << builtin.name;
        // One form with a fitting number of arguments is enough, since a built-in with optional
        // arguments may be described by several.
        bool fits = false;
        for (const auto& form : entry->forms) {
            fits = fits || AcceptsArgumentCount(builtin, form.size());
        }
        EXPECT_TRUE(fits) << builtin.name << ": no form has an argument count the table accepts";
    }
}

TEST(LspOutline, FindsDeclarationsVariablesAndCalls) {
    // The `f(` in the string and the `g(1)` in the comment look like calls and must not be listed;
    // nor are the declarations themselves. The comma after the string must still lead to the
    // variable `y`.
    const std::string text =
        "newvar g = 1, list[3];\r\n"
        "function f(a, b)\r\n{\r\n  newvar x = \"f(\", y;\r\n  ' g(1)\r\n  x = h(a);\r\n}\r\n"
        "function arr[]()\r\n{\r\n  arr = f(1, 2);\r\n}\r\n";
    const Outline outline = BuildOutline(text);
    ASSERT_EQ(outline.functions.size(), 2u);
    EXPECT_EQ(outline.functions[0].name.name, "f");
    EXPECT_EQ(outline.functions[0].params, "a, b");
    ASSERT_EQ(outline.functions[0].paramNames.size(), 2u);
    // Offsets of parameter names count from the start of the whole text, not from the parameter
    // list.
    EXPECT_EQ(text.substr(outline.functions[0].paramNames[1].offset, 1), "b");
    EXPECT_EQ(outline.functions[1].name.name, "arr");
    EXPECT_TRUE(outline.functions[1].returnsArray);
    // `end` lies one past the closing brace.
    EXPECT_EQ(text[outline.functions[0].end - 1], '}');
    std::vector<std::pair<std::string, int32_t>> variables;
    for (const VariableInfo& v : outline.variables)
        variables.emplace_back(v.name.name, v.function);
    // The number is the index of the function that holds the variable, or -1 outside of functions.
    EXPECT_EQ(variables, (std::vector<std::pair<std::string, int32_t>>{
                             {"g", -1}, {"list", -1}, {"x", 0}, {"y", 0}}));
    std::vector<std::string> calls;
    for (const NamePlace& call : outline.calls)
        calls.push_back(call.name);
    EXPECT_EQ(calls, (std::vector<std::string>{"h", "f"}));
    EXPECT_EQ(outline.findFunction("F"), 0);
    EXPECT_EQ(outline.functionAt(text.find("h(a)")), 0);
    EXPECT_EQ(outline.functionAt(0), -1);
}

// Each newvar belongs to the function whose declaration holds its keyword, as functionAt says,
// also where declarations nest, end inside a string or have no body.
TEST(LspOutline, GivesEachVariableTheFunctionThatHoldsItsNewvar) {
    // Each newvar statement stands whole in one piece, so that the last "newvar" before a
    // variable's name is its statement's keyword.
    static const std::vector<std::string> pieces = {
        "function f",         "(a)", "{", "}",    "newvar v;", "newvar a = \"}\", b;",
        "NewVar c, d[2];",    "\"",  " ", "\r\n", "x = g(1);", "' c\r\n",
        "function h(b) {\r\n"};
    std::mt19937 random(2203);
    std::uniform_int_distribution<size_t> pick(0, pieces.size() - 1);
    // Counts the variables found inside functions. Without the check on it at the end, the test
    // would also pass if the outline put everything outside.
    size_t attributed = 0;
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        for (int n = 0; n < 30; ++n)
            text += pieces[pick(random)];
        const Outline outline = BuildOutline(text);
        const std::string lowered = lowerText(text);
        for (const VariableInfo& variable : outline.variables) {
            SCOPED_TRACE(text + " variable at " + std::to_string(variable.name.offset));
            // Finds the keyword of the variable's own statement; the text is lowered because one
            // piece writes `NewVar`. The variable's own offset would not do: in `newvar a = "}",
            // b;` the quoted brace can end the function before `b`, which still belongs where its
            // keyword stands.
            const size_t keyword = lowered.rfind("newvar", variable.name.offset);
            ASSERT_NE(keyword, std::string::npos);
            ASSERT_EQ(variable.function, outline.functionAt(keyword));
            if (variable.function >= 0) ++attributed;
        }
    }
    EXPECT_GT(attributed, 1000u);
}

// Two hundred thousand functions: a search of the functions found so far for every word took
// longer than the test may run.
TEST(LspOutline, OutlinesTwoHundredThousandFunctionsInLinearTime) {
    std::string text;
    for (int i = 0; i < 200000; ++i) {
        const std::string n = std::to_string(i);
        // Each function adds one variable and one call, `g(v)`; the assignment to its own name is
        // no call. So the three lists have the same length, and the last variable belongs to
        // function 199999.
        text += "function f" + n + "(a)\n{\n    newvar v = a * 2;\n    f" + n + " = g(v);\n}\n";
    }
    const Outline outline = BuildOutline(text);
    ASSERT_EQ(outline.functions.size(), 200000u);
    ASSERT_EQ(outline.variables.size(), 200000u);
    EXPECT_EQ(outline.variables.back().function, 199999);
    EXPECT_EQ(outline.calls.size(), 200000u);
}

}  // namespace
}  // namespace zoq::lsp
