#include "variables/Value.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "Fault.h"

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
bool isExponentMark(char c) {
    return c == 'e' || c == 'E' || c == 'd' || c == 'D';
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
        value = value * radix + digitValue(c);
    }
    return value;
}

double parseDecimal(const std::string& plain) {
    if (plain.empty()) return 0;
    double value = 0;
    const char* begin = plain.data();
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
            continue;
        } else {
            break;
        }
    }
    if (!digits) return std::string();
    if (i < t.size() && isExponentMark(t[i])) {
        size_t j = i + 1;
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

double checkedRound(double value, double low, double high) {
    if (std::isnan(value)) raiseOverflow();
    double r = std::nearbyint(value);
    if (r < low || r > high) raiseOverflow();
    return r;
}

}  // namespace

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
        if (i == first) return false;
    }
    return i == t.size();
}

double NumericValue(std::string_view text) {
    std::string t;
    t.reserve(text.size());
    for (char c : text) {
        if (c != ' ' && c != '\t' && c != '\n') t.push_back(c);
    }
    if (t.size() >= 2 && t[0] == '&') {
        char mark = static_cast<char>(t[1] | 0x20);
        if (mark == 'h') return radixValue(std::string_view(t).substr(2), 16);
        if (mark == 'o') return radixValue(std::string_view(t).substr(2), 8);
    }
    return parseDecimal(leadingNumber(t, false));
}

double StrictNumber(std::string_view text) {
    if (!IsNumericText(text)) raiseTypeMismatch();
    std::string_view t = trimSpaceTab(text);
    int radix = 0;
    if (isRadixInteger(t, radix)) return radixValue(t.substr(2), radix);
    std::string compact;
    for (char c : t) {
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

int16_t narrow16(int64_t value) {
    if (value < -32768 || value > 32767) raiseOverflow();
    return static_cast<int16_t>(value);
}

int32_t narrow32(int64_t value) {
    if (value < INT32_MIN || value > INT32_MAX) raiseOverflow();
    return static_cast<int32_t>(value);
}

std::string NumberToText(double value) {
    if (!std::isfinite(value)) raiseOverflow();
    if (value == 0) return "0";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.14e", value);
    std::string s(buffer);
    bool negative = s[0] == '-';
    if (negative) s.erase(0, 1);
    size_t e = s.find('e');
    int exponent = std::stoi(s.substr(e + 1));
    std::string digits = s.substr(0, 1) + s.substr(2, e - 2);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    std::string out = negative ? "-" : "";
    if (exponent >= 15 || exponent < -4) {
        out += digits.substr(0, 1);
        if (digits.size() > 1) out += "." + digits.substr(1);
        char exp[16];
        std::snprintf(exp, sizeof exp, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        return out + exp;
    }
    if (exponent < 0)
        return out + "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    size_t whole = static_cast<size_t>(exponent) + 1;
    if (digits.size() <= whole) return out + digits + std::string(whole - digits.size(), '0');
    return out + digits.substr(0, whole) + "." + digits.substr(whole);
}

std::string IntText(int64_t value) {
    return std::to_string(value);
}

}  // namespace zoq
