// How the terminal's bytes look on screen. A valid UTF-8 sequence shows as its character, every
// other byte as its Windows-1252 character, and CR LF, a lone LF or a lone CR as one line break.
// Typed and pasted text enters the terminal as UTF-8.
#pragma once

#include <QString>
#include <cstddef>
#include <string>
#include <string_view>

namespace zoq {

QString decodeTerminalText(std::string_view bytes);

// How many leading bytes look the same whatever is appended later: all of them except an
// unfinished UTF-8 sequence or a CR at the very end.
size_t settledLength(std::string_view bytes);

// The number of bytes of the last character: a whole UTF-8 sequence, else one byte.
size_t lastCharacterLength(std::string_view bytes);

// Splits UTF-8 bytes into their characters (an invalid byte is a character of its own).
template <typename Visit>
void forEachCharacter(std::string_view bytes, Visit visit);

std::string encodeTypedText(const QString& text);

// Internal: the length of the character starting at pos; 0 when the bytes end inside it.
size_t characterLength(std::string_view bytes, size_t pos);

template <typename Visit>
void forEachCharacter(std::string_view bytes, Visit visit) {
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t length = characterLength(bytes, pos);
        if (length == 0) length = 1;
        visit(bytes.substr(pos, length));
        pos += length;
    }
}

}  // namespace zoq
