// Rearranges the tokens of an expression into reverse Polish notation: a shunting-yard pass with a
// fixed operator table. Call tokens and element tokens wait on the stack like open brackets; a
// marker in the output tells the evaluator where their arguments or their index begin.
#include "expression/Rpn.h"

#include "Fault.h"
#include "expression/Stack.h"
#include "expression/Tokens.h"
#include "variables/Text.h"
#include "variables/Value.h"

namespace zoq {

namespace {

bool isConversionOperator(const std::string& token) {
    static const char* const kOperators[] = {"+", "-",  "*",  "/",  "\\", "&",  "^", "%",
                                             "<", ">",  ">=", "<=", "<>", "!=", "=", "==",
                                             "!", "&&", "||", "|",  "++", "--"};
    for (const char* op : kOperators) {
        if (token == op) return true;
    }
    return token == kNegate;
}

// An operator written before its operand has nothing on its left to complete, so it pops nothing:
// "!!x" negates twice, "2 ^ -x" raises to the negated x.
bool isPrefixOperator(const std::string& token) {
    return token == "!" || token == kNegate;
}

class Converter {
  public:
    explicit Converter(bool equalsCompares) : equalsCompares_(equalsCompares) {}
    // The operands move from the tokens to the output.
    std::vector<std::string> run(std::vector<std::string> tokens);

  private:
    void closeParenthesis();
    void closeBracket();
    void comma();
    void pushOperator(const std::string& token);
    void operand(std::string& token, bool afterOperand);
    void popToOutput() { output_.push_back(pending_.pop()); }

    bool equalsCompares_;
    BoundedStack<std::string> pending_;
    std::vector<std::string> output_;
};

std::vector<std::string> Converter::run(std::vector<std::string> tokens) {
    // Whether the token before the current one leaves room for an operand: told before the
    // token moves on.
    bool previousEndsWithOperator = true;
    for (size_t i = 0; i < tokens.size(); ++i) {
        std::string& token = tokens[i];
        const bool afterOperand = !previousEndsWithOperator;
        previousEndsWithOperator = EndsWithOperator(token);
        if (token == "(") {
            pending_.push(token);
        } else if (token == ")") {
            closeParenthesis();
        } else if (token == "]") {
            closeBracket();
        } else if (isConversionOperator(token)) {
            pushOperator(token);
        } else if (token == ",") {
            comma();
        } else {
            operand(token, afterOperand);
        }
    }
    // Brackets that were never closed are dropped; the operators waiting above them still apply,
    // so "x * (3 +" cannot lose its "*" and give a value.
    while (!pending_.empty()) {
        std::string top = pending_.pop();
        if (isConversionOperator(top)) output_.push_back(std::move(top));
    }
    if (output_.empty()) output_.emplace_back();
    return std::move(output_);
}

// Pops to the open bracket; a plain "(" is discarded, a call token goes to the output.
void Converter::closeParenthesis() {
    while (lastChar(pending_.top()) != '(')
        popToOutput();
    if (pending_.top() == "(") {
        pending_.pop();
    } else {
        popToOutput();
    }
}

void Converter::closeBracket() {
    while (lastChar(pending_.top()) != '[')
        popToOutput();
    popToOutput();
}

// Ends one argument: its pending operators go out, the call token stays.
void Converter::comma() {
    while (lastChar(pending_.top()) != '(')
        popToOutput();
}

// Equal precedence pops, so every operator associates to the left: 2^3^2 is (2^3)^2.
void Converter::pushOperator(const std::string& token) {
    const int precedence = OperatorPrecedence(token, equalsCompares_);
    while (!isPrefixOperator(token) && !pending_.empty()) {
        const std::string& top = pending_.top();
        if (lastChar(top) == '(' || lastChar(top) == '[') break;
        if (OperatorPrecedence(top, equalsCompares_) < precedence) break;
        popToOutput();
    }
    pending_.push(token);
}

void Converter::operand(std::string& token, bool afterOperand) {
    if (lastChar(token) == '(') {
        pending_.push(token);
        output_.push_back(")");
    } else if (lastChar(token) == '[') {
        pending_.push(token);
        output_.push_back("]");
    } else {
        if (afterOperand) throw Fault("Invalid expression: missing operator");
        output_.push_back(std::move(token));
    }
}

}  // namespace

// The text is tokenized within a parenthesis of its own; that copy goes before the conversion.
std::vector<std::string> ConvertToRpn(const std::string& text, bool equalsCompares) {
    std::vector<std::string> tokens;
    {
        const size_t first = text.find_first_not_of(' ');
        const std::string_view trimmed =
            first == std::string::npos
                ? std::string_view()
                : std::string_view(text).substr(first, text.find_last_not_of(' ') - first + 1);
        std::string enclosed;
        enclosed.reserve(trimmed.size() + 4);
        (enclosed += "( ") += trimmed;
        enclosed += " )";
        tokens = Tokenize(enclosed);
    }
    return Converter(equalsCompares).run(std::move(tokens));
}

int OperatorPrecedence(const std::string& token, bool equalsCompares) {
    struct Rank {
        const char* token;
        int precedence;
    };
    static const Rank kRanks[] = {
        {"||", 3}, {"&&", 4}, {"==", 5},  {"!=", 5},  {"<>", 5}, {"<", 6},  {">", 6},  {"<=", 6},
        {">=", 6}, {"&", 7},  {"+", 8},   {"-", 8},   {"*", 9},  {"/", 9},  {"\\", 9}, {"%", 9},
        {"!", 10}, {"^", 11}, {"++", 12}, {"--", 12}, {"(", 13}, {")", 13}, {"[", 13}, {"]", 13}};
    if (token == "=") return equalsCompares ? 5 : 2;
    if (token == kNegate) return 10;
    for (const Rank& rank : kRanks) {
        if (token == rank.token) return rank.precedence;
    }
    return 0;
}

}  // namespace zoq
