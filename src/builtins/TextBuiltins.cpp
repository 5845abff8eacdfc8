// The text built-ins: letter case, trimming, replacing, character codes, lengths, slices and
// searches. Text is bytes here: one byte is one character, codes run from 0 to 255, and only the
// ASCII letters have a letter case. Positions are 1-based.
#include <algorithm>

#include "builtins/Arguments.h"
#include "builtins/Builtins.h"
#include "variables/Text.h"

namespace zoq {

namespace {

using args::List;

void lcase(Runtime&, const List& a, VariableRecord& r) {
    r.Value = lowerAscii(args::text(a, 0));
}

void ucase(Runtime&, const List& a, VariableRecord& r) {
    r.Value = upperAscii(args::text(a, 0));
}

// Space characters only; tabs and line breaks stay.
void trim(Runtime&, const List& a, VariableRecord& r) {
    r.Value = trimBlanks(args::text(a, 0));
}

constexpr std::string_view kOperatorCharacters = "+-*/\\&><=^%";

void isop(Runtime&, const List& a, VariableRecord& r) {
    const std::string_view t = args::text(a, 0);
    args::truth(r, t.size() == 1 && kOperatorCharacters.find(t[0]) != std::string_view::npos);
}

size_t countOccurrences(const std::string_view text, const std::string_view what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + what.size()))
        ++n;
    return n;
}

// Left to right without overlaps; an empty search text changes nothing.
void replace(Runtime&, const List& a, VariableRecord& r) {
    const std::string_view text = args::text(a, 0);
    const std::string_view what = args::text(a, 1);
    const std::string_view with = args::text(a, 2);
    if (what.empty()) {
        r.Value = text;
        return;
    }
    const size_t n = countOccurrences(text, what);
    args::checkLength(static_cast<int64_t>(text.size()) +
                      static_cast<int64_t>(n) *
                          (static_cast<int64_t>(with.size()) - static_cast<int64_t>(what.size())));
    size_t from = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, from)) {
        r.Value.append(text, from, at - from).append(with);
        from = at + what.size();
    }
    r.Value.append(text, from);
}

void asc(Runtime&, const List& a, VariableRecord& r) {
    args::integerText(r, static_cast<unsigned char>(args::nonEmptyText(a, 0)[0]));
}

void chr(Runtime&, const List& a, VariableRecord& r) {
    r.Value = std::string(1, args::code(a, 0));
}

void len(Runtime&, const List& a, VariableRecord& r) {
    args::integerText(r, static_cast<int64_t>(args::text(a, 0).size()));
}

// string(count, text): the first character of text, count times.
void string(Runtime&, const List& a, VariableRecord& r) {
    const int32_t n = args::count(a, 0);
    const char c = args::nonEmptyText(a, 1)[0];
    args::checkLength(n);
    r.Value.assign(static_cast<size_t>(n), c);
}

void right(Runtime&, const List& a, VariableRecord& r) {
    const std::string_view t = args::text(a, 0);
    const size_t n = std::min(static_cast<size_t>(args::count(a, 1)), t.size());
    r.Value = t.substr(t.size() - n);
}

void left(Runtime&, const List& a, VariableRecord& r) {
    const std::string_view t = args::text(a, 0);
    r.Value = t.substr(0, static_cast<size_t>(args::count(a, 1)));
}

// instr(start, text, searched): note the order.
void instr(Runtime&, const List& a, VariableRecord& r) {
    const int32_t from = args::start(a, 0);
    const std::string_view t = args::text(a, 1);
    const std::string_view what = args::text(a, 2);
    if (t.empty() || from > static_cast<int64_t>(t.size())) {
        args::integerText(r, 0);
    } else if (what.empty()) {
        args::integerText(r, from);
    } else {
        args::integerText(r, findText(t, what, from));
    }
}

// mid(text, start) to the end, or mid(text, start, length).
void mid(Runtime&, const List& a, VariableRecord& r) {
    const int32_t from = args::start(a, 1);
    if (a.size() == 2) {
        r.Value = midText(args::text(a, 0), from);
    } else {
        r.Value = midText(args::text(a, 0), from, args::count(a, 2));
    }
}

const BuiltinFunction textlib[] = {
    {"lcase", 1, 1, lcase, true}, {"ucase", 1, 1, ucase, true},     {"trim", 1, 1, trim, true},
    {"isop", 1, 1, isop, true},   {"replace", 3, 3, replace, true}, {"asc", 1, 1, asc, true},
    {"chr", 1, 1, chr, true},     {"len", 1, 1, len, true},         {"string", 2, 2, string, true},
    {"right", 2, 2, right, true}, {"left", 2, 2, left, true},       {"instr", 3, 3, instr, true},
    {"mid", 2, 3, mid, true},
};

}  // namespace

std::span<const BuiltinFunction> TextBuiltins() {
    return textlib;
}

}  // namespace zoq
