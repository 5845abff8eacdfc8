// The finders scan CurrentText when a block end is first needed from a position (the body
// remembers it; findCase evaluates its labels and always scans). findCase, findSwitchEnd,
// FindLoopEnd and FindLoopStart compare their keywords exactly, in lower case; FindIfEnd ignores
// case; FindForEnd finds "next " in any case but compares the loop variable's name exactly.
#include "interpreter/BlockFinders.h"

#include <string_view>
#include <vector>

#include "diagnostics/ErrorKinds.h"
#include "diagnostics/Reporter.h"
#include "expression/Compiled.h"
#include "expression/Evaluator.h"
#include "expression/Stack.h"
#include "interpreter/Scanning.h"
#include "quick/Quick.h"
#include "variables/Text.h"
#include "variables/Value.h"

namespace zoq {

namespace {

constexpr int kQuote = 34;

int32_t textLength(const Runtime& rt) {
    return static_cast<int32_t>(rt.CurrentText.size());
}

bool isWordCode(int code) {
    return code >= 65 && code <= 122;
}

bool exactAt(const Runtime& rt, int32_t pos, std::string_view keyword) {
    return matchesExactAt(rt.CurrentText, pos, keyword);
}

bool loopStartsAt(const Runtime& rt, int32_t pos) {
    return exactAt(rt, pos, "do until ") || exactAt(rt, pos, "do while ");
}

// Forward finders jump from a double quote to the next one, so that quoted keywords are ignored.
int32_t skipQuote(const Runtime& rt, int32_t pos) {
    if (codeAt(rt.CurrentText, pos) != kQuote) return pos;
    int32_t closing = findText(rt.CurrentText.str(), "\"", pos + 1);
    return closing == 0 ? pos : closing;
}

int32_t fail(Runtime& rt, const std::string& message) {
    ReportError(rt, kind::Syntax, message, rt.ScanPosition);
    return 0;
}

// The keywords findCase decides on, tested in this order.
enum class CaseMark : int8_t { None, Case, Default, Switch, Endswitch };

CaseMark caseMarkAt(const Runtime& rt, int32_t i) {
    if (exactAt(rt, i, "case ")) return CaseMark::Case;
    if (exactAt(rt, i, "default:")) return CaseMark::Default;
    if (exactAt(rt, i, "switch ")) return CaseMark::Switch;
    if (exactAt(rt, i, "endswitch;") && CheckIfAlone(rt, i, 10)) return CaseMark::Endswitch;
    return CaseMark::None;
}

// The first position from i on where findCase has a keyword to decide on, and the keyword,
// passing over quoted text; past the end when there is none. The labels are evaluated each time
// they are reached, but where they stand depends on the text alone, so a body remembers it.
[[gnu::noinline]] int32_t findCaseMark(const Runtime& rt, BodyCache* body, int32_t from,
                                       CaseMark& mark) {
    const bool kept = body && from >= 1 && static_cast<size_t>(from) < body->caseMarks.size();
    int32_t i = from;
    mark = CaseMark::None;
    for (; i <= textLength(rt); ++i) {
        mark = caseMarkAt(rt, i);
        if (mark != CaseMark::None) break;
        i = skipQuote(rt, i);
    }
    if (kept) {
        body->caseMarks[static_cast<size_t>(from)] = i;
        body->caseKinds[static_cast<size_t>(from)] = static_cast<int8_t>(mark);
    }
    return i;
}

inline int32_t caseMark(const Runtime& rt, BodyCache* body, int32_t from, CaseMark& mark) {
    const bool kept = body && from >= 1 && static_cast<size_t>(from) < body->caseMarks.size();
    if (kept && body->caseMarks[static_cast<size_t>(from)] != 0) {
        mark = static_cast<CaseMark>(body->caseKinds[static_cast<size_t>(from)]);
        return body->caseMarks[static_cast<size_t>(from)];
    }
    return findCaseMark(rt, body, from, mark);
}

// A literal label is its text, compared as it stands, where the quick run would take it.
bool literalLabelsQuick(const Runtime& rt) {
    return rt.caches.enabled && rt.StackPoolSize < kStackPoolLimit - 1;
}

// The labels are evaluated in order until one gives the switch's value. Once every label of a
// case has been read, split and converted without a report, the body keeps them converted.
// literalOnly turns false when a label was evaluated rather than compared as a literal.
bool caseListMatches(Runtime& rt, BodyCache* current, int32_t& pos, const std::string& caseValue,
                     bool& literalOnly) {
    BodyCache* body = rt.DevMode ? nullptr : current;
    if (const BodyCache::CaseLabels* known = body ? body->caseLabels.find(pos, {}) : nullptr) {
        pos = known->end;
        const bool quick = literalLabelsQuick(rt);
        for (const BodyCache::CaseLabel& label : known->labels) {
            if (label.literal && quick) {
                if (sameText(*label.literal, caseValue)) return true;
                continue;
            }
            literalOnly = false;
            if (EvaluateCompiled(rt, *label.compiled, label.text) == caseValue) return true;
        }
        return false;
    }
    literalOnly = false;
    const int32_t start = pos;
    const uint64_t before = rt.caches.reports;
    const std::string list = ReadArgument(rt, pos, ":", false);
    const std::vector<std::string> labels = SplitAtCommas(rt, list);
    const bool matched = MatchesCaseList(rt, caseValue, labels, true);
    if (!body || rt.caches.reports != before || labels.empty()) return matched;
    BodyCache::CaseLabels kept{pos, {}};
    for (const std::string& label : labels) {
        auto compiled = KeptExpression(rt, label, true);
        if (!compiled) return matched;
        const std::string* literal =
            compiled->quick ? LoneLiteral(*compiled->quick, compiled->steps) : nullptr;
        kept.labels.push_back({label, std::move(compiled), literal});
    }
    body->caseLabels.put(start, {}, kept);
    return matched;
}

bool startsElseif(const Runtime& rt, int32_t ifPos) {
    return matchesAt(rt.CurrentText, ifPos - 4, "elseif");
}

int32_t switchEnd(Runtime& rt, int32_t startPos) {
    int32_t depth = 0;
    for (int32_t i = startPos; i <= textLength(rt); ++i) {
        if (exactAt(rt, i, "switch ")) {
            ++depth;
            i += 6;
        } else if (exactAt(rt, i, "endswitch;") && CheckIfAlone(rt, i, 10)) {
            if (depth == 0) return i + 10;
            --depth;
            i += 9;
        } else {
            i = skipQuote(rt, i);
        }
    }
    return fail(rt, "Expected 'endswitch;'");
}

constexpr int32_t kDoLength = 9;   // "do until " and "do while "
constexpr int32_t kNotFound = -1;  // a do at the text's start is found at 0

// The forward scan of FindLoopEnd. A nested do whose own search is known is stepped over whole;
// every nested do passed is matched on the way and remembered for its own search, which starts
// just after its keyword. Stepping over a matched "loop" skips only its other three letters,
// where nothing can match.
int32_t scanLoopEnd(Runtime& rt, int32_t startPos, LoopMemo* memo) {
    std::vector<int32_t> open;  // starts of the nested searches not yet matched, innermost last
    for (int32_t i = startPos; i <= textLength(rt); ++i) {
        if (exactAt(rt, i, "loop") && CheckIfAlone(rt, i, 4)) {
            if (open.empty()) return i + 4;
            if (memo) memo->ends[open.back()] = i + 4;
            open.pop_back();
        } else if (loopStartsAt(rt, i)) {
            const int32_t nestedStart = i + kDoLength;
            if (memo) {
                const auto known = memo->ends.find(nestedStart);
                if (known != memo->ends.end()) {
                    if (known->second == kNotFound) break;
                    i = known->second - 1;
                    continue;
                }
            }
            open.push_back(nestedStart);
            i += kDoLength - 1;
        } else {
            i = skipQuote(rt, i);
        }
    }
    if (memo) {
        for (const int32_t nestedStart : open)
            memo->ends[nestedStart] = kNotFound;
    }
    return kNotFound;
}

// The backward scan of FindLoopStart, remembering in the same way the nested loops it passes
// (their own search starts just before their "loop", outside quotes, as this scan is there).
int32_t scanLoopStart(Runtime& rt, int32_t startPos, LoopMemo* memo) {
    std::vector<int32_t> open;
    bool inQuote = false;
    for (int32_t i = startPos; i >= 1; --i) {
        if (loopStartsAt(rt, i) && !inQuote) {
            if (open.empty()) return i - 1;
            if (memo) memo->starts[open.back()] = i - 1;
            open.pop_back();
        } else if (exactAt(rt, i, "loop") && CheckIfAlone(rt, i, 4) && !inQuote) {
            const int32_t nestedStart = i - 1;
            if (memo) {
                const auto known = memo->starts.find(nestedStart);
                if (known != memo->starts.end()) {
                    if (known->second == kNotFound) break;
                    i = known->second + 1;  // the next position examined is the one before that do
                    continue;
                }
            }
            open.push_back(nestedStart);
        } else if (codeAt(rt.CurrentText, i) == kQuote) {
            inQuote = !inQuote;
        }
    }
    if (memo) {
        for (const int32_t nestedStart : open)
            memo->starts[nestedStart] = kNotFound;
    }
    return kNotFound;
}

// The scan of FindOutsideQuotes for "loop". Every start before the first double quote it meets
// (or up to what it found) has the same outcome: the memo keeps that span. -1: an end-quote is
// missing, which only the original scan reports.
LoopMemo::Span scanLoopWord(const std::string& text, int32_t startPos) {
    const int64_t length = static_cast<int64_t>(text.size());
    int64_t firstQuote = 0;
    for (int64_t p = startPos; p <= length; ++p) {
        if (matchesAt(text, p, "loop")) {
            return {static_cast<int32_t>(firstQuote ? firstQuote : p + 1), static_cast<int32_t>(p)};
        }
        if (codeAt(text, p) == kQuote) {
            if (!firstQuote) firstQuote = p;
            const int32_t closing = findText(text, "\"", p + 1);
            if (closing == 0) return {static_cast<int32_t>(firstQuote), -1};
            p = closing;
        }
    }
    return {static_cast<int32_t>(firstQuote ? firstQuote : length + 1), 0};
}

int32_t loopEnd(Runtime& rt, int32_t startPos, LoopMemo* memo) {
    const int32_t end = scanLoopEnd(rt, startPos, memo);
    return end != kNotFound ? end : fail(rt, "Expected 'loop'");
}

// Scanning backward, a double quote toggles whether the scan is inside quoted text.
int32_t loopStart(Runtime& rt, int32_t startPos, LoopMemo* memo) {
    const int32_t start = scanLoopStart(rt, startPos, memo);
    return start != kNotFound ? start : fail(rt, "Expected 'do' before 'loop' or 'continue'");
}

// An "endif" is recognised when the scan reaches its "i"; a nested if is skipped whole by a
// search of its own, so its else is never taken for this one's.
int32_t ifEnd(Runtime& rt, int32_t startPos, bool useElse) {
    const int32_t length = textLength(rt);
    for (int32_t i = startPos; i <= length; ++i) {
        if (matchesAt(rt.CurrentText, i, "else")) {
            if (useElse) return i + 3;
            i += 4;
        } else if (matchesAt(rt.CurrentText, static_cast<int64_t>(i) - 3, "endif")) {
            return i + 2;
        } else if (matchesAt(rt.CurrentText, i, "if ") && !startsElseif(rt, i)) {
            int32_t nestedEnd = FindIfEnd(rt, i + 1, false);
            if (nestedEnd == 0) return 0;
            i = nestedEnd;
        } else {
            i = skipQuote(rt, i);
        }
    }
    return fail(rt, "Expected 'endif': Not found or preceded by unclosed if statement.");
}

// Loops of the same variable are not counted: the first later next naming it ends the search.
int32_t forEnd(Runtime& rt, int32_t startPos, const std::string& var) {
    int32_t p = startPos;
    while (true) {
        int32_t found = FindOutsideQuotes(rt, p + 1, rt.CurrentText, "next ");
        if (found == 0) return fail(rt, "Expected 'next'.");
        p = found + 5;
        if (ReadArgument(rt, p, ";", false) == var) return p;
    }
}

// The block finders depend on the text and the position alone (and on the loop variable's
// name), so a body remembers what they found.
enum class Finder : char {
    SwitchEnd = 'S',
    LoopEnd = 'E',
    LoopStart = 'B',
    IfEnd = 'I',
    IfElse = 'J',
    ForEnd = 'F'
};

template <typename Compute>
int32_t remembered(Runtime& rt, Finder finder, int32_t startPos, const std::string& key,
                   Compute compute) {
    BodyCache* body = rt.caches.current(rt.CurrentText);
    // Most starts have one finder only: its end is read from the body's table by position.
    const size_t at = static_cast<size_t>(startPos);
    const bool plain = body && key.empty() && startPos >= 1 && at < body->blockKinds.size();
    if (plain && body->blockKinds[at] == static_cast<char>(finder)) return body->blockAt[at];
    if (plain && body->blockKinds[at] == 0) {
        const uint64_t before = rt.caches.reports;
        const int32_t end = compute();
        if (rt.caches.reports == before) {
            body->blockKinds[at] = static_cast<char>(finder);
            body->blockAt[at] = end;
        }
        return end;
    }
    // The key: the finder's letter, then the loop variable's name.
    const char letter = static_cast<char>(finder);
    std::string joined;
    if (!key.empty()) (joined = letter) += key;
    const std::string_view full = key.empty() ? std::string_view(&letter, 1) : joined;
    return cachedAt(rt.caches, body ? &body->blockEnds : nullptr, startPos, full, compute);
}

}  // namespace

bool CheckIfAlone(const Runtime& rt, int32_t keywordPos, int32_t keywordLen) {
    int after = codeAt(rt.CurrentText, static_cast<int64_t>(keywordPos) + keywordLen);
    int before = codeAt(rt.CurrentText, static_cast<int64_t>(keywordPos) - 1);
    return after >= 0 && !isWordCode(after) && before >= 0 && !isWordCode(before);
}

namespace {

int32_t searchCases(Runtime& rt, int32_t startPos, const std::string& caseValue,
                    bool& literalOnly) {
    int32_t depth = 0;
    CaseMark mark = CaseMark::None;
    BodyCache* body = rt.caches.current(rt.CurrentText);
    for (int32_t i = caseMark(rt, body, startPos, mark); i <= textLength(rt);
         i = caseMark(rt, body, i + 1, mark)) {
        switch (mark) {
            case CaseMark::Case: {
                if (depth > 0) {
                    i += 4;
                    break;
                }
                int32_t afterLabel = i + 5;
                if (caseListMatches(rt, body, afterLabel, caseValue, literalOnly)) {
                    return afterLabel;
                }
                body = rt.caches.current(rt.CurrentText);  // the labels may have called
                i = afterLabel - 1;
                break;
            }
            case CaseMark::Default:
                if (depth == 0) return i + 8;
                i += 7;
                break;
            case CaseMark::Switch:
                ++depth;
                i += 6;
                break;
            case CaseMark::Endswitch:
            case CaseMark::None:
                if (depth == 0) return i + 10;
                --depth;
                i += 9;
                break;
        }
    }
    return 0;
}

// The body whose switches may remember where their values led; null when none may.
BodyCache* caseMemoBody(Runtime& rt) {
    return rt.DevMode || !literalLabelsQuick(rt) ? nullptr : rt.caches.current(rt.CurrentText);
}

// findCaseOfWhole of a number its switch has not kept: searched, and kept when it may be.
[[gnu::noinline]] int32_t searchWhole(Runtime& rt, BodyCache* body, int32_t startPos,
                                      double whole) {
    const std::string value(WholeDigits(whole).view());
    bool literalOnly = true;
    const int32_t target = searchCases(rt, startPos, value, literalOnly);
    if (body && literalOnly && target != 0 && startPos >= 1) {
        const size_t at = static_cast<size_t>(startPos);
        if (body->caseNumbersAt.size() <= at) body->caseNumbersAt.resize(at + 1, 0);
        if (body->caseNumbersAt[at] == 0) {
            body->caseNumbers.emplace_back();
            body->caseNumbersAt[at] = static_cast<uint32_t>(body->caseNumbers.size());
        }
        BodyCache::CaseNumbers& known = body->caseNumbers[body->caseNumbersAt[at] - 1];
        if (known.count < BodyCache::CaseNumbers::kKept) {
            known.values[known.count] = whole;
            known.targets[known.count] = target;
            ++known.count;
        }
    }
    return target;
}

}  // namespace

int32_t findCaseOfWhole(Runtime& rt, int32_t startPos, double whole) {
    BodyCache* body = caseMemoBody(rt);
    const size_t at = static_cast<size_t>(startPos);
    if (body && startPos >= 1 && at < body->caseNumbersAt.size() && body->caseNumbersAt[at] != 0) {
        const BodyCache::CaseNumbers& known = body->caseNumbers[body->caseNumbersAt[at] - 1];
        for (size_t k = 0; k < known.count; ++k) {
            if (known.values[k] == whole) return known.targets[k];
        }
    }
    return searchWhole(rt, body, startPos, whole);
}

int32_t findCase(Runtime& rt, int32_t startPos, const std::string& caseValue) {
    BodyCache* body = caseMemoBody(rt);
    if (body) {
        if (const int32_t* known = body->caseTargets.find(startPos, caseValue)) return *known;
    }
    bool literalOnly = true;
    const int32_t target = searchCases(rt, startPos, caseValue, literalOnly);
    if (body && literalOnly && target != 0 && startPos >= 1) {
        const size_t at = static_cast<size_t>(startPos);
        if (body->caseTargetCount.size() <= at) body->caseTargetCount.resize(at + 1, 0);
        if (body->caseTargetCount[at] < BodyCache::kCaseTargetsKept) {
            ++body->caseTargetCount[at];
            body->caseTargets.put(startPos, caseValue, target);
        }
    }
    return target;
}

int32_t findSwitchEnd(Runtime& rt, int32_t startPos) {
    return remembered(rt, Finder::SwitchEnd, startPos, {}, [&] { return switchEnd(rt, startPos); });
}

int32_t FindLoopEnd(Runtime& rt, int32_t startPos, LoopMemo* memo) {
    return remembered(rt, Finder::LoopEnd, startPos, {},
                      [&] { return loopEnd(rt, startPos, memo); });
}

int32_t FindLoopStart(Runtime& rt, int32_t startPos, LoopMemo* memo) {
    return remembered(rt, Finder::LoopStart, startPos, {},
                      [&] { return loopStart(rt, startPos, memo); });
}

int32_t FindIfEnd(Runtime& rt, int32_t startPos, bool useElse) {
    return remembered(rt, useElse ? Finder::IfElse : Finder::IfEnd, startPos, {},
                      [&] { return ifEnd(rt, startPos, useElse); });
}

int32_t FindForEnd(Runtime& rt, int32_t startPos, const std::string& var) {
    return remembered(rt, Finder::ForEnd, startPos, var, [&] { return forEnd(rt, startPos, var); });
}

bool LoopWordFollows(Runtime& rt, int32_t startPos, LoopMemo& memo) {
    auto known = memo.loopWords.upper_bound(startPos);
    int32_t found;
    if (known != memo.loopWords.begin() && startPos < std::prev(known)->second.end) {
        found = std::prev(known)->second.found;
    } else {
        const LoopMemo::Span span = scanLoopWord(rt.CurrentText, startPos);
        memo.loopWords[startPos] = span;
        found = span.found;
    }
    if (found < 0) return ContainsOutsideQuotes(rt, startPos, rt.CurrentText, "loop");
    return found != 0;
}

}  // namespace zoq
