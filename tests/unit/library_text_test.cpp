// The text functions of the library: equality byte for byte, C's formatting, padding and the
// tests of a start and an end, with their faults and their edge cases.
#include <gtest/gtest.h>

#include <string>

#include "BuiltinCases.h"

namespace zoq {
namespace {

using namespace unittest;

// The constructor sets the texts that are awkward to write inside a script's quotes; the
// expressions below reach them by their variable names.
class TextLibrary : public ::testing::Test {
  protected:
    TextLibrary() {
        t.let("empty", "");
        // The explicit length keeps the zero byte and the `b`; from the bare literal the string
        // would end after the `a`.
        t.let("zero", std::string("a\0b", 3));
        // The single byte 233, which is no valid UTF-8 by itself. The functions must treat it as
        // one character.
        t.let("high", "\xE9");
    }
    TestRuntime t;
};

// `==` compares numbers when both sides read as numbers; same never does.
TEST_F(TextLibrary, SameComparesBytes) {
    // The length counts too: `zero` begins with `a` but has two more bytes, so it differs from
    // "a". A leading blank also makes two texts differ, though both may read as the number 1.
    expectValues(t, {
                        {"same(\"1\", \"1.0\")", "0"},
                        {"\"1\" == \"1.0\"", "1"},
                        {"same(\"abc\", \"abc\")", "1"},
                        {"same(\"abc\", \"ABC\")", "0"},
                        {"same(empty, \"\")", "1"},
                        {"same(\" 1\", \"1\")", "0"},
                        {"same(zero, \"a\")", "0"},
                        {"same(zero, zero)", "1"},
                        {"same(high, chr(233))", "1"},
                    });
}

TEST_F(TextLibrary, FormatWritesAsPrintfDoes) {
    // A `*` takes its number from the arguments before the value itself, and a negative width
    // aligns to the left: -3 with "x" gives "x" and two blanks. 2.675 gives 2.67 because the
    // nearest double lies just below it, and 2.25 is an exact tie that goes to the even 2.2.
    // Arguments left over are ignored, and a zero byte in a `%s` text does not cut it: 3 + 1 + 3
    // bytes make 7.
    expectValues(
        t,
        {
            {"format(\"plain\")", "plain"},
            {"format(empty)", ""},
            {"format(\"%d|%i|%5d|%-5d|%05d\", 42, -7, 42, 42, -42)", "42|-7|   42|42   |-0042"},
            {"format(\"%+d % d %+d\", 3, 3, -3)", "+3  3 -3"},
            {"format(\"%.3d|%8.3d\", 5, -5)", "005|    -005"},
            {"format(\"%d %d %d %d\", 2.5, 3.5, -2.5, 2^40)", "2 4 -2 1099511627776"},
            {"format(\"%x %X %#x %o %#o %u\", 255, 255, 255, 8, 8, 7)", "ff FF 0xff 10 010 7"},
            {"format(\"%x %u\", -1, -2)", "ffffffff 4294967294"},
            {"format(\"%x\", -4294967296)", "ffffffff00000000"},
            {"format(\"%f|%.2f|%8.3f|%-8.1f|%08.2f\", 1.5, 2.675, 3.14159, 2, -1.5)",
             "1.500000|2.67|   3.142|2.0     |-0001.50"},
            {"format(\"%e|%.2e\", 12345, 0.000123)", "1.234500e+04|1.23e-04"},
            {"format(\"%g|%g|%g|%#g\", 0.0001, 10^20, 100000, 1)", "0.0001|1e+20|100000|1.00000"},
            {"format(\"[%s|%5s|%-5s|%.2s|%-4.1s]\", \"abc\", \"abc\", \"abc\", \"abc\", "
             "\"abc\")",
             "[abc|  abc|abc  |ab|a   ]"},
            {"format(\"%c%c%3c\", 72, 105, 33)", "Hi  !"},
            {"len(format(\"%c\", 0))", "1"},
            {"format(\"100%%\")", "100%"},
            {"format(\"%*d|%-*d|%.*f|%*s\", 4, 7, 3, 7, 1, 2.25, -3, \"x\")", "   7|7  |2.2|x  "},
            {"format(\"%s\", \"True\")", "1"},
            {"format(\"%d\", 1, 2, 3)", "1"},
            {"format(\"%s-%s\", zero, zero)", std::string("a\0b-a\0b", 7)},
        });
}

TEST_F(TextLibrary, FormatFaults) {
    // The kind of fault tells the stages apart. A bad or unfinished conversion, a missing argument
    // and a `%c` code past 255 are invalid; a text where a number is needed is a mismatch. 2^63 is
    // one more than a signed 64-bit number holds, and a width of 2^31 one more than a signed
    // 32-bit number holds, so both overflow. A width of 2^29 can be read, but the text would be
    // too long.
    expectReports(t, {
                         rpnFault("format(\"%d\")", kInvalid),
                         rpnFault("format(\"%d %d\", 1)", kInvalid),
                         rpnFault("format(\"%q\", 1)", kInvalid),
                         rpnFault("format(\"%ld\", 1)", kInvalid),
                         rpnFault("format(\"%E\", 1)", kInvalid),
                         rpnFault("format(\"50%\")", kInvalid),
                         rpnFault("format(\"%5\", 1)", kInvalid),
                         rpnFault("format(\"%d\", \"x\")", kMismatch),
                         rpnFault("format(\"%f\", empty)", kMismatch),
                         rpnFault("format(\"%c\", 256)", kInvalid),
                         rpnFault("format(\"%c\", \"A\")", kMismatch),
                         rpnFault("format(\"%d\", 2^63)", kOverflow),
                         rpnFault("format(\"%999999999d\", 1)", kStringSpace),
                         rpnFault("format(\"%.999999999f\", 1)", kStringSpace),
                         rpnFault("format(\"%*d\", 2^29, 1)", kStringSpace),
                         rpnFault("format(\"%*d\", 2^31, 1)", kOverflow),
                         wrongCount("format()", "format"),
                     });
}

// A width of many megabytes is still a text; the limit of a text is where it stops.
TEST_F(TextLibrary, FormatTakesLargeWidths) {
    EXPECT_EQ(t.eval("len(format(\"%10000000d\", 1))"), "10000000");
    // The letter and 9999999 blanks fill the width, and the `|` after them makes 10000001.
    EXPECT_EQ(t.eval("len(format(\"%-10000000s|\", \"a\"))"), "10000001");
}

TEST_F(TextLibrary, PadToAWidth) {
    // The width is rounded like other whole numbers, 2.5 to 2 and 3.5 to 4, and a text already
    // that wide comes back uncut. Of the fill just the first byte is used: "0x" pads with `0`, and
    // `zero` pads with `a`. The expected "\xE9" and "aa" are separate literals because a hex
    // escape would otherwise take the letters `a` as further digits.
    expectValues(t, {
                        {"lpad(\"7\", 3, \"0\")", "007"},
                        {"lpad(\"7\", 3, \"0x\")", "007"},
                        {"lpad(\"abc\", 5)", "  abc"},
                        {"lpad(\"abcdef\", 3)", "abcdef"},
                        {"lpad(\"abc\", 3, \"-\")", "abc"},
                        {"lpad(empty, 2, \"*\")", "**"},
                        {"lpad(empty, 0)", ""},
                        {"lpad(\"a\", 2.5)", " a"},
                        {"lpad(\"a\", 3.5)", "   a"},
                        {"rpad(\"ab\", 5, \".\")", "ab..."},
                        {"rpad(\"ab\", 0)", "ab"},
                        {"rpad(high, 3, zero)",
                         "\xE9"
                         "aa"},
                        {"len(lpad(\"x\", 1000000))", "1000000"},
                    });
    // An empty fill is refused where padding is needed, as there is nothing to repeat. 2^29 is a
    // readable width that makes too long a text, while 2^31 already fails as a number.
    expectReports(t, {
                         rpnFault("lpad(\"a\", -1)", kInvalid),
                         rpnFault("rpad(\"a\", 3, empty)", kInvalid),
                         rpnFault("lpad(\"a\", \"wide\")", kMismatch),
                         rpnFault("rpad(\"x\", 2^29)", kStringSpace),
                         rpnFault("lpad(\"x\", 2^31)", kOverflow),
                         wrongCount("lpad(\"a\")", "lpad"),
                         wrongCount("rpad(\"a\", 1, 2, 3)", "rpad"),
                     });
}

TEST_F(TextLibrary, TestTheStartAndTheEnd) {
    // An empty start or end fits any text, even an empty one, and one longer than the text does
    // not fit. The number 0 in the last case is compared as the text "0".
    expectValues(t, {
                        {"startswith(\"hello\", \"he\")", "1"},
                        {"startswith(\"hello\", \"He\")", "0"},
                        {"startswith(\"he\", \"hello\")", "0"},
                        {"startswith(\"hello\", empty)", "1"},
                        {"startswith(empty, empty)", "1"},
                        {"startswith(empty, \"a\")", "0"},
                        {"startswith(zero, \"a\")", "1"},
                        {"endswith(\"report.txt\", \".txt\")", "1"},
                        {"endswith(\"txt\", \"report.txt\")", "0"},
                        {"endswith(\"abc\", \"abc\")", "1"},
                        {"endswith(zero, \"\")", "1"},
                        {"endswith(\"10\", 0)", "1"},
                    });
}

}  // namespace
}  // namespace zoq
