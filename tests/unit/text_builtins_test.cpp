// The text built-ins: letter case, trimming, replacing, codes, lengths, slices and searches, with
// their faults and their argument counts.
#include <gtest/gtest.h>

#include <string>

#include "BuiltinCases.h"

namespace zoq {
namespace {

using namespace unittest;

// Each test runs on its own fixture object and so on its own runtime: the texts set here are there
// at the start of every test, and a variable added inside one test is never seen by another.
class TextBuiltins : public ::testing::Test {
  protected:
    // The variables carry raw bytes straight into the runtime, so an expression can use a byte
    // above 127 or a tab by name. The runtime member is declared below but is already built when
    // this body runs.
    TextBuiltins() {
        t.let("s", "banana");
        t.let("na", "na");
        t.let("hello", "hello");
        t.let("xy", "xy");
        t.let("truth", "True");
        t.let("lower", "true");
        t.let("latin", "\xC9t\xE9");    // Windows-1252 letters: bytes above 127
        t.let("utf8", "h\xC3\xA9llo");  // five characters, six bytes
        t.let("blanks", " \tin\t ");    // tabs inside the spaces
        t.let("high", "\xE9");
        t.let("empty", "");
    }
    TestRuntime t;
};

TEST_F(TextBuiltins, ChangeTheCaseOfAsciiLettersOnly) {
    // Bytes above 127 pass through as they are. In latin only the middle t changes, and in utf8
    // the pair C3 A9 stays whole, so the character it encodes survives. The helper upperText is
    // wider: it does turn E9 into C9.
    expectValues(t, {
                        {"lcase(\"AbC xYz 09\")", "abc xyz 09"},
                        {"ucase(\"AbC xYz 09\")", "ABC XYZ 09"},
                        {"lcase(latin)", "\xC9t\xE9"},
                        {"ucase(latin)", "\xC9T\xE9"},
                        {"ucase(utf8)", "H\xC3\xA9LLO"},
                        {"lcase(empty)", ""},
                    });
}

// Only the exact texts "True" and "False" become digits.
TEST_F(TextBuiltins, ResultsThatReadTrueBecomeOne) {
    // The change is made to the result, not to the argument: left cuts "Falsehood" to "False", and
    // that becomes 0. TRUE and true differ from the exact text in letter case, so they stay as
    // they are.
    expectValues(t, {
                        {"trim(\" True \")", "1"},
                        {"trim(truth)", "1"},
                        {"trim(\"False\")", "0"},
                        {"ucase(lower)", "TRUE"},
                        {"lcase(\"TRUE\")", "true"},
                        {"left(\"Falsehood\", 5)", "0"},
                    });
}

TEST_F(TextBuiltins, TrimSpacesOnly) {
    // In blanks one space goes from each end and the tabs then stop the trimming. A text of spaces
    // alone ends up empty. The last case measures the length, which would be 2 if the leading
    // space were still there.
    expectValues(t, {
                        {"trim(\"  a b  \")", "a b"},
                        {"trim(blanks)", "\tin\t"},
                        {"trim(\"   \")", ""},
                        {"len(trim(\" x\"))", "1"},
                    });
}

TEST_F(TextBuiltins, TellTheElevenOperatorCharacters) {
    // Each character is put between script quotes, giving for instance isop("+"). The C++ literal
    // "\\" is a single backslash, so the script text it makes is one character long too. The
    // expression is printed on failure, because the loop would otherwise hide which operator was
    // refused.
    for (const char* op : {"+", "-", "*", "/", "\\", "&", ">", "<", "=", "^", "%"}) {
        const std::string expression = std::string("isop(\"") + op + "\")";
        EXPECT_EQ(t.eval(expression), "1") << expression;
    }
    // The whole argument must be one operator character: a doubled sign, a sign after a space and
    // an empty text all give 0.
    expectValues(t, {
                        {"isop(\"++\")", "0"},
                        {"isop(\"!\")", "0"},
                        {"isop(\"|\")", "0"},
                        {"isop(\"a\")", "0"},
                        {"isop(\" +\")", "0"},
                        {"isop(empty)", "0"},
                    });
}

TEST_F(TextBuiltins, ReplaceFromLeftToRightWithoutOverlaps) {
    // The search goes on behind each match. In "aaa" the first two letters become b and the single
    // a left over no longer matches, giving "ba". Inserted text is not searched again, so "aa"
    // with a replaced by "aa" stops at four letters instead of growing without end. An empty
    // search text changes nothing, and letter case counts.
    expectValues(t, {
                        {"replace(s, \"an\", \"AN\")", "bANANa"},
                        {"replace(\"aaa\", \"aa\", \"b\")", "ba"},
                        {"replace(\"abc\", \"\", \"x\")", "abc"},
                        {"replace(\"Abca\", \"a\", \"x\")", "Abcx"},
                        {"replace(\"abc\", \"b\", \"\")", "ac"},
                        {"replace(\"abc\", \"abcd\", \"x\")", "abc"},
                        {"replace(\"aa\", \"a\", \"aa\")", "aaaa"},
                    });
}

TEST_F(TextBuiltins, ReadAndMakeByteCodes) {
    // asc reads the first byte as a number from 0 to 255, so E9 is 233 and not a negative value.
    // chr rounds a half to the even neighbour: 65.5 and 66.5 both become 66, which is B. A zero
    // byte is an ordinary character here, so chr(0) has length 1 and does not end the text.
    expectValues(t, {
                        {"asc(\"A\")", "65"},
                        {"asc(\"ab\")", "97"},
                        {"asc(high)", "233"},
                        {"asc(utf8)", "104"},
                        {"chr(65)", "A"},
                        {"chr(65.5)", "B"},
                        {"chr(66.5)", "B"},
                        {"chr(255)", "\xFF"},
                        {"len(chr(0))", "1"},
                        {"asc(chr(0))", "0"},
                        {"asc(chr(200))", "200"},
                    });
}

TEST_F(TextBuiltins, CountBytes) {
    // The two bytes of the accented letter count separately, so five characters give 6. A number
    // is measured by its text form: 12.50 becomes "12.5", which has four bytes.
    expectValues(t, {
                        {"len(\"\")", "0"},
                        {"len(s)", "6"},
                        {"len(utf8)", "6"},
                        {"len(12.50)", "4"},
                    });
}

TEST_F(TextBuiltins, RepeatAndSlice) {
    // string repeats only the first byte of its text, and its count rounds half to even, so 2.5
    // gives two. Positions in mid start at 1. Lengths that reach past the end are cut to what is
    // there, as in mid(hello, 5, 9), and a start beyond the last byte gives an empty text instead
    // of a fault.
    expectValues(t, {
                        {"string(3, xy)", "xxx"},
                        {"string(0, \"x\")", ""},
                        {"string(2.5, \"ab\")", "aa"},
                        {"right(hello, 3)", "llo"},
                        {"right(\"hi\", 5)", "hi"},
                        {"right(hello, 0)", ""},
                        {"left(hello, 2)", "he"},
                        {"left(\"hi\", 9)", "hi"},
                        {"left(hello, 0)", ""},
                        {"mid(hello, 2)", "ello"},
                        {"mid(hello, 2, 2)", "el"},
                        {"mid(hello, 9)", ""},
                        {"mid(hello, 5, 9)", "o"},
                        {"mid(hello, 6)", ""},
                        {"mid(hello, 1, 0)", ""},
                        {"mid(hello, 9, 2)", ""},
                    });
}

// instr(start, text, searched).
TEST_F(TextBuiltins, SearchFromAStartPosition) {
    // The answer counts from the beginning of the text, not from the start position: banana holds
    // "na" at 3 and 5, so a search from 4 answers 5. From 6 only one letter is left, hence 0. An
    // empty searched text is found at the start position itself as long as that lies inside the
    // text, so 3 in "abc" answers 3 but 4 answers 0.
    expectValues(t, {
                        {"instr(1, s, na)", "3"},
                        {"instr(4, s, na)", "5"},
                        {"instr(9, s, na)", "0"},
                        {"instr(6, s, na)", "0"},
                        {"instr(1, s, \"NA\")", "0"},
                        {"instr(1, empty, \"a\")", "0"},
                        {"instr(1, empty, empty)", "0"},
                        {"instr(2, \"abc\", empty)", "2"},
                        {"instr(3, \"abc\", empty)", "3"},
                        {"instr(4, \"abc\", empty)", "0"},
                        {"instr(3, \"abc\", \"c\")", "3"},
                    });
}

TEST_F(TextBuiltins, FaultOnBadArguments) {
    // The kind of fault depends on how far an argument gets. A text that is no number is a
    // mismatch. A number too large for 32 bits, such as 3000000000, is an overflow. One that
    // converts but lies outside the allowed range is invalid, such as 256 for chr, a negative
    // length, or a start position of 0.
    expectReports(t, {
                         rpnFault("asc(empty)", kInvalid),
                         rpnFault("chr(256)", kInvalid),
                         rpnFault("chr(-1)", kInvalid),
                         rpnFault("chr(\"x\")", kMismatch),
                         rpnFault("chr(3000000000)", kOverflow),
                         rpnFault("string(-1, \"x\")", kInvalid),
                         rpnFault("string(2, empty)", kInvalid),
                         rpnFault("string(10000000000, \"x\")", kOverflow),
                         rpnFault("string(\"two\", \"x\")", kMismatch),
                         rpnFault("right(hello, -1)", kInvalid),
                         rpnFault("left(hello, -1)", kInvalid),
                         rpnFault("left(hello, \"x\")", kMismatch),
                         rpnFault("instr(0, s, na)", kInvalid),
                         rpnFault("instr(\"one\", s, na)", kMismatch),
                         rpnFault("mid(hello, 0)", kInvalid),
                         rpnFault("mid(hello, 0, 2)", kInvalid),
                         rpnFault("mid(hello, 1, -1)", kInvalid),
                     });
}

// A text too long to make is a fault, found before any memory is taken.
TEST_F(TextBuiltins, RefuseTextsBeyondTheLimit) {
    t.let("big", std::string(100000, 'a'));
    t.let("wide", std::string(10000, 'b'));
    // The replacement would turn 100000 letters into 10000 bytes each, a result of 1000000000
    // bytes, although both inputs are small.
    expectReports(t, {
                         rpnFault("string(300000000, \"x\")", kStringSpace),
                         rpnFault("replace(big, \"a\", wide)", kStringSpace),
                     });
    // The same 100000 matches are accepted when each grows to two bytes: the size of the result
    // decides, not the number of replacements. It also shows that the runtime still answers after
    // the two faults.
    EXPECT_EQ(t.eval("len(replace(big, \"a\", \"bb\"))"), "200000");
}

TEST_F(TextBuiltins, CheckTheArgumentCount) {
    // mid takes two or three arguments, so it is tried with one below and one above. len is
    // likewise tried on both sides of its single argument.
    expectReports(t, {
                         wrongCount("len()", "len"),
                         wrongCount("len(s, s)", "len"),
                         wrongCount("mid(s)", "mid"),
                         wrongCount("mid(s, 1, 2, 3)", "mid"),
                         wrongCount("replace(s, na)", "replace"),
                         wrongCount("instr(1, s)", "instr"),
                         wrongCount("string(3)", "string"),
                         wrongCount("lcase()", "lcase"),
                     });
}

// Built-in names are matched exactly: another letter case is a script function's name.
TEST_F(TextBuiltins, AreNamedInLowerCaseOnly) {
    // The message repeats the name as the script wrote it. Variable names behave differently: they
    // are found in any letter case.
    expectReports(t, {
                         {"Len(s)", "Syntax Error", "Function undefined: Len"},
                         {"LCASE(s)", "Syntax Error", "Function undefined: LCASE"},
                     });
}

}  // namespace
}  // namespace zoq
