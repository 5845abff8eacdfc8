// How the terminal's bytes look on screen. A valid UTF-8 sequence shows as its character, every
// other byte as its Windows-1252 character, and CR LF, a lone LF or a lone CR as one line break.
// Typed and pasted text enters the terminal as UTF-8.
#pragma once

#include <QString>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zoq {

QString decodeTerminalText(std::string_view bytes);

// How many leading bytes look the same whatever is appended later: all of them except an
// unfinished UTF-8 sequence or a CR at the very end.
size_t settledLength(std::string_view bytes);

// The characters of the bytes: each valid UTF-8 sequence, and each other byte on its own.
std::vector<std::string_view> splitCharacters(std::string_view bytes);

// The number of bytes of the last character: a whole UTF-8 sequence, else one byte.
size_t lastCharacterLength(std::string_view bytes);

std::string encodeTypedText(const QString& text);

}  // namespace zoq
