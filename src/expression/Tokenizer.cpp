// Cuts an expression into tokens. The position only moves forward; every token is decided from
// the characters at the position and the token produced before it.
#include <string_view>

#include "Fault.h"
#include "expression/Rpn.h"
#include "expression/Tokens.h"
#include "variables/Value.h"

namespace zoq {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The two-character operators after which a "-" can only be a sign (all but "++" and "--").
bool isComparisonOrLogic(const std::string& token) {
    return IsTwoCharOperator(token) && token != "++" && token != "--";
}

class Tokenizer {
  public:
    explicit Tokenizer(const std::string& text) : text_(text) {}
    std::vector<std::string> run();

  private:
    void openParenthesis();
    void openBracket();
    void numberLiteral();
    void stringLiteral();
    void name();
    void operatorToken();
    bool atSignPosition() const;
    void emitPendingSign();

    const std::string& text_;
    size_t pos_ = 0;
    std::vector<std::string> tokens_;
    bool signPending_ = false;
};

std::vector<std::string> Tokenizer::run() {
    while (pos_ < text_.size()) {
        const char c = text_[pos_];
        if (c == '(') {
            openParenthesis();
        } else if (c == '[') {
            openBracket();
        } else if (IsOperatorToken(std::string(1, c), true)) {
            operatorToken();
        } else if (isDigit(c)) {
            numberLiteral();
        } else if (c == '"') {
            stringLiteral();
        } else if (IsNameChar(c)) {
            name();
        } else {
            ++pos_;  // blanks and every other character only separate tokens
        }
    }
    return std::move(tokens_);
}

// A "(" right after a name makes the name a call token; after an operator it opens a group.
void Tokenizer::openParenthesis() {
    ++pos_;
    emitPendingSign();
    if (tokens_.empty()) {
        tokens_.push_back("(");
        return;
    }
    std::string& previous = tokens_.back();
    if (lastChar(previous) == '"' || IsNumericText(previous)) {
        throw Fault("Invalid expression with parenthesis");
    }
    if (EndsWithOperator(previous)) {
        tokens_.push_back("(");
    } else {
        previous += "(";
    }
}

// A "[" makes the name before it an element token; after anything else it has nothing to index.
void Tokenizer::openBracket() {
    ++pos_;
    if (tokens_.empty()) throw Fault("Invalid expression with brackets");
    std::string& previous = tokens_.back();
    if (lastChar(previous) == '"' || IsNumericText(previous) || IsOperatorToken(previous, true) ||
        IsTwoCharOperator(previous)) {
        throw Fault("Invalid expression with brackets");
    }
    previous += "[";
}

// Digits and points; a pending sign is folded into the literal.
void Tokenizer::numberLiteral() {
    const size_t start = pos_;
    while (pos_ < text_.size() && (isDigit(text_[pos_]) || text_[pos_] == '.'))
        ++pos_;
    std::string literal = text_.substr(start, pos_ - start);
    if (signPending_) {
        literal = NumberToText(-NumericValue(literal));
        signPending_ = false;
    }
    tokens_.push_back(std::move(literal));
}

// From a double quote to the next one, both included; there is no escape for a quote inside.
void Tokenizer::stringLiteral() {
    const size_t close = text_.find('"', pos_ + 1);
    if (close == std::string::npos) throw Fault("Expected end-quote");
    emitPendingSign();
    tokens_.push_back(text_.substr(pos_, close - pos_ + 1));
    pos_ = close + 1;
}

void Tokenizer::name() {
    emitPendingSign();
    const size_t start = pos_;
    while (pos_ < text_.size() && IsNameChar(text_[pos_]))
        ++pos_;
    tokens_.push_back(text_.substr(start, pos_ - start));
}

// One operator character, or two that form a two-character operator; ")" and "]" as well. A "-"
// where no left operand can stand is a sign; two signs in a row cancel.
void Tokenizer::operatorToken() {
    std::string op(1, text_[pos_]);
    if (pos_ + 1 < text_.size() && IsTwoCharOperator(text_.substr(pos_, 2))) {
        op = text_.substr(pos_, 2);
    }
    pos_ += op.size();
    if (op == "-" && atSignPosition()) {
        signPending_ = !signPending_;
        return;
    }
    tokens_.push_back(std::move(op));
}

// After the start, an operator, a comma, an opening parenthesis, a call token's "(" or an element
// token's "["; after ")", "]", "++", "--" and every operand a "-" subtracts.
bool Tokenizer::atSignPosition() const {
    if (tokens_.empty()) return true;
    const std::string& previous = tokens_.back();
    return IsOperatorToken(previous, false) || lastChar(previous) == '(' ||
           lastChar(previous) == '[' || isComparisonOrLogic(previous);
}

// A sign that meets an operand which is no number literal negates that operand.
void Tokenizer::emitPendingSign() {
    if (!signPending_) return;
    signPending_ = false;
    tokens_.push_back(kNegate);
}

}  // namespace

std::vector<std::string> Tokenize(const std::string& text) {
    return Tokenizer(text).run();
}

bool IsOperatorToken(const std::string& token, bool includeBrackets) {
    static constexpr std::string_view kOperators = "+-*/\\&^%<>=!|,";
    static constexpr std::string_view kBrackets = "()[]";
    if (token.size() != 1) return false;
    return kOperators.find(token[0]) != std::string_view::npos ||
           (includeBrackets && kBrackets.find(token[0]) != std::string_view::npos);
}

bool IsTwoCharOperator(const std::string& twoChars) {
    static const char* const kTwoCharOperators[] = {
        "++", "--", ">=", "<=", "!=", "<>", "||", "&&", "=="};
    for (const char* op : kTwoCharOperators) {
        if (twoChars == op) return true;
    }
    return false;
}

bool IsNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || isDigit(c) || c == '_' || c == '.';
}

bool IsSimpleOperator(const std::string& text) {
    static constexpr std::string_view kSimple = "+-*/\\&><=^%";
    return text.size() == 1 && kSimple.find(text[0]) != std::string_view::npos;
}

bool EndsWithOperator(const std::string& token) {
    return token == kNegate || IsOperatorToken(std::string(1, lastChar(token)), true);
}

}  // namespace zoq
