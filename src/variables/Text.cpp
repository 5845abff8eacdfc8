/*
 * Works on texts as plain bytes and takes positions counted from 1, turning them into 0-based
 * offsets where the text is read. A position past the end gives an empty, zero or false result,
 * not an error. Letter case comes in two kinds: lowerChar and upperChar also fold the accented
 * letters and serve the whole-text functions, matchesAt and the folded comparison, while the Ascii
 * functions leave bytes from 0x80 up alone.
 */
#include "variables/Text.h"

#include <array>
#include <cstring>

namespace zoq {

// A pos below 1 moves to 1 without shortening len: pos -2 with len 3 on "abcdef" gives "abc".
std::string midText(std::string_view text, int64_t pos, int64_t len) {
    if (pos < 1) pos = 1;
    // substr throws when its offset is past the end, so such a pos must return here. A len that
    // runs too far is cut by substr itself: pos 4 with len 10 on "hello" gives "lo".
    if (len <= 0 || pos > static_cast<int64_t>(text.size())) return std::string();
    return std::string(text.substr(static_cast<size_t>(pos - 1), static_cast<size_t>(len)));
}

std::string midText(std::string_view text, int64_t pos) {
    return midText(text, pos, static_cast<int64_t>(text.size()));
}

int32_t findText(std::string_view text, std::string_view what, int64_t start) {
    if (start < 1) start = 1;
    // One past the last character still counts as a start: in "abc" from 4, an empty what is found
    // at 4 and a longer one gives 0.
    if (start > static_cast<int64_t>(text.size()) + 1) return 0;
    const auto from = static_cast<size_t>(start - 1);
    if (what.empty()) return static_cast<int32_t>(start);
    if (text.size() - from < what.size()) return 0;
    // The C library's search skips ahead by what it has seen, where a search for the first
    // character and a comparison at each of its places is slow on a text full of that character.
    const void* found = memmem(text.data() + from, text.size() - from, what.data(), what.size());
    if (!found) return 0;
    return static_cast<int32_t>(static_cast<const char*>(found) - text.data() + 1);
}

char lowerChar(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u >= 'A' && u <= 'Z') return static_cast<char>(u + 32);
    // 0xD7 is the multiplication sign, which sits among the accented capitals but has no case;
    // upperChar leaves out the division sign 0xF7 likewise.
    if (u >= 0xC0 && u <= 0xDE && u != 0xD7) return static_cast<char>(u + 32);
    if (u == 0x8A || u == 0x8C || u == 0x8E) return static_cast<char>(u + 16);
    if (u == 0x9F) return static_cast<char>(0xFF);
    return c;
}

char upperChar(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u >= 'a' && u <= 'z') return static_cast<char>(u - 32);
    if (u >= 0xE0 && u <= 0xFE && u != 0xF7) return static_cast<char>(u - 32);
    if (u == 0x9A || u == 0x9C || u == 0x9E) return static_cast<char>(u - 16);
    if (u == 0xFF) return static_cast<char>(0x9F);
    return c;
}

std::string lowerText(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = lowerChar(c);
    return out;
}

std::string upperText(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = upperChar(c);
    return out;
}

// The lower case of each byte comes from a table.
bool equalsNoCaseFolded(std::string_view a, std::string_view b) {
    static const std::array<char, 256> lower = [] {
        std::array<char, 256> table{};
        for (int c = 0; c < 256; ++c)
            table[static_cast<size_t>(c)] = lowerChar(static_cast<char>(c));
        return table;
    }();
    // b is read up to a's size, so the sizes must be equal before the call. The casts to unsigned
    // char keep bytes from 0x80 up from becoming negative indexes where char is signed.
    for (size_t i = 0; i < a.size(); ++i) {
        if (lower[static_cast<unsigned char>(a[i])] != lower[static_cast<unsigned char>(b[i])]) {
            return false;
        }
    }
    return true;
}

namespace {

char lowerAsciiChar(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}
char upperAsciiChar(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

}  // namespace

std::string lowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = lowerAsciiChar(c);
    return out;
}

std::string upperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = upperAsciiChar(c);
    return out;
}

bool equalsNoCaseAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (lowerAsciiChar(a[i]) != lowerAsciiChar(b[i])) return false;
    }
    return true;
}

bool matchesAt(const std::string& text, int64_t pos, std::string_view keyword) {
    // An empty keyword matches up to one past the end.
    if (pos < 1 ||
        pos - 1 + static_cast<int64_t>(keyword.size()) > static_cast<int64_t>(text.size()))
        return false;
    for (size_t i = 0; i < keyword.size(); ++i) {
        if (lowerChar(text[static_cast<size_t>(pos - 1) + i]) != lowerChar(keyword[i]))
            return false;
    }
    return true;
}

bool matchesExactAt(const std::string& text, int64_t pos, std::string_view keyword) {
    if (pos < 1 ||
        pos - 1 + static_cast<int64_t>(keyword.size()) > static_cast<int64_t>(text.size()))
        return false;
    // The check above also keeps compare from throwing on an offset past the end.
    return text.compare(static_cast<size_t>(pos - 1), keyword.size(), keyword) == 0;
}

std::string trimBlanks(std::string_view text) {
    size_t b = 0, e = text.size();
    while (b < e && text[b] == ' ')
        ++b;
    // Stopping at b leaves an empty result for a text of spaces alone.
    while (e > b && text[e - 1] == ' ')
        --e;
    return std::string(text.substr(b, e - b));
}

}  // namespace zoq
