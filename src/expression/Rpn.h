// The tokenizer and the conversion of infix expressions into reverse Polish notation.
#pragma once

#include <string>
#include <vector>

namespace zoq {

// Failures ("Invalid expression with parenthesis", ...) are raised as Fault with that message.
std::vector<std::string> ConvertToRpn(const std::string& text, bool equalsCompares);
std::vector<std::string> Tokenize(const std::string& text);
int OperatorPrecedence(const std::string& token, bool equalsCompares);
bool IsOperatorToken(const std::string& token, bool includeBrackets);
bool IsTwoCharOperator(const std::string& twoChars);
bool IsNameChar(char c);
bool IsSimpleOperator(const std::string& text);

}  // namespace zoq
