// The small text helpers every subsystem shares: 1-based slices and searches, letter case in the
// 8-bit code page, keyword matching at a position, and trimming. They keep the code close to the
// 1-based positions the interpreter speaks in.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace zoq {

// The code (0..255) of the character at 1-based position pos, or -1 outside the text.
inline int codeAt(const std::string& text, int64_t pos) {
    if (pos < 1 || pos > static_cast<int64_t>(text.size())) return -1;
    return static_cast<unsigned char>(text[static_cast<size_t>(pos - 1)]);
}
// Up to len characters from 1-based position pos (empty outside the text).
std::string midText(std::string_view text, int64_t pos, int64_t len);
// Everything from 1-based position pos on.
std::string midText(std::string_view text, int64_t pos);
// Position (1-based) of the first occurrence of what at or after start, exact; 0 when none.
int32_t findText(std::string_view text, std::string_view what, int64_t start = 1);

// Letter case in the 8-bit code page: ASCII letters and the Windows-1252 accented letters.
char lowerChar(char c);
char upperChar(char c);
std::string lowerText(std::string_view text);
std::string upperText(std::string_view text);
// equalsNoCase of texts of the same size.
bool equalsNoCaseFolded(std::string_view a, std::string_view b);
// a == b in place, a few bytes at a time: names are a few characters long. Two loads that
// overlap cover any size from one to twice their width, and read no byte past the end.
inline bool sameText(std::string_view a, std::string_view b) {
    const size_t n = a.size();
    if (n != b.size()) return false;
    const char* x = a.data();
    const char* y = b.data();
    const auto same = [x, y](size_t at, auto width) {
        decltype(width) u;
        decltype(width) v;
        std::memcpy(&u, x + at, sizeof u);
        std::memcpy(&v, y + at, sizeof v);
        return u == v;
    };
    if (n >= 8) {
        for (size_t at = 0; at + 8 < n; at += 8) {
            if (!same(at, uint64_t{})) return false;
        }
        return same(n - 8, uint64_t{});
    }
    if (n >= 4) return same(0, uint32_t{}) && same(n - 4, uint32_t{});
    if (n >= 2) return same(0, uint16_t{}) && same(n - 2, uint16_t{});
    return n == 0 || *x == *y;
}
// to = from, without the copy when to holds the text already: a reused record most often gets
// the name it had.
inline void assignText(std::string& to, const std::string& from) {
    if (!sameText(to, from)) to = from;
}
// Names are compared on every call and lookup, and are mostly written alike: byte by byte first.
inline bool equalsNoCase(std::string_view a, std::string_view b) {
    return sameText(a, b) || (a.size() == b.size() && equalsNoCaseFolded(a, b));
}
// Letter case of the ASCII letters A-Z and a-z only; every other byte stays as it is. The text
// built-ins work on bytes, so that no byte of a multi-byte character is ever changed.
std::string lowerAscii(std::string_view text);
std::string upperAscii(std::string_view text);
bool equalsNoCaseAscii(std::string_view a, std::string_view b);
// Whether the characters at 1-based position pos, lower-cased, equal the lower-case keyword.
bool matchesAt(const std::string& text, int64_t pos, std::string_view keyword);
// The same, comparing exactly.
bool matchesExactAt(const std::string& text, int64_t pos, std::string_view keyword);

// Blanks that are trimmed are space characters only; tabs and line breaks stay.
std::string trimBlanks(std::string_view text);

}  // namespace zoq
