#include "lsp/JsonText.h"

namespace zoq::lsp {

namespace {

constexpr size_t kRefused = std::string_view::npos;

bool isHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The unit of the four hex digits at `at`; false when there are not four.
bool readHexUnit(std::string_view json, size_t at, char16_t& unit) {
    if (json.size() - at < 4) return false;
    unsigned value = 0;
    for (size_t i = at; i < at + 4; ++i) {
        const int digit = hexValue(json[i]);
        if (digit < 0) return false;
        value = value * 16 + static_cast<unsigned>(digit);
    }
    unit = static_cast<char16_t>(value);
    return true;
}

// The unit a backslash and this byte stand for: the five control escapes, else the byte itself
// as a Latin-1 character (which covers \" \\ and \/).
char16_t escapedUnit(char c) {
    switch (c) {
        case 'b':
            return 0x08;
        case 'f':
            return 0x0C;
        case 'n':
            return 0x0A;
        case 'r':
            return 0x0D;
        case 't':
            return 0x09;
        default:
            return static_cast<unsigned char>(c);
    }
}

// The length of the UTF-8 sequence at `at`, 0 when it is none: a stray or missing continuation
// byte, an overlong form, a surrogate or a code point past U+10FFFF.
size_t utf8Length(std::string_view text, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (text.size() - at < length || byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (size_t i = at + 2; i < at + length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
    }
    return length;
}

// What only counts the bytes a string decodes to.
struct Counter {
    size_t length = 0;
    void append(const char*, size_t count) { length += count; }
};

// The UTF-16 units of escapes written out in UTF-8, as QString gives them: a high surrogate waits
// for the unit after it, a pair becomes one four-byte character, a lone surrogate "?".
template <typename Out>
class UnitWriter {
  public:
    explicit UnitWriter(Out& out) : out_(out) {}
    void unit(char16_t unit) {
        if (high_ != 0) {
            if (isLowSurrogate(unit)) {
                const char32_t point =
                    0x10000 + ((char32_t{high_} - 0xD800) << 10) + (char32_t{unit} - 0xDC00);
                high_ = 0;
                write(point);
                return;
            }
            flush();
        }
        if (isHighSurrogate(unit)) {
            high_ = unit;
        } else if (isLowSurrogate(unit)) {
            out_.append("?", 1);
        } else {
            write(unit);
        }
    }
    // Ends a high surrogate that no low one follows.
    void flush() {
        if (high_ == 0) return;
        high_ = 0;
        out_.append("?", 1);
    }

  private:
    void write(char32_t point) {
        char bytes[4];
        size_t count = 0;
        if (point < 0x80) {
            bytes[count++] = static_cast<char>(point);
        } else if (point < 0x800) {
            bytes[count++] = static_cast<char>(0xC0 | (point >> 6));
            bytes[count++] = static_cast<char>(0x80 | (point & 0x3F));
        } else if (point < 0x10000) {
            bytes[count++] = static_cast<char>(0xE0 | (point >> 12));
            bytes[count++] = static_cast<char>(0x80 | ((point >> 6) & 0x3F));
            bytes[count++] = static_cast<char>(0x80 | (point & 0x3F));
        } else {
            bytes[count++] = static_cast<char>(0xF0 | (point >> 18));
            bytes[count++] = static_cast<char>(0x80 | ((point >> 12) & 0x3F));
            bytes[count++] = static_cast<char>(0x80 | ((point >> 6) & 0x3F));
            bytes[count++] = static_cast<char>(0x80 | (point & 0x3F));
        }
        out_.append(bytes, count);
    }

    Out& out_;
    char16_t high_ = 0;
};

bool standsForItself(char c) {
    return c != '"' && c != '\\' && static_cast<unsigned char>(c) < 0x80;
}

// Walks the string whose opening quote stands at `at` and hands its decoded text to out, piece
// by piece; the offset after its closing quote, or kRefused.
template <typename Out>
size_t walkString(std::string_view json, size_t at, Out& out) {
    UnitWriter<Out> units(out);
    size_t i = at + 1;
    while (i < json.size()) {
        size_t run = i;
        while (run < json.size() && standsForItself(json[run]))
            ++run;
        if (run > i) {
            units.flush();
            out.append(json.data() + i, run - i);
            i = run;
            continue;
        }
        if (json[i] == '"') {
            units.flush();
            return i + 1;
        }
        if (json[i] == '\\') {
            if (i + 1 >= json.size()) return kRefused;
            if (json[i + 1] != 'u') {
                units.unit(escapedUnit(json[i + 1]));
                i += 2;
                continue;
            }
            char16_t unit = 0;
            if (!readHexUnit(json, i + 2, unit)) return kRefused;
            units.unit(unit);
            i += 6;
            continue;
        }
        const size_t length = utf8Length(json, i);
        if (length == 0) return kRefused;
        units.flush();
        out.append(json.data() + i, length);
        i += length;
    }
    return kRefused;
}

// The offset after the string at `at`, found without reading it; kRefused when it never ends.
size_t skipString(std::string_view json, size_t at) {
    size_t i = at + 1;
    for (;;) {
        i = json.find_first_of("\"\\", i);
        if (i == std::string_view::npos) return kRefused;
        if (json[i] == '"') return i + 1;
        i += 2;
    }
}

// The places of a message that lead to a document's text.
enum class Node { Other, Root, Params, TextDocument, Changes, Change };
enum class Key { Other, Params, TextDocument, ContentChanges, Text };

struct Container {
    Node node = Node::Other;
    bool object = false;
    bool expectKey = true;  // in an object: the next string is a key
    Key key = Key::Other;   // in an object: the key of the value being read
};

// Deeper nesting is the parser's fault to report.
constexpr size_t kMaxDepth = 1024;

Key keyAt(std::string_view json, size_t at, size_t end) {
    // The longest of the keys, every character escaped, is far shorter.
    if (end - at > 128) return Key::Other;
    const std::optional<std::string> key = ReadJsonString(json, at);
    if (!key) return Key::Other;
    if (*key == "params") return Key::Params;
    if (*key == "textDocument") return Key::TextDocument;
    if (*key == "contentChanges") return Key::ContentChanges;
    if (*key == "text") return Key::Text;
    return Key::Other;
}

Node childOf(const std::vector<Container>& open, bool object) {
    if (open.empty()) return object ? Node::Root : Node::Other;
    const Container& parent = open.back();
    if (parent.object && parent.expectKey) return Node::Other;
    if (parent.node == Node::Root && parent.key == Key::Params && object) return Node::Params;
    if (parent.node == Node::Params && parent.key == Key::TextDocument && object)
        return Node::TextDocument;
    if (parent.node == Node::Params && parent.key == Key::ContentChanges && !object)
        return Node::Changes;
    if (parent.node == Node::Changes && object) return Node::Change;
    return Node::Other;
}

bool holdsText(const std::vector<Container>& open) {
    if (open.empty()) return false;
    const Container& in = open.back();
    return in.object && !in.expectKey && in.key == Key::Text &&
           (in.node == Node::TextDocument || in.node == Node::Change);
}

// The strings that hold a document's text; false when one is refused or the nesting is broken.
bool findTexts(std::string_view json, std::vector<JsonString>& found) {
    std::vector<Container> open;
    for (size_t i = 0; i < json.size();) {
        const char c = json[i];
        if (c == '"') {
            size_t end = kRefused;
            if (holdsText(open)) {
                const std::optional<JsonString> text = ScanJsonString(json, i);
                if (!text) return false;
                found.push_back(*text);
                end = text->end;
            } else {
                end = skipString(json, i);
                if (end == kRefused) return false;
                if (!open.empty() && open.back().object && open.back().expectKey)
                    open.back().key = keyAt(json, i, end);
            }
            i = end;
            continue;
        }
        if (c == '{' || c == '[') {
            if (open.size() >= kMaxDepth) return false;
            const bool object = c == '{';
            open.push_back(Container{childOf(open, object), object});
        } else if (c == '}' || c == ']') {
            if (open.empty() || open.back().object != (c == '}')) return false;
            open.pop_back();
        } else if (c == ',' && !open.empty()) {
            open.back().expectKey = true;
        } else if (c == ':' && !open.empty()) {
            open.back().expectKey = false;
        }
        ++i;
    }
    return true;
}

}  // namespace

std::optional<JsonString> ScanJsonString(std::string_view json, size_t at) {
    if (at >= json.size() || json[at] != '"') return std::nullopt;
    Counter counter;
    const size_t end = walkString(json, at, counter);
    if (end == kRefused) return std::nullopt;
    return JsonString{at, end, counter.length};
}

std::string DecodeJsonString(std::string_view json, const JsonString& string) {
    std::string text;
    text.reserve(string.length);
    walkString(json, string.begin, text);
    return text;
}

std::optional<std::string> ReadJsonString(std::string_view json, size_t at) {
    const std::optional<JsonString> string = ScanJsonString(json, at);
    if (!string) return std::nullopt;
    return DecodeJsonString(json, *string);
}

std::optional<TakenTexts> TakeDocumentTexts(std::string_view json) {
    std::vector<JsonString> found;
    if (!findTexts(json, found) || found.empty()) return std::nullopt;
    TakenTexts taken;
    size_t kept = json.size();
    for (const JsonString& text : found)
        kept -= text.end - text.begin;
    taken.rest.reserve(kept + found.size() * 24);
    taken.texts.reserve(found.size());
    size_t from = 0;
    for (const JsonString& text : found) {
        taken.rest.append(json.substr(from, text.begin - from));
        taken.rest += '"' + std::to_string(taken.texts.size()) + '"';
        taken.texts.push_back(DecodeJsonString(json, text));
        from = text.end;
    }
    taken.rest.append(json.substr(from));
    return taken;
}

}  // namespace zoq::lsp
