// What the tokenizer, the converter and the evaluator agree on beyond the public token rules.
#pragma once

#include <string>

namespace zoq {

// A sign in front of an operand that is no number literal (a name, a call, an element, a string
// or a parenthesis) becomes this prefix operator: it negates that operand, binding tighter than
// "*" and looser than "^". "~" only ever separates tokens in written text, so the token cannot
// come from the text itself.
inline const std::string kNegate = "~";

// The last character of a token, or '\0' for an empty one.
inline char lastChar(const std::string& token) {
    return token.empty() ? '\0' : token.back();
}

// Whether the token closes on an operator, a bracket or a comma, so that an operand or an
// opening parenthesis may follow it (the negation counts as an operator).
bool EndsWithOperator(const std::string& token);

}  // namespace zoq
