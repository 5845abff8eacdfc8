// The number formatting against the implementation it replaced (kept here as the reference):
// printf's "%.14e" cut into 15 significant digits. Millions of values of every kind must give
// the same bytes.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>

#include "variables/Value.h"

namespace zoq {
namespace {

// Lets snprintf round to 15 significant digits, then trims trailing zeros and uses the printed
// exponent to place the point. For 123456789.125 it prints "1.23456789125000e+08"; the digits
// become "123456789125", the exponent is 8, so nine digits stand before the point.
std::string referenceNumberToText(double value) {
    // Negative zero equals 0 too, so it leaves here as "0"; further down, its sign would make it
    // "-0".
    if (value == 0) return "0";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.14e", value);
    std::string s(buffer);
    bool negative = s[0] == '-';
    if (negative) s.erase(0, 1);
    size_t e = s.find('e');
    int exponent = std::stoi(s.substr(e + 1));
    // Drops the point at index 1: one digit before it and the 14 between it and the 'e' make 15.
    std::string digits = s.substr(0, 1) + s.substr(2, e - 2);
    // At least one digit must stay, since both forms below need a first digit.
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    std::string out = negative ? "-" : "";
    // The exponent is read after rounding, so a value can change form by rounding up:
    // 999999999999999.5 prints as 1.00000000000000e+15 and becomes "1E+15", while
    // 999999999999999.4 stays plain.
    if (exponent >= 15 || exponent < -4) {
        out += digits.substr(0, 1);
        if (digits.size() > 1) out += "." + digits.substr(1);
        char exp[16];
        // The exponent has a sign and at least two digits, more when needed: "E+15", "E-05",
        // "E-324".
        std::snprintf(exp, sizeof exp, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        return out + exp;
    }
    // The exponent is -4 to -1 here, giving three to no zeros after the point: 0.0001234 has
    // exponent -4 and digits "1234", so three zeros go in between.
    if (exponent < 0)
        return out + "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    size_t whole = static_cast<size_t>(exponent) + 1;
    // Puts back the zeros of a whole number that the trimming took: 100 has the digits "1" and
    // whole 3, so two zeros follow.
    if (digits.size() <= whole) return out + digits + std::string(whole - digits.size(), '0');
    return out + digits.substr(0, whole) + "." + digits.substr(whole);
}

// Counts the values of one kind that format differently; reports the first few.
template <typename Draw>
int countDifferences(int n, Draw draw) {
    int differences = 0;
    for (int i = 0; i < n; ++i) {
        const double value = draw();
        // Random bits also form infinities and NaN. Their printed text has no exponent, and
        // std::stoi in the reference would throw on it.
        if (!std::isfinite(value)) continue;
        const std::string expected = referenceNumberToText(value);
        const std::string actual = NumberToText(value);
        // The increment stands behind the comparison, so every difference is counted but only the
        // first five are printed.
        if (expected != actual && ++differences <= 5) {
            ADD_FAILURE() << std::hexfloat << value << ": " << actual << " instead of " << expected;
        }
    }
    return differences;
}

TEST(NumberFormatting, MatchesThePrintfFormattingOnMillionsOfValues) {
    // The fixed seed repeats the same values in each run. All kinds draw from this one generator
    // in turn, so adding or reordering a kind changes the values of those after it.
    std::mt19937_64 random(20261222);
    std::uniform_int_distribution<int64_t> wide(-4'000'000'000'000'000, 4'000'000'000'000'000);
    std::uniform_int_distribution<int> exponent(-320, 310);
    std::uniform_int_distribution<int> smallExponent(-8, 18);
    std::uniform_real_distribution<double> unit(-1, 1);
    std::uniform_int_distribution<int> digits(0, 1'000'000);
    const struct {
        const char* kind;
        std::function<double()> draw;
    } kinds[] = {
        {"any bit pattern",
         [&] {
             const uint64_t bits = random();
             double value;
             std::memcpy(&value, &bits, sizeof value);
             return value;
         }},
        {"integers", [&] { return static_cast<double>(wide(random) >> (random() % 60)); }},
        {"decimals of few digits",
         [&] { return digits(random) / std::pow(10.0, random() % 9) * (random() % 2 ? 1 : -1); }},
        {"around the form changes",
         [&] { return unit(random) * std::pow(10.0, smallExponent(random)); }},
        {"any magnitude", [&] { return unit(random) * std::pow(10.0, exponent(random)); }},
        {"sums of tenths",
         [&] {
             // Such sums miss the short decimal by a binary rounding error: 0.1 + 0.2 is
             // 0.30000000000000004, which 15 digits must turn back into 0.3.
             return (static_cast<double>(random() % 1000) * 0.1) + 0.2 -
                    0.3 * static_cast<double>(random() % 7);
         }},
        {"exact halves at the fifteenth digit",
         [&] {
             // odd * 5^j has 16 digits, the last a 5: odd / 2^j is that decimal exactly.
             const int j = 1 + static_cast<int>(random() % 12);
             const double five = std::pow(5.0, j);
             // These bounds keep odd * 5^j between 1e15 and 1e16, hence 16 digits. With j = 1 and
             // odd = 200000000000001 the value is 100000000000000.5, a true tie for the fifteenth
             // digit. odd stays below 2^53, so its conversion to double is exact.
             const auto low = static_cast<uint64_t>(std::ceil(1e15 / five));
             const auto high = static_cast<uint64_t>(1e16 / five);
             const uint64_t odd = (low + random() % (high - low)) | 1;
             return std::ldexp(static_cast<double>(odd), -j) * (random() % 2 ? 1 : -1);
         }},
        {"near powers of ten",
         [&] {
             const double p = std::pow(10.0, smallExponent(random));
             // Takes the double right beside the power, on either side, where rounding may carry
             // into the next exponent.
             return std::nextafter(p, random() % 2 ? 0.0 : 1e300) * (random() % 2 ? 1 : -1);
         }},
    };
    for (const auto& k : kinds) {
        EXPECT_EQ(countDifferences(600'000, k.draw), 0) << k.kind;
    }
}

TEST(NumberFormatting, MatchesAtTheEdgesOfEachForm) {
    // Pairs around both changes of form: 1e-4 is still plain, while 9.99999999999999e-5 already
    // has 15 digits, does not round up and takes an exponent.
    const double values[] = {1e15,
                             999999999999999.0,
                             999999999999999.4,
                             1e15 - 0.5,
                             1e-4,
                             9.99999999999999e-5,
                             0.0001234,
                             123456789012345.6,
                             -1e15,
                             1.0 / 3.0,
                             2.0 / 3.0,
                             5e-324,
                             1.7976931348623157e308,
                             0.5,
                             -0.5,
                             100,
                             1e100,
                             123456789.125,
                             -0.0};
    for (double value : values) {
        EXPECT_EQ(NumberToText(value), referenceNumberToText(value)) << std::hexfloat << value;
    }
}

// A fraction kept without its text must be what its text reads back as, and write that text.
// Counts the values of one kind that differ; reports the first few.
template <typename Draw>
int countReadBackDifferences(int n, Draw draw) {
    int differences = 0;
    for (int i = 0; i < n; ++i) {
        const double value = draw();
        // Whole numbers that IsShortWhole accepts are left out; the property checked here is about
        // the rest.
        if (!std::isfinite(value) || IsShortWhole(value)) continue;
        const std::string text = NumberToText(value);
        double back = 0;
        const bool kept = ReadBackNumber(value, back);
        const bool plain = text.find('E') == std::string::npos;
        // A number must be kept exactly when its text has no exponent. If kept, both readers must
        // give that same double and it must format to the same text again. For 1.0 / 3.0 that is
        // the double nearest 0.333333333333333, not the third itself.
        const bool same = kept ? plain && back == NumericValue(text) &&
                                     back == StrictNumber(text) && NumberToText(back) == text
                               : !plain;
        if (!same && ++differences <= 5) {
            ADD_FAILURE() << std::hexfloat << value << ": " << text << " kept " << kept << " as "
                          << back;
        }
    }
    return differences;
}

TEST(NumberFormatting, KeepsFractionsAsTheirTextReadsBack) {
    std::mt19937_64 random(20270105);
    std::uniform_int_distribution<int> smallExponent(-8, 18);
    std::uniform_int_distribution<int64_t> fifteen(100'000'000'000'000, 999'999'999'999'999);
    std::uniform_real_distribution<double> unit(-1, 1);
    const struct {
        const char* kind;
        std::function<double()> draw;
    } kinds[] = {
        {"any bit pattern",
         [&] {
             const uint64_t bits = random();
             double value;
             std::memcpy(&value, &bits, sizeof value);
             return value;
         }},
        {"around the form changes",
         [&] { return unit(random) * std::pow(10.0, smallExponent(random)); }},
        {"sums of tenths",
         [&] {
             return (static_cast<double>(random() % 1000) * 0.1) + 0.2 -
                    0.3 * static_cast<double>(random() % 7);
         }},
        {"products of fractions", [&] { return unit(random) * unit(random) * 4 - unit(random); }},
        {"halves at the fifteenth digit",
         [&] {
             // Adding 0.5 to a 15-digit integer is exact, but the division may round, so the
             // result lies at or very near a tie.
             const double half = (static_cast<double>(fifteen(random)) + 0.5) /
                                 std::pow(10.0, static_cast<double>(random() % 19));
             // Half of the draws stay as they are; the others move one double down or up, to fall
             // on either side of the tie.
             return random() % 2 ? half : std::nextafter(half, random() % 2 ? 0.0 : 1e300);
         }},
        {"near powers of ten",
         [&] {
             const double p = std::pow(10.0, smallExponent(random));
             return std::nextafter(p, random() % 2 ? 0.0 : 1e300) * (random() % 2 ? 1 : -1);
         }},
    };
    for (const auto& k : kinds) {
        EXPECT_EQ(countReadBackDifferences(600'000, k.draw), 0) << k.kind;
    }
}

TEST(NumberFormatting, ReadsPlainIntegersAsTheFullReadingDoes) {
    std::mt19937_64 random(7);
    for (int i = 0; i < 1'000'000; ++i) {
        // Up to 17 digits goes past 2^53, about 9.0e15, where a double no longer holds every
        // integer and the reading has to round.
        const int length = 1 + static_cast<int>(random() % 17);
        std::string text = random() % 2 ? "-" : "";
        for (int k = 0; k < length; ++k)
            text += static_cast<char>('0' + random() % 10);
        double expected = 0;
        std::from_chars(text.data(), text.data() + text.size(), expected);
        const double actual = NumericValue(text);
        // The equality below takes -0 and 0 as the same, so the sign of a text like "-0" needs its
        // own check.
        ASSERT_EQ(std::signbit(actual), std::signbit(expected)) << text;
        ASSERT_EQ(actual, expected) << text;
    }
}

// A value's text that is a plain decimal keeps the number both readings give it, exactly; any
// other text (too many digits, no digit on a side of the point, a blank, a comma) has none.
TEST(NumberFormatting, ReadsPlainDecimalsAsTheFullReadingDoes) {
    std::mt19937_64 random(11);
    for (int i = 0; i < 1'000'000; ++i) {
        const int length = 1 + static_cast<int>(random() % 17);
        std::string text = random() % 2 ? "-" : "";
        for (int k = 0; k < length; ++k)
            text += static_cast<char>('0' + random() % 10);
        // Counts back from the end by 0 to length places, so the point can come last or before the
        // first digit, but never before the minus: "-12" gives "-12.", "-1.2" or "-.12".
        text.insert(text.size() - static_cast<size_t>(random() % (length + 1)), ".");
        double kept = 0;
        // A text without a kept number is passed over here; the table below fixes which shapes are
        // accepted and which refused.
        if (!ValueText(text).number(kept)) continue;
        const double read = NumericValue(text);
        ASSERT_EQ(std::signbit(kept), std::signbit(read)) << text;
        ASSERT_EQ(kept, read) << text;
        ASSERT_EQ(kept, StrictNumber(text)) << text;
    }
    const struct {
        const char* text;
        bool kept;
        double number;
    } cases[] = {{"0.0", true, 0},      {"-2.5", true, -2.5},
                 {"007.50", true, 7.5}, {"12345678901234.5", true, 12345678901234.5},
                 {".5", false, 0},      {"5.", false, 0},
                 {"1.5.", false, 0},    {" 1.5", false, 0},
                 {"1,000.5", false, 0}, {"1234567890123456.5", false, 0},
                 {"-.5", false, 0},     {"1.5e3", false, 0}};
    for (const auto& c : cases) {
        double kept = 0;
        EXPECT_EQ(ValueText(c.text).number(kept), c.kept) << c.text;
        // For a refused text only the false result is checked, not what the output variable holds.
        if (c.kept) {
            EXPECT_EQ(kept, c.number) << c.text;
        }
    }
}

}  // namespace
}  // namespace zoq
