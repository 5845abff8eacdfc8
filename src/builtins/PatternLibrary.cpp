// The regular-expression functions of the library: a search, the first match with its groups,
// and replacing every match. The patterns are PCRE2's; the run keeps each compiled pattern
// (Runtime::patterns).
#include "builtins/Arguments.h"
#include "builtins/Builtins.h"
#include "builtins/PatternCache.h"

namespace zoq {

namespace {

using args::List;

// rematch(text, pattern): a match anywhere counts; `^` anchors it.
void rematch(Runtime& rt, const List& a, VariableRecord& r) {
    args::truth(r, rt.patterns.matches(args::textOf(a, 0), args::textOf(a, 1)));
}

// refind(text, pattern): the whole match and its groups; an empty array when none.
void refind(Runtime& rt, const List& a, VariableRecord& r) {
    args::arrayResult(r, rt.patterns.find(args::textOf(a, 0), args::textOf(a, 1)));
}

// rereplace(text, pattern, with): every match, with $1-style groups.
void rereplace(Runtime& rt, const List& a, VariableRecord& r) {
    r.Value = rt.patterns.replace(args::textOf(a, 0), args::textOf(a, 1), args::textOf(a, 2));
}

const BuiltinFunction patternlibrary[] = {
    {"rematch", 2, 2, rematch},
    {"refind", 2, 2, refind},
    {"rereplace", 3, 3, rereplace},
};

}  // namespace

std::span<const BuiltinFunction> PatternLibrary() {
    return patternlibrary;
}

}  // namespace zoq
