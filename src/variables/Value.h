// Every script value is a text of bytes; numbers travel as their text. These are the conversions
// between the two that every subsystem shares, and the small text helpers that keep the code close
// to its 1-based positions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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
int16_t narrow16(int64_t value);
int32_t narrow32(int64_t value);

std::string IntText(int64_t value);

// The code (0..255) of the character at 1-based position pos, or -1 outside the text.
inline int codeAt(const std::string& text, int64_t pos) {
    if (pos < 1 || pos > static_cast<int64_t>(text.size())) return -1;
    return static_cast<unsigned char>(text[static_cast<size_t>(pos - 1)]);
}
// Up to len characters from 1-based position pos (empty outside the text).
std::string midText(const std::string& text, int64_t pos, int64_t len);
// Everything from 1-based position pos on.
std::string midText(const std::string& text, int64_t pos);
// Position (1-based) of the first occurrence of what at or after start, exact; 0 when none.
int32_t findText(const std::string& text, const std::string& what, int64_t start = 1);

// Letter case in the 8-bit code page: ASCII letters and the Windows-1252 accented letters.
char lowerChar(char c);
char upperChar(char c);
std::string lowerText(std::string_view text);
std::string upperText(std::string_view text);
bool equalsNoCase(std::string_view a, std::string_view b);
// Whether the characters at 1-based position pos, lower-cased, equal the lower-case keyword.
bool matchesAt(const std::string& text, int64_t pos, std::string_view keyword);
// The same, comparing exactly.
bool matchesExactAt(const std::string& text, int64_t pos, std::string_view keyword);

// Blanks that are trimmed are space characters only; tabs and line breaks stay.
std::string trimBlanks(std::string_view text);

}  // namespace zoq
