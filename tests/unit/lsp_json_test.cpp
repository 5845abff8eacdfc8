#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "lsp/JsonText.h"

namespace zoq::lsp {
namespace {

using namespace std::string_literals;

// One string as it stands in the JSON and the text it decodes to. Strings with a zero byte are
// written with the `s` suffix, as a plain literal would end there.
struct StringCase {
    const char* name;
    std::string written;                 // between the quotes
    std::optional<std::string> decoded;  // nothing: the parser refuses the string
};

// What Qt's parser and QString's UTF-8 make of each string (the server read every document
// through them before), and the strings that parser refuses.
const StringCase kStrings[] = {
    {"plain text", "plain {[,:]} text", "plain {[,:]} text"},
    {"the short escapes", R"(\"\\\/\b\f\n\r\t)", "\"\\/\b\f\n\r\t"},
    {"a NUL", R"(a\u0000b)", "a\0b"s},
    {"two bytes, either case", R"(\u00e9\u00E9)", "\xC3\xA9\xC3\xA9"},
    {"three bytes", R"(\u20AC\uFFFF)", "\xE2\x82\xAC\xEF\xBF\xBF"},
    {"a surrogate pair", R"(\uD83D\uDE00\ud83d\ude00)", "\xF0\x9F\x98\x80\xF0\x9F\x98\x80"},
    {"the last pair", R"(\uDBFF\uDFFF)", "\xF4\x8F\xBF\xBF"},
    {"a lone high surrogate at the end", R"(\uD83D)", "?"},
    {"a lone low surrogate", R"(\uDE00x)", "?x"},
    {"a high surrogate before a letter", R"(\uD83Dx)", "?x"},
    {"a high surrogate before another escape", R"(\uD83D\u0041\uD83D\n)", "?A?\n"},
    {"a high surrogate before a pair", R"(\uD83D\uD83D\uDE00)", "?\xF0\x9F\x98\x80"},
    {"low before high", R"(\uDE00\uD83D)", "??"},
    {"a high surrogate before a written pair", "\\uD83D\xF0\x9F\x98\x80", "?\xF0\x9F\x98\x80"},
    {"other escapes stand for their byte", R"(\x\'\a\0\U0041)", "x'a0U0041"},
    {"an escaped byte past ASCII is Latin-1", "\\\x80\\\xC3", "\xC2\x80\xC3\x83"},
    {"an escaped NUL", "\\\0"s, "\0"s},
    {"control bytes as written", "\x01\t\x1F\x7F\0"s, "\x01\t\x1F\x7F\0"s},
    {"written UTF-8",
     "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xE0\xA0\x80\xEE\x80\x80\xF4\x8F\xBF\xBF",
     "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xE0\xA0\x80\xEE\x80\x80\xF4\x8F\xBF\xBF"},
    {"short \\u", R"(\u12)", std::nullopt},
    {"\\u with no hex digit", R"(\uZZZZ)", std::nullopt},
    {"\\u with a sign", R"(\u+041)", std::nullopt},
    {"\\u with a blank", R"(\u 041)", std::nullopt},
    {"a high surrogate before a short \\u", R"(\uD83D\u12)", std::nullopt},
    {"a stray continuation byte", "a\x80", std::nullopt},
    {"an overlong two-byte form", "\xC0\x80", std::nullopt},
    {"another overlong two-byte form", "\xC1\xBF", std::nullopt},
    {"a cut two-byte form", "\xC3", std::nullopt},
    {"an overlong three-byte form", "\xE0\x80\x80", std::nullopt},
    {"a cut three-byte form", "\xE2\x82", std::nullopt},
    {"a written surrogate", "\xED\xA0\x80", std::nullopt},
    {"an overlong four-byte form", "\xF0\x80\x80\x80", std::nullopt},
    {"past U+10FFFF", "\xF4\x90\x80\x80", std::nullopt},
    {"a lead byte of no form", "\xF5\x80\x80\x80", std::nullopt},
    {"a byte never in UTF-8", "a\xFF", std::nullopt},
    {"an escape that takes the lead byte", "\\\xC3\xA9", std::nullopt},
};

TEST(LspJsonString, DecodesAndRefusesAsQtsParser) {
    for (const StringCase& c : kStrings) {
        // More text follows the closing quote, so that a scan that ran on to the end of the input
        // would show.
        const std::string json = "\"" + c.written + "\",\"next\"";
        const std::optional<JsonString> scanned = ScanJsonString(json, 0);
        const std::optional<std::string> read = ReadJsonString(json, 0);
        if (!c.decoded) {
            EXPECT_FALSE(scanned) << c.name;
            EXPECT_FALSE(read) << c.name;
            continue;
        }
        ASSERT_TRUE(scanned) << c.name;
        EXPECT_EQ(scanned->end, c.written.size() + 2) << c.name;
        EXPECT_EQ(scanned->length, c.decoded->size()) << c.name;
        EXPECT_EQ(read, c.decoded) << c.name;
    }
}

// The offset must point at an opening quote: `x` at 0 is refused, as is offset 3, the end of the
// three bytes of `"a"`, while offset 1 behind the `x` reads the string. A last quote that is
// escaped belongs to the text and closes nothing.
TEST(LspJsonString, RefusesWhatIsNoWholeString) {
    EXPECT_FALSE(ScanJsonString(R"("no end)", 0));
    EXPECT_FALSE(ScanJsonString(R"("escaped end\")", 0));
    EXPECT_FALSE(ScanJsonString(R"("cut \u00)", 0));
    EXPECT_FALSE(ScanJsonString(R"(x"a")", 0));
    EXPECT_FALSE(ScanJsonString(R"("a")", 3));
    EXPECT_EQ(ReadJsonString(R"(x"a")", 1), "a");
}

// A message, what remains of it, and the texts taken out in the order they stand. The list is
// empty where nothing is taken.
struct TakeCase {
    const char* name;
    std::string json;
    std::optional<std::string> rest;  // nothing: the message is read whole
    std::vector<std::string> texts;
};

const TakeCase kTakes[] = {
    {"an opened document",
     R"({"method":"textDocument/didOpen","params":{"textDocument":)"
     R"({"uri":"file:///a \"text\": {[","text":"one\r\n\"two\" {[,:]}","version":1}}})",
     R"({"method":"textDocument/didOpen","params":{"textDocument":)"
     R"({"uri":"file:///a \"text\": {[","text":"0","version":1}}})",
     {"one\r\n\"two\" {[,:]}"}},
    {"changes, whole and in a range",
     R"({ "params" : { "contentChanges" : [ { "text" : "all" } , )"
     R"({"range":{"start":{"line":0,"character":1},"end":{"line":0,"character":2}},)"
     R"("text":"\u00e9"} ], "textDocument":{"uri":"u"} } })",
     R"({ "params" : { "contentChanges" : [ { "text" : "0" } , )"
     R"({"range":{"start":{"line":0,"character":1},"end":{"line":0,"character":2}},)"
     R"("text":"1"} ], "textDocument":{"uri":"u"} } })",
     {"all", "\xC3\xA9"}},
    {"escaped keys",
     R"({"par\u0061ms":{"textDocument":{"te\u0078t":"a"}}})",
     R"({"par\u0061ms":{"textDocument":{"te\u0078t":"0"}}})",
     {"a"}},
    {"a key given twice: each value taken",
     R"({"params":{"textDocument":{"text":"a","text":"b"}},"params":{"textDocument":{"text":"c"}}})",
     R"({"params":{"textDocument":{"text":"0","text":"1"}},"params":{"textDocument":{"text":"2"}}})",
     {"a", "b", "c"}},
    {"texts in other places stay",
     R"({"result":{"params":{"textDocument":{"text":"a"}}},"params":{"text":"b",)"
     R"("other":{"text":"c"},"contentChanges":{"text":"d"},"textDocument":{"x":{"text":"e"}}}})",
     std::nullopt,
     {}},
    {"a text that is no string", R"({"params":{"textDocument":{"text":12}}})", std::nullopt, {}},
    {"a key that is no key", R"({"params":{"textDocument":{"text" "a"}}})", std::nullopt, {}},
    {"a refused text", R"({"params":{"textDocument":{"text":"a\u12"}}})", std::nullopt, {}},
    {"broken nesting", R"({"params":{"textDocument":{"text":"a"]}})", std::nullopt, {}},
    {"too deep",
     R"({"params":{"textDocument":{"text":"a","x":)" + std::string(2000, '['),
     std::nullopt,
     {}},
    {"an unterminated string after the text",
     R"({"params":{"textDocument":{"text":"a","b":"c)",
     std::nullopt,
     {}},
    {"no object", R"(["params",{"textDocument":{"text":"a"}}])", std::nullopt, {}},
};

TEST(LspJsonString, TakesTheDocumentsTextsOutOfAMessage) {
    for (const TakeCase& c : kTakes) {
        const std::optional<TakenTexts> taken = TakeDocumentTexts(c.json);
        // Stops the test on a difference, so that `c.rest` is read further down just when it holds
        // a value.
        ASSERT_EQ(taken.has_value(), c.rest.has_value()) << c.name;
        if (!taken) continue;
        EXPECT_EQ(taken->rest, *c.rest) << c.name;
        EXPECT_EQ(taken->texts, c.texts) << c.name;
    }
}

}  // namespace
}  // namespace zoq::lsp
