// The text functions of the library: equality byte for byte (the comparison `==` compares
// numbers when both sides read as numbers), formatting, padding to a width, and the tests of a
// text's start and end.
#include "builtins/Arguments.h"
#include "builtins/Builtins.h"
#include "builtins/Format.h"

namespace zoq {

namespace {

using args::List;

void same(Runtime&, const List& a, VariableRecord& r) {
    args::truth(r, args::textOf(a, 0) == args::textOf(a, 1));
}

void format(Runtime&, const List& a, VariableRecord& r) {
    r.Value = FormatValues(args::textOf(a, 0), a.records().subspan(1));
}

// The fill character of lpad and rpad: the first of the text, a blank when none is given.
char fillOf(const List& a) {
    return a.size() == 3 ? args::nonEmptyText(a, 2)[0] : ' ';
}

// lpad(text, width[, fill]): the fill before the text up to the width; a longer text stays.
void lpad(Runtime&, const List& a, VariableRecord& r) {
    const std::string& text = args::textOf(a, 0);
    const int32_t width = args::count(a, 1);
    const char fill = fillOf(a);
    args::checkLength(width);
    const size_t n = static_cast<size_t>(width);
    r.Value = n > text.size() ? std::string(n - text.size(), fill) + text : text;
}

void rpad(Runtime&, const List& a, VariableRecord& r) {
    const std::string& text = args::textOf(a, 0);
    const int32_t width = args::count(a, 1);
    const char fill = fillOf(a);
    args::checkLength(width);
    const size_t n = static_cast<size_t>(width);
    r.Value = n > text.size() ? text + std::string(n - text.size(), fill) : text;
}

void startswith(Runtime&, const List& a, VariableRecord& r) {
    args::truth(r, std::string_view(args::textOf(a, 0)).starts_with(args::textOf(a, 1)));
}

void endswith(Runtime&, const List& a, VariableRecord& r) {
    args::truth(r, std::string_view(args::textOf(a, 0)).ends_with(args::textOf(a, 1)));
}

const BuiltinFunction textlibrary[] = {
    {"same", 2, 2, same}, {"format", 1, kAnyNumber, format}, {"lpad", 2, 3, lpad},
    {"rpad", 2, 3, rpad}, {"startswith", 2, 2, startswith},  {"endswith", 2, 2, endswith},
};

}  // namespace

std::span<const BuiltinFunction> TextLibrary() {
    return textlibrary;
}

}  // namespace zoq
