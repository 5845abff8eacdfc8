#include "variables/Value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>

#include "Fault.h"
#include "variables/Text.h"

namespace zoq {
namespace {

// Only E or e brings an exponent: D is no exponent mark.
TEST(NumericText, RecognisesWholeNumbersOnly) {
    const struct {
        const char* text;
        bool numeric;
    } cases[] = {
        {"1", true},       {" 12 ", true},   {"-3.5", true},   {"+.5", true},    {"5.", true},
        {"1,000", true},   {"1e3", true},    {"1E+3", true},   {"2.5e-3", true}, {"&H1F", true},
        {"&h1f", true},    {"&O17", true},   {"- 4", true},    {"1e", false},    {"&H", false},
        {"&H1G", false},   {"", false},      {"   ", false},   {"abc", false},   {"1.2.3", false},
        {".", false},      {"-", false},     {"12abc", false}, {",5", false},    {"1 2", false},
        {"1E5", true},     {"1e5", true},    {"1D5", false},   {"1d5", false},   {"1D", false},
        {"2.5D-3", false}, {"-1D+2", false}, {"&H1D", true},   {"1E5x", false},  {"1 D5", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsNumericText(c.text), c.numeric) << c.text;
}

TEST(NumericValue, ReadsTheLeadingNumber) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"12abc", 12},  {"abc", 0},      {" 1 2 3", 123}, {"1,000", 1},  {"&H1F", 31},
        {"&O17", 15},   {"1e3", 1000},   {"-2.5x", -2.5}, {".5", 0.5},   {"1.2.3", 1.2},
        {"\t4\n2", 42}, {"", 0},         {"-", 0},        {"1e", 1},     {"+7", 7},
        {"1D5", 1},     {"2.5d-3", 2.5}, {"1e5", 1e5},    {"-1D+2", -1}, {"1 d 5", 1},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(NumericValue(c.text), c.value) << c.text;
}

// Fifteen significant digits hide binary noise: 0.1 + 0.2 is slightly above 0.3 but prints as 0.3.
// The form is chosen after rounding, so 999999999999999.9, which needs a sixteenth digit, becomes
// 1E+15. Small values change to an exponent between 0.0001 and 1e-5, and a negative zero loses its
// sign.
TEST(NumberToText, FormatsFifteenDigitsAndExponents) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {0.5, "0.5"},
        {-0.5, "-0.5"},
        {1024, "1024"},
        {100, "100"},
        {-7, "-7"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3, "0.333333333333333"},
        {123456789012345, "123456789012345"},
        {1e15, "1E+15"},
        {2.5e20, "2.5E+20"},
        {1.5e-10, "1.5E-10"},
        {1e-5, "1E-05"},
        {0.0001, "0.0001"},
        {999999999999999.9, "1E+15"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumberToText(c.value), c.text) << c.value;
    // Infinity and NaN have no text form, so formatting them faults.
    EXPECT_THROW(NumberToText(INFINITY), Fault);
    EXPECT_THROW(NumberToText(NAN), Fault);
}

TEST(StrictConversions, FaultOnNonNumbersAndOverflow) {
    EXPECT_DOUBLE_EQ(StrictNumber("1,000"), 1000);
    EXPECT_DOUBLE_EQ(StrictNumber(" &H10 "), 16);
    EXPECT_THROW(StrictNumber("abc"), Fault);
    EXPECT_THROW(StrictNumber("1D5"), Fault);
    EXPECT_DOUBLE_EQ(StrictNumber("1E5"), 1e5);
    EXPECT_THROW(StrictNumber(""), Fault);
    EXPECT_EQ(StrictInteger32("2147483647"), 2147483647);
    EXPECT_THROW(StrictInteger32("2147483648"), Fault);
    EXPECT_THROW(StrictInteger16("x"), Fault);
}

// Whole numbers of up to 15 digits take a shorter road; it must end where the long one does,
// sign of a zero included.
TEST(StrictConversions, WholeNumbersReadAsTheirDecimalValue) {
    // The list has numbers on both sides of the 15-digit limit, and a sign, a leading zero or a
    // space in various places. strtod serves as the independent answer.
    for (const char* text : {"0", "-0", "007", "-1", "42", "999999999999999", "-999999999999999",
                             "1000000000000000", "12345678901234567", "+5", " 5", "5 "}) {
        const double expected = std::strtod(text, nullptr);
        EXPECT_EQ(StrictNumber(text), expected) << text;
        // 0 and -0 compare equal, so only the sign bit can tell whether "-0" kept its sign.
        EXPECT_EQ(std::signbit(StrictNumber(text)), std::signbit(expected)) << text;
        EXPECT_EQ(NumericValue(text), expected) << text;
    }
}

// A value keeps the number beside its text; whatever road a reading takes, it must give what
// reading the text gives, and every change of the text must be seen by the next reading.
TEST(ValueText, NumberBesideTheTextReadsAsTheText) {
    for (double x : {0.0, -0.0, 5.0, -17.0, 999999999999999.0, -999999999999999.0, 1e15, 0.5, -2.25,
                     1e20, 123456789.125}) {
        // The plain text is the measure. For -0.0 it is "0", so the stored number must read back
        // as a positive zero even though a negative one went in.
        const std::string text = NumberToText(x);
        ValueText v;
        StoreNumber(v, x);
        // The copy is made before the text of either value has been asked for, so it must be able
        // to produce the digits by itself.
        const ValueText copy = v;
        EXPECT_EQ(NumericValue(v), NumericValue(text)) << text;
        EXPECT_EQ(std::signbit(NumericValue(v)), std::signbit(NumericValue(text))) << text;
        EXPECT_EQ(StrictNumber(v), StrictNumber(text)) << text;
        EXPECT_EQ(v.str(), text);
        EXPECT_EQ(copy.str(), text);
        EXPECT_FALSE(v.empty());

        // With 5 stored, the text becomes "51" and must read as 51; a number left over from before
        // the change would still say 5.
        v.append("1");
        EXPECT_EQ(v.str(), text + "1");
        EXPECT_EQ(NumericValue(v), NumericValue(text + "1")) << text;
        v = "abc";
        EXPECT_EQ(NumericValue(v), 0);
        EXPECT_THROW(StrictNumber(v), Fault);
        // Writing through edit must also make the old number void. The sign bit shows that the new
        // text was really read, since the value before it gave a plain 0.
        v.edit() = "-0";
        EXPECT_TRUE(std::signbit(NumericValue(v)));
        EXPECT_EQ(v.take(), "-0");
        EXPECT_TRUE(v.empty());
        EXPECT_EQ(NumericValue(v), 0);

        // Moving a value leaves nothing behind, the number included.
        ValueText from;
        StoreNumber(from, x);
        const ValueText to = std::move(from);
        EXPECT_EQ(to.str(), text);
        EXPECT_TRUE(from.empty());  // NOLINT(bugprone-use-after-move): the moved value is defined
        EXPECT_EQ(NumericValue(from), 0);
        // Moved onto a value that held a text, the number brings its own digits.
        ValueText into("an older text");
        // A value that was moved from can be filled again and used as the source of another move.
        StoreNumber(from, x);
        into = std::move(from);
        EXPECT_EQ(into.str(), text);
        EXPECT_TRUE(from.empty());  // NOLINT(bugprone-use-after-move): the moved value is defined
        from = std::move(into);
        EXPECT_EQ(from.str(), text);
    }
}

TEST(Rounding, GoesHalfToEvenAndChecksTheWidth) {
    // A half goes to the even neighbour and the width is checked after rounding. So -32768.5
    // becomes -32768 and fits, while 32767.5 becomes 32768 and faults.
    const struct {
        double value;
        int expected;
    } cases[] = {{2.5, 2},    {3.5, 4},         {-2.5, -2},        {1.5, 2},
                 {0.4999, 0}, {32767.4, 32767}, {-32768.5, -32768}};
    for (const auto& c : cases)
        EXPECT_EQ(toInt16(c.value), c.expected) << c.value;
    EXPECT_THROW(toInt16(32767.5), Fault);
    EXPECT_THROW(toInt16(40000), Fault);
    EXPECT_THROW(toInt16(NAN), Fault);
    EXPECT_EQ(toInt32(-2147483648.0), INT32_MIN);
    EXPECT_THROW(toInt32(3e9), Fault);
}

TEST(TextHelpers, WorkOnOneBasedPositionsAndTheCodePage) {
    // Position 0 and the position after the last byte both give -1, which no byte can be mistaken
    // for.
    EXPECT_EQ(codeAt("abc", 1), 'a');
    EXPECT_EQ(codeAt("abc", 4), -1);
    EXPECT_EQ(codeAt("abc", 0), -1);
    EXPECT_EQ(midText("hello", 2, 3), "ell");
    EXPECT_EQ(midText("hello", 9, 3), "");
    EXPECT_EQ(findText("banana", "na", 4), 5);
    // Letters above 127 change case here too, C9 to E9 and 8A to 9A, unlike in the script
    // functions lcase and ucase.
    EXPECT_EQ(lowerText("ABC\xC9\x8A"), "abc\xE9\x9A");
    EXPECT_EQ(upperText("abc\xE9\xFF"), "ABC\xC9\x9F");
    EXPECT_TRUE(matchesAt("ScreenOut x;", 1, "screenout "));
    EXPECT_FALSE(matchesAt("scr", 1, "screenout "));
    // Only spaces are cut off, so the last tab stays and protects the space before it.
    EXPECT_EQ(trimBlanks("  a\tb \t "), "a\tb \t");
}

// A search gives what a plain search from the start position gives: random texts of few letters
// (many near matches), every start from before the text to past its end, the empty needle, and a
// text that is a view of longer storage, where a search past its end would find the needle.
TEST(TextHelpers, FindsTextAsAPlainSearchDoes) {
    std::mt19937 random(5);
    const auto word = [&random](size_t most) {
        std::string w(random() % (most + 1), 'a');
        for (char& c : w)
            c = static_cast<char>('a' + random() % 3);
        return w;
    };
    for (int i = 0; i < 20'000; ++i) {
        const std::string text = word(40);
        const std::string needle = word(5);
        const std::string holder = text + needle;
        const std::string_view view(holder.data(), text.size());
        for (int64_t start = -1; start <= static_cast<int64_t>(text.size()) + 2; ++start) {
            const size_t from = static_cast<size_t>(start < 1 ? 0 : start - 1);
            const size_t plain = from > text.size() ? std::string::npos : view.find(needle, from);
            const int32_t expected =
                plain == std::string::npos ? 0 : static_cast<int32_t>(plain + 1);
            ASSERT_EQ(findText(view, needle, start), expected)
                << text << " / " << needle << " from " << start;
        }
    }
}

// Names are compared several bytes at a time: every size, and a difference at every byte.
TEST(TextHelpers, CompareEveryByteOfEverySize) {
    for (size_t n = 0; n <= 40; ++n) {
        std::string a;
        for (size_t i = 0; i < n; ++i)
            a += static_cast<char>('a' + i % 26);
        // Inside longer storage, so that a read past the end would see equal bytes.
        const std::string holderA = a + "zzzzzzzz";
        const std::string holderB = a + "zzzzzzzz";
        const std::string_view x(holderA.data(), n);
        EXPECT_TRUE(sameText(x, std::string_view(holderB.data(), n))) << n;
        EXPECT_TRUE(equalsNoCase(x, upperText(a))) << n;
        // The upper-case copy differs in every byte, so the two are the same only when there are
        // no bytes at all.
        EXPECT_EQ(sameText(x, upperText(a)), n == 0) << n;
        EXPECT_FALSE(sameText(x, a + "a")) << n;
        for (size_t i = 0; i < n; ++i) {
            std::string b = holderB;
            // The # occurs nowhere in the alphabet text and has no other letter case, so one
            // changed byte must make both comparisons fail. A comparison in blocks that leaves out
            // a byte at some size is caught at that size and position.
            b[i] = '#';
            EXPECT_FALSE(sameText(x, std::string_view(b.data(), n))) << n << " at " << i;
            EXPECT_FALSE(equalsNoCase(x, std::string_view(b.data(), n))) << n << " at " << i;
        }
    }
}

}  // namespace
}  // namespace zoq
