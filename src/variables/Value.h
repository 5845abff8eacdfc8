// Every script value is a text of bytes; numbers travel as their text. These are the conversions
// between the two that every subsystem shares; the text helpers are in variables/Text.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Fault.h"
#include "variables/ValueText.h"

namespace zoq {

// True when the whole text (surrounding blanks aside) is a number: sign, digits with thousands
// commas, fraction, exponent; or an &H hexadecimal / &O octal integer. Empty is not numeric.
bool IsNumericText(std::string_view text);
// The number at the start of the text; blanks, tabs and line feeds are ignored anywhere; 0 when
// there is none. Never fails.
double NumericValue(std::string_view text);
// A double as text: 15 significant digits, no trailing zeros, exponent form from 1E+15 and below
// 1E-04. A value that is not finite is an overflow fault.
std::string NumberToText(double value);
// The number IsNumericText accepts; any other text is a type-mismatch fault.
double StrictNumber(std::string_view text);
// StrictNumber rounded half to even into 16 or 32 bits; out of range is an overflow fault.
int16_t StrictInteger16(std::string_view text);
int32_t StrictInteger32(std::string_view text);

// Rounding of a double to an integer width: nearest, halves to even; overflow fault outside.
int16_t toInt16(double value);
int32_t toInt32(double value);
// A 32-bit value narrowed to 16 bits; overflow fault outside.
inline int16_t narrow16(int64_t value) {
    if (value < -32768 || value > 32767) raiseOverflow();
    return static_cast<int16_t>(value);
}
inline int32_t narrow32(int64_t value) {
    if (value < INT32_MIN || value > INT32_MAX) raiseOverflow();
    return static_cast<int32_t>(value);
}

std::string IntText(int64_t value);

// The same readings of a value's text, sparing the reading when its number is known.
double NumericValue(const ValueText& text);
double StrictNumber(const ValueText& text);
// The number NumericValue and StrictNumber read from the text NumberToText writes for a finite
// value, found without writing the text: for a value written as a plain decimal (from 1E-04 to
// below 1E+15 in size); false for any other. NumberToText writes the same text for it.
bool ReadBackNumber(double value, double& back);
// Stores a number as its text, a whole one and a plain decimal without writing the text yet.
inline void StoreNumber(ValueText& home, double value) {
    double back = 0;
    if (IsShortWhole(value)) {
        home.setWhole(value);
    } else if (ReadBackNumber(value, back)) {
        home.setNumber(back);
    } else {
        home = NumberToText(value);
    }
}

}  // namespace zoq
