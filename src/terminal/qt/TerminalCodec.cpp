#include "terminal/qt/TerminalCodec.h"

#include <array>

namespace zoq {

namespace {

// Windows-1252 for 0x80..0x9F; the five codes it leaves free keep their own value.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t windows1252(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0) return kHighControls[byte - 0x80];
    return byte;
}

bool inRange(unsigned char byte, unsigned char low, unsigned char high) {
    return byte >= low && byte <= high;
}

// The sequence length a lead byte announces and the range its second byte must lie in.
struct Lead {
    size_t length = 1;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
};

Lead leadOf(unsigned char byte) {
    if (inRange(byte, 0xC2, 0xDF)) return {2, 0x80, 0xBF};
    if (byte == 0xE0) return {3, 0xA0, 0xBF};
    if (byte == 0xED) return {3, 0x80, 0x9F};
    if (inRange(byte, 0xE1, 0xEF)) return {3, 0x80, 0xBF};
    if (byte == 0xF0) return {4, 0x90, 0xBF};
    if (inRange(byte, 0xF1, 0xF3)) return {4, 0x80, 0xBF};
    if (byte == 0xF4) return {4, 0x80, 0x8F};
    return {};
}

unsigned char byteAt(std::string_view bytes, size_t pos) {
    return static_cast<unsigned char>(bytes[pos]);
}

// Length of the character at pos: its UTF-8 sequence, 1 for any other byte, 0 when the bytes
// end inside a sequence that may still be completed.
size_t characterLength(std::string_view bytes, size_t pos) {
    const Lead lead = leadOf(byteAt(bytes, pos));
    for (size_t k = 1; k < lead.length; ++k) {
        if (pos + k >= bytes.size()) return 0;
        const unsigned char next = byteAt(bytes, pos + k);
        const bool fits = k == 1 ? inRange(next, lead.low, lead.high) : inRange(next, 0x80, 0xBF);
        if (!fits) return 1;
    }
    return lead.length;
}

// Length of what shows as one thing at pos: a line break (CR LF counts once) or a character;
// 0 when it may still change (an unfinished sequence, a CR that an LF may follow).
size_t shownLength(std::string_view bytes, size_t pos) {
    if (bytes[pos] != '\r') return characterLength(bytes, pos);
    if (pos + 1 == bytes.size()) return 0;
    return bytes[pos + 1] == '\n' ? 2 : 1;
}

void appendShown(QString& out, std::string_view piece) {
    const unsigned char first = byteAt(piece, 0);
    if (first == '\r' || first == '\n') {
        out += QChar(u'\n');
    } else if (piece.size() == 1) {
        out += QChar(windows1252(first));
    } else {
        out += QString::fromUtf8(piece.data(), static_cast<qsizetype>(piece.size()));
    }
}

}  // namespace

QString decodeTerminalText(std::string_view bytes) {
    QString out;
    out.reserve(static_cast<qsizetype>(bytes.size()));
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t length = shownLength(bytes, pos);
        if (length == 0) length = 1;
        appendShown(out, bytes.substr(pos, length));
        pos += length;
    }
    return out;
}

size_t settledLength(std::string_view bytes) {
    size_t pos = 0;
    while (pos < bytes.size()) {
        const size_t length = shownLength(bytes, pos);
        if (length == 0) return pos;
        pos += length;
    }
    return pos;
}

std::vector<std::string_view> splitCharacters(std::string_view bytes) {
    std::vector<std::string_view> characters;
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t length = characterLength(bytes, pos);
        if (length == 0) length = 1;
        characters.push_back(bytes.substr(pos, length));
        pos += length;
    }
    return characters;
}

size_t lastCharacterLength(std::string_view bytes) {
    if (bytes.empty()) return 0;
    const size_t earliest = bytes.size() > 4 ? bytes.size() - 4 : 0;
    for (size_t start = bytes.size() - 1;; --start) {
        const unsigned char byte = byteAt(bytes, start);
        if (byte < 0x80 || byte >= 0xC0) {
            const size_t length = bytes.size() - start;
            return characterLength(bytes, start) == length ? length : 1;
        }
        if (start == earliest) return 1;
    }
}

std::string encodeTypedText(const QString& text) {
    return text.toUtf8().toStdString();
}

}  // namespace zoq
