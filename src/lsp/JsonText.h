// The strings of the protocol's JSON read straight from a frame's bytes, so that a document's
// text goes from the frame into the text the server keeps without passing through a parsed
// message, a UTF-16 copy and its conversion back. A string reads exactly as Qt's JSON parser and
// QString's UTF-8 give it: every escape, \u surrogate pairs joined, a lone surrogate as "?", a
// backslash before any other byte standing for that byte as a Latin-1 character; and the strings
// that parser refuses (unterminated, a \u without four hex digits, bytes that are not UTF-8) are
// refused here too.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zoq::lsp {

// A string of the JSON text: where it ends and the size of its decoded text.
struct JsonString {
    size_t begin = 0;   // its opening quote
    size_t end = 0;     // after its closing quote
    size_t length = 0;  // bytes of the decoded text (UTF-8)
};

// The string whose opening quote stands at `at`; nothing when the parser would refuse it.
std::optional<JsonString> ScanJsonString(std::string_view json, size_t at);
// The decoded text of a string that ScanJsonString accepted, in one allocation of its size.
std::string DecodeJsonString(std::string_view json, const JsonString& string);
// Both at once: the decoded text of the string at `at`, or nothing when it is refused.
std::optional<std::string> ReadJsonString(std::string_view json, size_t at);

// A message whose documents' texts have been taken out of it.
struct TakenTexts {
    // The message with each text replaced by its index into texts, as a string: "0", "1", …
    std::string rest;
    std::vector<std::string> texts;
};

// Takes out the texts a message carries where the server reads them (params.textDocument.text
// and params.contentChanges[i].text, every string value there, duplicate keys included).
// Nothing when there is none, or when one of them is a string the parser refuses: the message
// is then read whole, so that a fault is reported as the parser reports it.
std::optional<TakenTexts> TakeDocumentTexts(std::string_view json);

}  // namespace zoq::lsp
