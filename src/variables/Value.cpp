#include "variables/Value.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Fault.h"
#include "variables/ValueText.h"

namespace zoq {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isHexDigit(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool isOctDigit(char c) {
    return c >= '0' && c <= '7';
}
// Only E brings an exponent: "1D5" is no number, and reads as 1 where a leading number is read.
bool isExponentMark(char c) {
    return c == 'e' || c == 'E';
}
int digitValue(char c) {
    if (isDigit(c)) return c - '0';
    return (c | 0x20) - 'a' + 10;
}

std::string_view trimSpaceTab(std::string_view t) {
    size_t b = 0, e = t.size();
    while (b < e && (t[b] == ' ' || t[b] == '\t'))
        ++b;
    while (e > b && (t[e - 1] == ' ' || t[e - 1] == '\t'))
        --e;
    return t.substr(b, e - b);
}

// "&H1F" / "&O17": the radix prefix and whether the rest is all digits of that radix.
bool isRadixInteger(std::string_view t, int& radix) {
    // Three characters at least, so that a bare "&H" without digits is refused.
    if (t.size() < 3 || t[0] != '&') return false;
    char mark = static_cast<char>(t[1] | 0x20);
    if (mark != 'h' && mark != 'o') return false;
    radix = mark == 'h' ? 16 : 8;
    for (char c : t.substr(2)) {
        if (radix == 16 ? !isHexDigit(c) : !isOctDigit(c)) return false;
    }
    return true;
}

double radixValue(std::string_view digits, int radix) {
    double value = 0;
    for (char c : digits) {
        bool ok = radix == 16 ? isHexDigit(c) : isOctDigit(c);
        if (!ok) break;
        // The sum is kept in a double, so long digit runs lose precision but never wrap, and
        // "FFFF" is 65535, not -1. "1F" goes from 1 to 1 * 16 + 15 = 31.
        value = value * radix + digitValue(c);
    }
    return value;
}

double parseDecimal(const std::string& plain) {
    if (plain.empty()) return 0;
    double value = 0;
    const char* begin = plain.data();
    // std::from_chars takes a leading "-" but not a "+".
    if (*begin == '+') ++begin;
    auto result = std::from_chars(begin, plain.data() + plain.size(), value);
    if (result.ec == std::errc::result_out_of_range) raiseOverflow();
    return value;
}

// Reads sign, digits, one point and an exponent from the start of t into plain decimal form.
std::string leadingNumber(std::string_view t, bool allowCommas) {
    std::string out;
    size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) out.push_back(t[i++]);
    bool digits = false, point = false;
    for (; i < t.size(); ++i) {
        char c = t[i];
        if (isDigit(c)) {
            out.push_back(c);
            digits = true;
        } else if (c == '.' && !point) {
            out.push_back(c);
            point = true;
        } else if (c == ',' && allowCommas && digits && !point) {
            // Commas are dropped only after a digit and before the point: "1,234.5" becomes
            // "1234.5".
            continue;
        } else {
            break;
        }
    }
    // A lone sign or point is no number; parseDecimal reads the empty text as 0.
    if (!digits) return std::string();
    if (i < t.size() && isExponentMark(t[i])) {
        size_t j = i + 1;
        // A "d" mark is rewritten as "e", the only one std::from_chars knows. The exponent is
        // added only when a digit follows: "1D+3" gives "1e+3", "12e" just "12".
        std::string exponent = "e";
        if (j < t.size() && (t[j] == '+' || t[j] == '-')) exponent.push_back(t[j++]);
        size_t first = j;
        while (j < t.size() && isDigit(t[j]))
            exponent.push_back(t[j++]);
        if (j > first) out += exponent;
    }
    if (out.back() == '.') out.pop_back();
    return out;
}

}  // namespace

bool PlainInteger(std::string_view t, double& value) {
    const bool negative = !t.empty() && t[0] == '-';
    const std::string_view digits = t.substr(negative ? 1 : 0);
    // Fifteen digits fit both int64_t and a double exactly; longer texts are left to the general
    // reading.
    if (digits.empty() || digits.size() > 15) return false;
    int64_t whole = 0;
    for (const char c : digits) {
        // Characters below "0" wrap to large unsigned values, so the one comparison with 9 refuses
        // both sides.
        const unsigned digit = static_cast<unsigned char>(c) - unsigned{'0'};
        if (digit > 9) return false;
        whole = whole * 10 + digit;
    }
    value = static_cast<double>(whole);
    if (negative) value = -value;
    return true;
}

bool PlainNumber(std::string_view t, double& value) {
    const bool negative = !t.empty() && t[0] == '-';
    const std::string_view plain = t.substr(negative ? 1 : 0);
    if (plain.empty() || plain.size() > 16) return false;
    // One pass: digits, and at most one point with a digit on each side.
    int64_t digits = 0;
    size_t point = 0;  // the digits after the point, plus one; 0 when there is none
    for (size_t i = 0; i < plain.size(); ++i) {
        const unsigned digit = static_cast<unsigned char>(plain[i]) - unsigned{'0'};
        if (digit <= 9) {
            digits = digits * 10 + digit;
            if (point) ++point;
        } else if (plain[i] == '.' && !point && i > 0) {
            point = 1;
        } else {
            return false;
        }
    }
    if (point == 1 || (!point && plain.size() > 15)) return false;
    // At most 15 digits and a power of ten below 1E+16: both exact, and the one division rounds
    // as reading the decimal text does.
    static constexpr double kTenths[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    value = static_cast<double>(digits);
    if (point) value /= kTenths[point - 1];
    if (negative) value = -value;
    return true;
}

namespace {

double checkedRound(double value, double low, double high) {
    // Comparisons with NaN are false, so it would slip through the range check below.
    if (std::isnan(value)) raiseOverflow();
    // A whole number is its own rounding.
    const double r = IsShortWhole(value) ? value : std::nearbyint(value);
    // The range applies to the rounded value: for 16 bits 32767.4 passes as 32767, while 32767.5
    // rounds to 32768 and overflows.
    if (r < low || r > high) raiseOverflow();
    return r;
}

}  // namespace

// Follows the grammar of leadingNumber with commas allowed, but must reach the end of the text.
// Blanks may also stand between sign and digits, as in "- 5".
bool IsNumericText(std::string_view text) {
    std::string_view t = trimSpaceTab(text);
    if (t.empty()) return false;
    int radix = 0;
    if (isRadixInteger(t, radix)) return true;
    size_t i = 0;
    if (t[i] == '+' || t[i] == '-') {
        ++i;
        while (i < t.size() && t[i] == ' ')
            ++i;
    }
    bool digits = false, point = false;
    for (; i < t.size(); ++i) {
        char c = t[i];
        if (isDigit(c)) {
            digits = true;
        } else if (c == ',' && digits && !point) {
            continue;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!digits) return false;
    if (i < t.size() && isExponentMark(t[i])) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        size_t first = i;
        while (i < t.size() && isDigit(t[i]))
            ++i;
        // An exponent mark without digits spoils the whole text here, where leadingNumber just
        // leaves it out.
        if (i == first) return false;
    }
    return i == t.size();
}

double NumericValue(std::string_view text) {
    double plain = 0;
    if (PlainInteger(text, plain)) return plain;
    std::string t;
    t.reserve(text.size());
    for (char c : text) {
        // Blanks go first, so "1 234" reads as 1234.
        if (c != ' ' && c != '\t' && c != '\n') t.push_back(c);
    }
    if (t.size() >= 2 && t[0] == '&') {
        char mark = static_cast<char>(t[1] | 0x20);
        if (mark == 'h') return radixValue(std::string_view(t).substr(2), 16);
        if (mark == 'o') return radixValue(std::string_view(t).substr(2), 8);
    }
    // Commas end the number here: "1,234" is 1, where StrictNumber gives 1234.
    return parseDecimal(leadingNumber(t, false));
}

double StrictNumber(std::string_view text) {
    double plain = 0;
    if (PlainInteger(text, plain)) return plain;
    if (!IsNumericText(text)) raiseTypeMismatch();
    std::string_view t = trimSpaceTab(text);
    int radix = 0;
    if (isRadixInteger(t, radix)) return radixValue(t.substr(2), radix);
    std::string compact;
    for (char c : t) {
        // The only blanks still possible are those after the sign; leadingNumber would stop at
        // them.
        if (c != ' ') compact.push_back(c);
    }
    return parseDecimal(leadingNumber(compact, true));
}

int16_t StrictInteger16(std::string_view text) {
    return toInt16(StrictNumber(text));
}
int32_t StrictInteger32(std::string_view text) {
    return toInt32(StrictNumber(text));
}

int16_t toInt16(double value) {
    return static_cast<int16_t>(checkedRound(value, -32768, 32767));
}

int32_t toInt32(double value) {
    return static_cast<int32_t>(checkedRound(value, -2147483648.0, 2147483647.0));
}

namespace {

// The powers of ten a double holds exactly.
constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The powers of ten from 1E-05 to 1E+15, to find a size's decimal exponent by its binary one.
constexpr double kDecades[] = {1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0,  1e1,  1e2,  1e3,  1e4, 1e5,
                               1e6,  1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// The 15 significant digits of size (positive) and the exponent of the first, as "%.14e" rounds
// them, found by scaling: false where the exponent was guessed wrong. The product with the power of
// ten is split into its rounded value and the exact rest (fma), so the rounding sees the exact
// scaled value.
bool scaledDigits(double size, int64_t& digits, int& exponent) {
    // size lies in [2^binary, 2^(binary+1)): its decimal exponent is floor(binary * log10(2))
    // (78913 / 2^18 is log10(2) closely enough for these exponents) or the next.
    const int binary = static_cast<int>(std::bit_cast<uint64_t>(size) >> 52) - 1023;
    int e = (binary * 78913) >> 18;
    if (e < -5 || e > 14) return false;
    if (size >= kDecades[e + 6]) ++e;
    if (e < -4) return false;
    const double power = kExactPowers[14 - e];
    const double scaled = size * power;
    if (scaled < 1e14 || scaled >= 1e15) return false;
    const double whole = static_cast<double>(static_cast<int64_t>(scaled));
    // Both are multiples of the unit in the last place of scaled (at most 1/8), which exceeds
    // twice the rest: the half decides unless it is met exactly; an exact half goes to the even
    // digit, as printf rounds it.
    const double beyondHalf = (scaled - whole) - 0.5;
    bool up = beyondHalf > 0;
    if (beyondHalf == 0) {
        const double rest = std::fma(size, power, -scaled);
        up = rest > 0 || (rest == 0 && static_cast<int64_t>(whole) % 2 != 0);
    }
    const double rounded = up ? whole + 1 : whole;
    if (rounded >= 1e15) return false;
    digits = static_cast<int64_t>(rounded);
    exponent = e;
    return true;
}

// The same digits as "%.14e" writes them.
void writtenDigits(double size, int64_t& digits, int& exponent) {
    char scientific[48];
    const auto written = std::to_chars(scientific, scientific + sizeof scientific, size,
                                       std::chars_format::scientific, 14);
    // one digit, ".", 14 digits, "e", sign, the exponent's digits
    digits = scientific[0] - '0';
    for (int i = 2; i < 16; ++i)
        digits = digits * 10 + (scientific[i] - '0');
    exponent = 0;
    for (const char* at = scientific + 18; at < written.ptr; ++at)
        exponent = exponent * 10 + (*at - '0');
    if (scientific[17] == '-') exponent = -exponent;
}

}  // namespace

bool ReadBackNumber(double value, double& back) {
    if (!std::isfinite(value) || value == 0) return false;
    const double size = std::fabs(value);
    // Below 1E-04 even when rounded to 15 digits: written with an exponent.
    if (size >= 1e15 || size < 9.9e-5) return false;
    int64_t digits = 0;
    int exponent = 0;
    if (!scaledDigits(size, digits, exponent)) writtenDigits(size, digits, exponent);
    if (exponent < -4 || exponent >= 15) return false;
    // The 15 digits are below 2^53 and the power of ten at most 1E+18: both are exact, and the
    // one division rounds as reading the decimal text does.
    back = static_cast<double>(digits) / kExactPowers[14 - exponent];
    if (value < 0) back = -back;
    return true;
}

// The digits of "%.14e" come from std::to_chars, which rounds exactly as printf does; integers
// of fewer than 16 digits print their digits directly.
std::string NumberToText(double value) {
    if (!std::isfinite(value)) raiseOverflow();
    // Catches negative zero too, which gets no sign.
    if (value == 0) return "0";
    if (IsShortWhole(value)) {
        return IntText(static_cast<int64_t>(value));
    }
    char scientific[48];
    const auto written = std::to_chars(scientific, scientific + sizeof scientific, value,
                                       std::chars_format::scientific, 14);
    *written.ptr = '\0';
    const char* mantissa = scientific;
    const bool negative = *mantissa == '-';
    if (negative) ++mantissa;
    // mantissa: one digit, ".", 14 digits, "e", sign, the exponent's digits.
    char digits[15];
    digits[0] = mantissa[0];
    std::memcpy(digits + 1, mantissa + 2, 14);
    size_t count = 15;
    // Trailing zeros go, but one digit stays.
    while (count > 1 && digits[count - 1] == '0')
        --count;
    // Offset 17 passes the first digit, the point, 14 digits and the "e"; atoi reads the sign
    // itself.
    const int exponent = std::atoi(mantissa + 17);
    std::string out = negative ? "-" : "";
    const std::string_view kept(digits, count);
    // The exponent is that of the rounded digits: 999999999999999.9 rounds up to 1E+15 and takes
    // this form.
    if (exponent >= 15 || exponent < -4) {
        out += kept.substr(0, 1);
        if (count > 1) (out += '.') += kept.substr(1);
        char tail[16];
        std::snprintf(tail, sizeof tail, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        return out + tail;
    }
    if (exponent < 0) {
        out += "0.";
        // 0.00125 has digits 125 and exponent -3, so two zeros follow the point.
        out.append(static_cast<size_t>(-exponent - 1), '0');
        return out += kept;
    }
    const size_t whole = static_cast<size_t>(exponent) + 1;
    // Rounding can leave fewer digits than the whole part needs: 99999999999999.99 keeps only "1"
    // and gets 14 zeros.
    if (count <= whole) return (out += kept).append(whole - count, '0');
    // 12.5 has digits 125 and exponent 1, so two digits stand before the point.
    out += kept.substr(0, whole);
    out += '.';
    return out += kept.substr(whole);
}

std::string IntText(int64_t value) {
    // The longest int64_t takes 20 characters with its sign, so to_chars cannot run out of room.
    char buffer[24];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, written.ptr);
}

double NumericValue(const ValueText& text) {
    double known = 0;
    // A plain integer is parsed once and remembered in the value; other texts are read anew on
    // each call.
    return text.number(known) ? known : NumericValue(std::string_view(text.str()));
}

double StrictNumber(const ValueText& text) {
    double known = 0;
    return text.number(known) ? known : StrictNumber(std::string_view(text.str()));
}

}  // namespace zoq
