// Reading a statement's arguments straight from the text: up to a terminator outside double
// quotes, the inside of a parenthesis, lists split at separators outside quotes and parentheses.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Runtime.h"
#include "expression/Compiled.h"
#include "quick/Quick.h"

namespace zoq {

int32_t FindOutsideQuotes(Runtime& rt, int32_t start, const std::string& text,
                          std::string_view target);
bool ContainsOutsideQuotes(Runtime& rt, int32_t start, const std::string& text,
                           std::string_view target);
// The argument from startPos up to terminator (case-insensitive), trimmed, optionally evaluated;
// startPos moves just past the terminator. An empty text means CurrentText.
std::string ReadArgument(Runtime& rt, int32_t& startPos, std::string_view terminator, bool evaluate,
                         const std::string& text = std::string());
// The text ReadArgument gives without evaluating, where the body remembers it (null when it does
// not: ReadArgument then reads it); startPos moves just past the terminator.
const std::string* KnownArgument(Runtime& rt, int32_t& startPos, std::string_view terminator);
// The evaluated argument of a statement whose keyword is keywordLength characters long, read
// from the keyword's end up to ";"; position moves just past the ";".
std::string StatementArgument(Runtime& rt, int32_t& position, int32_t keywordLength);
// ReadArgument, then EvaluateExpression of prefix and the argument; outside developer mode a
// body remembers the argument and its conversion, so that the next run only evaluates it.
std::string EvaluateArgument(Runtime& rt, int32_t& startPos, std::string_view terminator,
                             bool equalsCompares, const std::string& prefix = std::string());
// The conversion the body keeps of the argument from startPos up to key (a terminator, with any
// prefix), converted with "=" as comparison or not; null when there is none.
inline const BodyCache::Expression* KnownExpression(BodyCache* body, int32_t startPos,
                                                    std::string_view key, bool equalsCompares) {
    if (!body) return nullptr;
    const BodyCache::Expression* known = body->expressions.find(startPos, key);
    return known && known->equalsCompares == equalsCompares ? known : nullptr;
}
// The same of the running text's body; none in developer mode, which reads the text afresh.
inline const BodyCache::Expression* KnownExpression(Runtime& rt, int32_t startPos,
                                                    std::string_view key, bool equalsCompares) {
    return KnownExpression(rt.DevMode ? nullptr : rt.caches.current(rt.CurrentText), startPos, key,
                           equalsCompares);
}
// EvaluateArgument up to ";" with function and " = " as the prefix, for its effect: a return's
// value given to the function. The prefix is joined only when the body has no conversion of it
// yet. current is the running text's caches (null: none).
void EvaluateReturn(Runtime& rt, BodyCache* current, int32_t& startPos,
                    const std::string& function);
// StrictNumber of EvaluateArgument with "=" as comparison: a condition's number.
double EvaluateCondition(Runtime& rt, int32_t& startPos, std::string_view terminator);
// Where an argument was read: from start up to the terminator, ending at end; readCleanly when
// reading it reported nothing.
struct ReadPlace {
    int32_t start;
    int32_t end;
    std::string_view terminator;
    bool readCleanly;
};
// KeptConditionValue once its number plan gave no number: the full evaluation.
double KeptConditionValueFully(Runtime& rt, const BodyCache::Expression& known);
// The number of a condition the body keeps converted.
inline double KeptConditionValue(Runtime& rt, const BodyCache::Expression& known) {
    KnownNumber number;
    const CompiledExpression& compiled = *known.compiled;
    if (compiled.numberPlan && RunNumberPlan(rt, *compiled.quick, compiled.steps, number)) {
        return number.value;
    }
    return KeptConditionValueFully(rt, known);
}
// EvaluateCondition of an argument read already (its text as ReadArgument gave it), for a
// statement that checks more of itself between reading the argument and evaluating it.
double EvaluateReadCondition(Runtime& rt, const ReadPlace& place, const std::string& text);
// From just after "(" up to the matching ")", trimmed; startPos moves just past the ")".
std::string ReadParenthesised(Runtime& rt, int32_t& startPos,
                              const std::string& text = std::string());
std::vector<std::string> SplitArguments(Runtime& rt, const std::string& text,
                                        const std::string& separator);
// SplitArguments at ",", once per text unless the split reported an error.
std::vector<std::string> SplitAtCommas(Runtime& rt, const std::string& text);
bool MatchesCaseList(Runtime& rt, const std::string& value,
                     const std::vector<std::string>& caseValues, bool equalsCompares);

}  // namespace zoq
