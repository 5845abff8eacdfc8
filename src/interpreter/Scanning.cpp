#include "interpreter/Scanning.h"

#include "diagnostics/ErrorKinds.h"
#include "diagnostics/Reporter.h"
#include "expression/Compiled.h"
#include "expression/Evaluator.h"
#include "quick/Quick.h"
#include "variables/Text.h"
#include "variables/Value.h"

namespace zoq {

namespace {

// An empty text stands for the running text. The result is a reference, not a copy, so that the
// address test in FindOutsideQuotes can still recognise the running text and use its store.
const std::string& textOrCurrent(const Runtime& rt, const std::string& text) {
    return text.empty() ? rt.CurrentText : text;
}

void syntaxError(Runtime& rt, const std::string& message) {
    ReportError(rt, kind::Syntax, message, rt.ScanPosition);
}

// A quote makes the scan jump to its partner, so nothing between the two is compared. In "a;b";
// the search for ; goes from the quote at 1 to the one at 5 and matches at 6. An unclosed quote is
// reported and gives 0, the same result as an absent target.
int32_t findOutsideQuotes(Runtime& rt, int32_t start, const std::string& text,
                          std::string_view target) {
    const int64_t length = static_cast<int64_t>(text.size());
    for (int64_t p = start; p <= length; ++p) {
        if (matchesAt(text, p, target)) return static_cast<int32_t>(p);
        if (codeAt(text, p) == '"') {
            const int32_t q = findText(text, "\"", p + 1);
            if (q == 0) {
                syntaxError(rt, "Expected end-quote.");
                return 0;
            }
            p = q;
        }
    }
    return 0;
}

// The argument's text and the position past its terminator; the position stays when there is no
// terminator.
BodyCache::Argument readRaw(Runtime& rt, int32_t startPos, std::string_view terminator,
                            const std::string& t) {
    const int32_t found = FindOutsideQuotes(rt, startPos, t, terminator);
    if (found == 0) {
        syntaxError(rt, "Expected '" + std::string(terminator) + "'");
        return {startPos, std::string()};
    }
    const int32_t rawLength = found - startPos;
    const std::string_view raw = std::string_view(t).substr(static_cast<size_t>(startPos - 1),
                                                            static_cast<size_t>(rawLength));
    return {startPos + rawLength + static_cast<int32_t>(terminator.size()), trimBlanks(raw)};
}

[[gnu::noinline]] std::string readArgument(Runtime& rt, int32_t& startPos,
                                           std::string_view terminator, bool evaluate,
                                           const std::string& text) {
    BodyCache* body = text.empty() ? rt.caches.current(rt.CurrentText) : nullptr;
    BodyCache::Argument argument =
        cachedAt(rt.caches, body ? &body->arguments : nullptr, startPos, terminator,
                 [&] { return readRaw(rt, startPos, terminator, textOrCurrent(rt, text)); });
    startPos = argument.end;
    return evaluate ? EvaluateText(rt, argument.text) : std::move(argument.text);
}

// Evaluates an argument just read, and keeps its conversion with the body when it was read and
// converted without a report. Only a body that may keep it keeps a copy of the text.
std::string evaluateRead(Runtime& rt, const ReadPlace& place, std::string text,
                         bool equalsCompares) {
    BodyCache* body = rt.DevMode ? nullptr : rt.caches.current(rt.CurrentText);
    if (!body || !place.readCleanly) return EvaluateExpression(rt, text, equalsCompares);
    const std::string written = text;
    std::string value = EvaluateExpression(rt, text, equalsCompares);
    if (auto compiled = KeptExpression(rt, written, equalsCompares)) {
        body->expressions.put(place.start, place.terminator,
                              {place.end, equalsCompares, written, std::move(compiled)});
    }
    return value;
}

}  // namespace

// A kept condition's number, which a whole number computed by the quick run gives without
// being written as text and read back.
double KeptConditionValueFully(Runtime& rt, const BodyCache::Expression& known) {
    KnownNumber number;
    const std::string value = EvaluateCompiled(rt, *known.compiled, known.text, &number);
    return number.known ? number.value : StrictNumber(value);
}

namespace {

// EvaluateArgument once the body had no conversion without a prefix to give.
[[gnu::noinline]] std::string evaluateArgument(Runtime& rt, int32_t& startPos,
                                               std::string_view terminator, bool equalsCompares,
                                               const std::string& prefix) {
    std::string joined;
    // A prefix changes what the conversion does, so it is part of the key: the terminator, a zero
    // character, then the prefix. key may point into joined, which therefore has to live until
    // evaluateRead has finished.
    if (!prefix.empty()) (joined.assign(terminator) += '\0') += prefix;
    const std::string_view key = prefix.empty() ? terminator : std::string_view(joined);
    if (!prefix.empty()) {
        if (const BodyCache::Expression* known =
                KnownExpression(rt, startPos, key, equalsCompares)) {
            startPos = known->end;
            return EvaluateCompiled(rt, *known->compiled, known->text);
        }
    }
    // ReadArgument moves startPos, and the conversion is filed under the place where the argument
    // began, so that is saved first. A read that raised the report count is evaluated but not
    // kept.
    const int32_t start = startPos;
    const uint64_t before = rt.caches.reports;
    std::string text = prefix + ReadArgument(rt, startPos, terminator, false);
    return evaluateRead(rt, {start, startPos, key, rt.caches.reports == before}, std::move(text),
                        equalsCompares);
}

}  // namespace

// Where a target stands in the running text depends on the text alone: the body remembers it.
int32_t FindOutsideQuotes(Runtime& rt, int32_t start, const std::string& text,
                          std::string_view target) {
    BodyCache* body = &text == &rt.CurrentText.str() ? rt.caches.current(text) : nullptr;
    return cachedAt(rt.caches, body ? &body->found : nullptr, start, target,
                    [&] { return findOutsideQuotes(rt, start, text, target); });
}

bool ContainsOutsideQuotes(Runtime& rt, int32_t start, const std::string& text,
                           std::string_view target) {
    return FindOutsideQuotes(rt, start, text, target) != 0;
}

// On a miss startPos is left alone, so the caller can read from the same place. The pointer refers
// to the body's own entry, not to a copy.
const std::string* KnownArgument(Runtime& rt, int32_t& startPos, std::string_view terminator) {
    BodyCache* body = rt.caches.current(rt.CurrentText);
    if (!body) return nullptr;
    const BodyCache::Argument* known = body->arguments.find(startPos, terminator);
    if (!known) return nullptr;
    startPos = known->end;
    return &known->text;
}

std::string ReadArgument(Runtime& rt, int32_t& startPos, std::string_view terminator, bool evaluate,
                         const std::string& text) {
    if (evaluate && text.empty()) return EvaluateArgument(rt, startPos, terminator, false);
    if (text.empty()) {
        if (const std::string* known = KnownArgument(rt, startPos, terminator)) return *known;
    }
    return readArgument(rt, startPos, terminator, evaluate, text);
}

std::string EvaluateArgument(Runtime& rt, int32_t& startPos, std::string_view terminator,
                             bool equalsCompares, const std::string& prefix) {
    if (prefix.empty()) {
        if (const BodyCache::Expression* known =
                KnownExpression(rt, startPos, terminator, equalsCompares)) {
            startPos = known->end;
            return EvaluateCompiled(rt, *known->compiled, known->text);
        }
    }
    return evaluateArgument(rt, startPos, terminator, equalsCompares, prefix);
}

// Turns a return into an assignment to the function's name: in a function area, return 5; is
// evaluated as area = 5. It tries the list body->returns, then the joined key, and otherwise
// EvaluateArgument, which can store the conversion for the next run.
void EvaluateReturn(Runtime& rt, BodyCache* current, int32_t& startPos,
                    const std::string& function) {
    BodyCache* body = rt.DevMode ? nullptr : current;
    const BodyCache::Expression* known = nullptr;
    if (body) {
        for (const BodyCache::ReturnAt& r : body->returns) {
            if (r.position == startPos && sameText(r.function, function)) {
                known = r.known;
                break;
            }
        }
        // The zero character needs its explicit length of 1: a string_view made from the literal
        // alone would be empty, and the key would not match the one evaluateArgument builds.
        if (!known) {
            // The key EvaluateArgument makes: the terminator, a '\0' and the prefix.
            known = body->expressions.findJoined(startPos,
                                                 {";", std::string_view("\0", 1), function, " = "});
            // Converted with "=" as comparison, the expression would compare the function's name
            // with the value instead of assigning it.
            if (known && known->equalsCompares) known = nullptr;
            // The list is searched from the front, so it stops growing at 64 entries; further
            // returns are still found by findJoined. Its entries point at conversions in
            // body->expressions and hold only while those stay in place.
            if (known && body->returns.size() < 64)
                body->returns.push_back({startPos, function, known});
        }
    }
    if (known) {
        startPos = known->end;
        RunConverted(rt, *known->compiled, known->text);
        return;
    }
    EvaluateArgument(rt, startPos, ";", false, function + " = ");
}

// The kept and the fresh path must give the same number, or a condition could change its outcome
// between its first run and later ones.
double EvaluateCondition(Runtime& rt, int32_t& startPos, std::string_view terminator) {
    if (const BodyCache::Expression* known = KnownExpression(rt, startPos, terminator, true)) {
        startPos = known->end;
        return KeptConditionValue(rt, *known);
    }
    return StrictNumber(EvaluateArgument(rt, startPos, terminator, true));
}

double EvaluateReadCondition(Runtime& rt, const ReadPlace& place, const std::string& text) {
    const BodyCache::Expression* known = KnownExpression(rt, place.start, place.terminator, true);
    // The end is compared too, since a conversion ending elsewhere covers a different stretch of
    // text than the caller read.
    if (known && known->end == place.end) return KeptConditionValue(rt, *known);
    return StrictNumber(evaluateRead(rt, place, text, true));
}

std::string ReadParenthesised(Runtime& rt, int32_t& startPos, const std::string& text) {
    const std::string& t = textOrCurrent(rt, text);
    const int32_t end = narrow32(static_cast<int64_t>(t.size()));
    int32_t depth = 0;
    for (int32_t i = narrow32(startPos); i <= end; i = narrow32(int64_t{i} + 1)) {
        const int c = codeAt(t, i);
        if (c == ')') {
            if (depth == 0) {
                const int32_t rawLength = i - startPos;
                std::string raw = midText(t, startPos, rawLength);
                startPos += rawLength + 1;
                return trimBlanks(raw);
            }
            depth = narrow32(int64_t{depth} - 1);
        } else if (c == '"') {
            const int32_t q = findText(t, "\"", i + 1);
            if (q != 0) i = q;
        } else if (c == '(') {
            depth = narrow32(int64_t{depth} + 1);
        }
    }
    syntaxError(rt, "Expected ')'");
    return std::string();
}

std::vector<std::string> SplitArguments(Runtime& rt, const std::string& text,
                                        const std::string& separator) {
    const std::string t = text + separator;
    const int32_t length = narrow32(static_cast<int64_t>(t.size()));
    std::vector<std::string> pieces;
    int32_t last = 0;
    int32_t p = 1;
    while (p <= length) {
        if (codeAt(t, p) == '"') {
            const int32_t q = findText(t, "\"", p + 1);
            if (q == 0) {
                syntaxError(rt, "Expected character 34");
                return {};
            }
            p = q;
        }
        if (codeAt(t, p) == '(') {
            if (findText(t, ")", p + 1) == 0) {
                syntaxError(rt, "Expected ')'");
                return {};
            }
            p += 1;
            ReadParenthesised(rt, p, t);
        }
        // A separator of several characters is passed over whole, so that no piece starts with
        // the rest of it.
        if (matchesExactAt(t, p, separator)) {
            std::string piece = midText(t, last + 1, p - last - 1);
            if (!piece.empty()) pieces.push_back(std::move(piece));
            p += static_cast<int32_t>(separator.size()) - 1;
            last = narrow32(p);
        }
        p += 1;
    }
    return pieces;
}

std::vector<std::string> SplitAtCommas(Runtime& rt, const std::string& text) {
    if (!rt.caches.enabled) return SplitArguments(rt, text, ",");
    auto& store = rt.caches.commaLists;
    auto hit = store.find(text);
    if (hit != store.end()) return hit->second;
    const uint64_t before = rt.caches.reports;
    std::vector<std::string> pieces = SplitArguments(rt, text, ",");
    // A split that reported is not stored, so the same text is split and reported again next time.
    if (rt.caches.reports == before) store.emplace(text, pieces);
    return pieces;
}

// Results are compared as text, and the first match ends the loop, leaving later case values
// unevaluated.
bool MatchesCaseList(Runtime& rt, const std::string& value,
                     const std::vector<std::string>& caseValues, bool equalsCompares) {
    for (const std::string& caseValue : caseValues) {
        std::string expression = caseValue;
        if (EvaluateExpression(rt, expression, equalsCompares) == value) return true;
    }
    return false;
}

std::string StatementArgument(Runtime& rt, int32_t& position, int32_t keywordLength) {
    position += keywordLength;
    return ReadArgument(rt, position, ";", true);
}

}  // namespace zoq
