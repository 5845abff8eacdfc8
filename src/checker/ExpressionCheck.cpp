#include "checker/ExpressionCheck.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "Fault.h"
#include "builtins/Builtins.h"
#include "checker/Suggestion.h"
#include "expression/Rpn.h"
#include "expression/Tokens.h"
#include "interpreter/Scanning.h"
#include "variables/Text.h"
#include "variables/Value.h"
#include "variables/Variables.h"

namespace zoq::check {

namespace {

const char* const kInvalid = "Invalid expression.";

// The first place from..to where word stands as a whole name outside quotes; from when none.
int32_t locate(const std::string& text, const std::string& word, int32_t from, int32_t to) {
    // Positions are 1-based. Quoted stretches are jumped over, and an unclosed quote ends the
    // search. A name that occurs twice in the stretch gets its first place both times.
    for (int32_t p = from; p <= to && p <= static_cast<int32_t>(text.size()); ++p) {
        if (codeAt(text, p) == '"') {
            const int32_t close = findText(text, "\"", int64_t{p} + 1);
            if (close == 0) break;
            p = close;
            continue;
        }
        if (!matchesAt(text, p, lowerText(word))) continue;
        // With p 1-based, p - 2 indexes the character before the match and p - 1 + size the one
        // after: for a two-letter word at p = 3 these are indexes 1 and 4.
        const bool startsWord = p == 1 || !IsNameChar(text[static_cast<size_t>(p - 2)]);
        const size_t after = static_cast<size_t>(p - 1) + word.size();
        const bool endsWord = after >= text.size() || !IsNameChar(text[after]);
        if (startsWord && endsWord) return p;
    }
    return from;
}

// One entry of the operand stack, reduced to what it is: 'v' a value (with the variable's name
// when it is one), ')' the start of a call's arguments, ']' the start of an element's index.
struct Entry {
    char kind = 'v';
    std::string name;  // the variable or array an assignment writes; "" for any other value
    // A text known before the run, as written ("/quit" with its quotes, or chr of a number
    // literal: chr(13)); "" for any other value.
    std::string written;
    std::string text;  // that text, or a number literal as written
    bool literal = false;
    bool assignment = false;  // the value of an assignment (the empty text)
    // The value begins with a character no number begins with (a literal, or a join whose left
    // side does), so it never reads as a number: "t" & x.
    bool beginsText = false;
};

bool beginsText(const std::string& text) {
    return !text.empty() && std::string("0123456789+-. \t&").find(text[0]) == std::string::npos;
}

// A known text that reads as no number: compared with a number it counts as the number it
// begins with, mostly 0.
bool isWordLiteral(const Entry& entry) {
    return entry.kind == 'v' && !entry.written.empty() && !IsNumericText(entry.text);
}

// chr of a number literal, a text known before the run.
Entry characterOf(const Entry& code) {
    Entry character;
    const double value = code.literal && code.written.empty() ? NumericValue(code.text) : -1;
    if (value < 0 || value > 255 || value != static_cast<double>(static_cast<int>(value)))
        return character;
    character.written = "chr(" + code.text + ")";
    character.text = std::string(1, static_cast<char>(static_cast<int>(value)));
    character.beginsText = beginsText(character.text);
    return character;
}

bool neverNumber(const Entry& entry) {
    return isWordLiteral(entry) || entry.beginsText;
}

// What the brackets of an expression lack, as the messages name it. The conversion does not
// complain about a bracket that is never closed: the closing bracket of the expression's end, or
// of an outer bracket, closes it, and what is still open is dropped. A ")" or "]" that finds no
// open bracket ends the conversion with the index fault.
struct Brackets {
    std::string unclosed;  // "the '(' of len(", "a '('"; "" when every bracket is closed
    std::string name;      // the unclosed call's or element's name; "" for a plain "("
    char closer = ')';     // what closes the unclosed bracket
    std::string extra;     // "a ')' without its '('"
};

Brackets bracketsOf(const std::string& text) {
    Brackets brackets;
    std::vector<std::string> tokens;
    try {
        tokens = Tokenize("( " + trimBlanks(text) + " )");
    } catch (const Fault&) {
        return brackets;
    }
    std::vector<std::string> open;  // the call, element and "(" tokens not closed yet
    std::string first;              // the first one left open
    for (size_t i = 1; i + 1 < tokens.size(); ++i) {
        const std::string& token = tokens[i];
        if ((lastChar(token) == '(' || lastChar(token) == '[') && token.front() != '"') {
            open.push_back(token);
            continue;
        }
        if (token != ")" && token != "]") continue;
        if (open.empty() && brackets.extra.empty())
            brackets.extra = token == ")" ? "a ')' without its '('" : "a ']' without its '['";
        const char bracket = token == ")" ? '(' : '[';
        while (!open.empty() && lastChar(open.back()) != bracket) {
            if (first.empty()) first = open.back();
            open.pop_back();
        }
        if (!open.empty()) open.pop_back();
    }
    if (!open.empty()) first = open.front();
    if (first.empty()) return brackets;
    brackets.name = first.substr(0, first.size() - 1);
    brackets.closer = first.back() == '(' ? ')' : ']';
    const std::string bracket = "'" + first.substr(first.size() - 1) + "'";
    brackets.unclosed = brackets.name.empty() ? "a " + bracket : "the " + bracket + " of " + first;
    return brackets;
}

// The operand stack of one evaluation, walked through the list without values.
class Shape {
  public:
    Shape(CheckState& state, const Body& body, bool equalsCompares, int32_t from, int32_t to,
          const std::string& unclosed)
        : state_(state),
          body_(body),
          equalsCompares_(equalsCompares),
          from_(from),
          to_(to),
          unclosed_(unclosed) {}
    std::string run(const std::vector<std::string>& rpn);
    // Whether a report of the walk already names the unclosed bracket.
    bool namedUnclosed() const { return namedUnclosed_; }

  private:
    bool step(const std::string& token);
    bool pop(size_t count);
    void checkTarget(const std::string& token);
    void checkArithmetic(const std::string& token);
    void checkComparison(const std::string& token);
    void leftSide(const Entry& target, const std::string& token);
    bool call(const std::string& name);
    bool element(const std::string& name);
    void checkCall(const std::string& name, size_t count);
    void checkScriptCall(const FunctionRecord& callee, size_t count, int32_t at);
    int32_t place(const std::string& word) const {
        return body_.inScript(locate(body_.text, word, from_, to_));
    }

    CheckState& state_;
    const Body& body_;
    bool equalsCompares_;
    int32_t from_, to_;
    const std::string& unclosed_;  // the bracket never closed, as Brackets names it
    bool namedUnclosed_ = false;
    std::vector<Entry> stack_;
    std::string failure_;
};

std::string Shape::run(const std::vector<std::string>& rpn) {
    for (const std::string& token : rpn) {
        // Only element() sets a reason of its own; other failures, such as an operator short of
        // operands, get the general message.
        if (!step(token)) return failure_.empty() ? kInvalid : failure_;
    }
    // An empty stack passes; two or more entries mean operands that no operator or call joined.
    if (stack_.size() > 1) return "Invalid expression: too many tokens";
    return std::string();
}

bool Shape::pop(size_t count) {
    // The size is tested before shrinking, since the unsigned subtraction would wrap around on a
    // short stack.
    if (stack_.size() < count) return false;
    stack_.resize(stack_.size() - count);
    return true;
}

// Operators take their operands and leave one value ("=" alike as an assignment or a comparison).
bool Shape::step(const std::string& token) {
    const bool single = token.size() == 1 && IsOperatorToken(token, false) && token != ",";
    const bool binary =
        (single && token != "!") ||
        (token.size() == 2 && IsTwoCharOperator(token) && token != "++" && token != "--");
    if (binary || token == "!" || token == kNegate || token == "++" || token == "--") {
        checkTarget(token);
        if (binary) {
            checkArithmetic(token);
            checkComparison(token);
        }
        const bool joinsText = token == "&" && stack_.size() >= 2 &&
                               stack_[stack_.size() - 2].kind == 'v' &&
                               stack_[stack_.size() - 2].beginsText;
        if (!pop(binary ? 2 : 1)) return false;
        Entry result;
        result.assignment = token == "=" && !equalsCompares_;
        result.beginsText = joinsText;
        stack_.push_back(result);
        return true;
    }
    if (token == ")" || token == "]") {
        Entry marker;
        marker.kind = token[0];
        stack_.push_back(marker);
        return true;
    }
    const std::string name = token.empty() ? token : token.substr(0, token.size() - 1);
    if (lastChar(token) == '(' && token.front() != '"') return call(name);
    if (lastChar(token) == '[' && token.front() != '"') return element(name);
    if (token.empty() || token.front() == '"' || IsNumericText(token)) {
        Entry value;
        value.literal = !token.empty();
        value.text = token;
        if (!token.empty() && token.front() == '"') {
            value.written = token;
            value.text = token.substr(1, token.size() - 2);
            value.beginsText = beginsText(value.text);
        }
        stack_.push_back(value);
        return true;
    }
    UseVariable(state_, body_, token, locate(body_.text, token, from_, to_));
    Entry variable;
    variable.name = token;
    stack_.push_back(variable);
    return true;
}

// Arithmetic takes the number a text begins with: a text literal that is none counts as that
// number, mostly 0, which is rarely what was meant ("+" is no join; "&" is).
void Shape::checkArithmetic(const std::string& token) {
    static const std::string arithmetic[] = {"+", "-", "*", "/", "\\", "%", "^"};
    if (std::find(std::begin(arithmetic), std::end(arithmetic), token) == std::end(arithmetic))
        return;
    for (size_t depth = std::min<size_t>(2, stack_.size()); depth >= 1; --depth) {
        const Entry& entry = stack_[stack_.size() - depth];
        if (!isWordLiteral(entry)) continue;
        state_.warning(body_.inScript(state_.rt.ScanPosition),
                       "the text " + entry.written + " in arithmetic (" + token + ") counts as " +
                           NumberToText(NumericValue(entry.text)) + ": join texts with &");
    }
}

// Comparing with a text literal is comparing numbers as soon as the other side reads as one: the
// literal then counts as the number it begins with, so "0" == "" and "0" == "," are 1. Texts
// that never read as numbers ("abc", "t" & x) are compared as texts.
void Shape::checkComparison(const std::string& token) {
    const bool compares =
        token == "==" || token == "!=" || token == "<>" || (token == "=" && equalsCompares_);
    if (!compares || stack_.size() < 2) return;
    const Entry& left = stack_[stack_.size() - 2];
    const Entry& right = stack_.back();
    if (left.kind != 'v' || right.kind != 'v') return;
    const Entry* literal = isWordLiteral(left) && !neverNumber(right)   ? &left
                           : isWordLiteral(right) && !neverNumber(left) ? &right
                                                                        : nullptr;
    if (!literal) return;
    const std::string& written = literal->written;
    const std::string number = NumberToText(NumericValue(literal->text));
    const bool equal = token == "==" || token == "=";
    const std::string other =
        written.front() == '"' ? "\"t" + literal->text + "\"" : "\"t\" & " + written;
    const std::string idiom = !literal->text.empty()
                                  ? "compare texts as texts with \"t\" & x " + token + " " + other
                              : equal ? "test for the empty text with len(x) == 0"
                                      : "test for the empty text with len(x) > 0";
    state_.warning(body_.inScript(state_.rt.ScanPosition),
                   token + " compares numbers when either side reads as one: " + written +
                       " then counts as " + number + " (\"" + number + "\" == " + written +
                       " is 1); " + idiom);
}

// What an assignment writes must be a variable or an element: a literal, a call's result or an
// assignment's (empty) value is refused when the statement runs.
void Shape::leftSide(const Entry& target, const std::string& token) {
    std::string hint;
    if (!unclosed_.empty()) {
        hint = " (" + unclosed_ + " is never closed)";
        namedUnclosed_ = true;
    } else if (token == "=" && (target.literal || target.assignment)) {
        hint = " (= assigns outside a condition: compare with ==)";
    }
    state_.error(body_.inScript(state_.rt.ScanPosition),
                 "Left side of the equation must be valid identifier" + hint);
}

// A system variable is never written, by an assignment or an increment.
void Shape::checkTarget(const std::string& token) {
    const bool assigns = (token == "=" && !equalsCompares_) || token == "++" || token == "--";
    const size_t depth = token == "=" ? 2 : 1;
    if (!assigns || stack_.size() < depth) return;
    const Entry& target = stack_[stack_.size() - depth];
    if (target.kind != 'v') return;
    if (target.name.empty()) {
        leftSide(target, token);
        return;
    }
    const std::string& name = target.name;
    if (IsSystemName(name)) {
        state_.error(place(name),
                     "Cannot modify variable '" + name + "'.  The variable is a system variable.");
    }
}

// The arguments lie above the call's marker.
bool Shape::call(const std::string& name) {
    size_t count = 0;
    Entry first;
    while (!stack_.empty() && stack_.back().kind != ')') {
        first = std::move(stack_.back());
        stack_.pop_back();
        ++count;
    }
    if (stack_.empty()) return false;
    stack_.back() = name == "chr" && count == 1 ? characterOf(first) : Entry();
    checkCall(name, count);
    return true;
}

bool Shape::element(const std::string& name) {
    if (!pop(1)) return false;
    if (stack_.empty() || stack_.back().kind != ']') {
        failure_ = "Array index error";
        return false;
    }
    stack_.back() = Entry();
    stack_.back().name = name;
    UseVariable(state_, body_, name, locate(body_.text, name, from_, to_));
    return true;
}

// The built-ins, and the script's functions when it has any.
std::vector<std::string> callableNames(const Runtime& rt) {
    std::vector<std::string> names;
    for (const BuiltinFunction& builtin : AllBuiltins())
        names.emplace_back(builtin.name);
    for (const BuiltinFunction& builtin : LibraryFunctions())
        names.emplace_back(builtin.name);
    for (int32_t i = 1; rt.HasFunctions && i <= rt.FunctionCount; ++i)
        names.push_back(rt.FunctionTable[static_cast<size_t>(i)].Name);
    return names;
}

const FunctionRecord* findFunction(const Runtime& rt, const std::string& name) {
    // The table is used from index 1. The result points into it, so it holds only while the table
    // stays unchanged.
    for (int32_t i = 1; i <= rt.FunctionCount; ++i) {
        if (equalsNoCase(rt.FunctionTable[static_cast<size_t>(i)].Name, name))
            return &rt.FunctionTable[static_cast<size_t>(i)];
    }
    return nullptr;
}

void Shape::checkCall(const std::string& name, size_t count) {
    const int32_t at = place(name);
    if (const BuiltinFunction* builtin = FindBuiltin(name)) {
        if (!AcceptsArgumentCount(*builtin, count))
            state_.error(at, "Wrong number of arguments for " + name + "().");
        return;
    }
    if (lowerText(name) == "main") {
        state_.error(at, "Cannot call 'main'");
        return;
    }
    const FunctionRecord* callee = state_.rt.HasFunctions ? findFunction(state_.rt, name) : nullptr;
    if (callee) {
        checkScriptCall(*callee, count, at);
        return;
    }
    if (state_.linkStopped && state_.rt.HasFunctions) return;
    // The library's names yield to the script's functions: only now is the name the library's.
    if (const BuiltinFunction* library = FindLibraryFunction(name)) {
        if (!AcceptsArgumentCount(*library, count))
            state_.error(at, "Wrong number of arguments for " + name + "().");
        return;
    }
    std::string message = "Function undefined: " + name;
    const std::string nearest = NearestName(name, callableNames(state_.rt));
    if (LookUpBuiltin(lowerText(name)).row) {
        message += " (built-in names are written in lower case: " + lowerText(name) + ")";
    } else if (!nearest.empty()) {
        message += " (did you mean " + nearest + "?)";
    } else if (!state_.rt.HasFunctions) {
        message += " (a script without functions can call only built-ins)";
    }
    state_.error(at, message);
}

// For a callee with parameters "a, b", no arguments give a warning, one or three an error, and two
// nothing. A callee without parameters only draws a warning for extra arguments.
void Shape::checkScriptCall(const FunctionRecord& callee, size_t count, int32_t at) {
    if (trimBlanks(callee.Params).empty()) {
        if (count > 0)
            state_.warning(at, callee.Name + "() takes no arguments: the arguments are dropped");
        return;
    }
    const size_t expected = SplitArguments(state_.rt, callee.Params, ",").size();
    if (count == 0) {
        state_.warning(
            at, callee.Name + "() is called without arguments: its parameters are undefined");
    } else if (count != expected) {
        state_.error(at, "Wrong number of arguments for " + callee.Name + "().");
    }
}

}  // namespace

std::string CheckExpression(CheckState& state, const Body& body, const std::string& text,
                            bool equalsCompares, int32_t from, int32_t to) {
    if (trimBlanks(text).empty()) return std::string();
    std::vector<std::string> rpn;
    try {
        rpn = ConvertToRpn(text, equalsCompares);
    } catch (const Fault& fault) {
        const std::string extra = bracketsOf(text).extra;
        return fault.what() + (extra.empty() ? "" : ": " + extra);
    }
    const Brackets brackets = bracketsOf(text);
    Shape shape(state, body, equalsCompares, from, to, brackets.unclosed);
    const std::string failure = shape.run(rpn);
    if (brackets.unclosed.empty() || shape.namedUnclosed()) return failure;
    if (!failure.empty()) return failure + " (" + brackets.unclosed + " is never closed)";
    const int32_t at =
        brackets.name.empty() ? state.rt.ScanPosition : locate(body.text, brackets.name, from, to);
    state.warning(body.inScript(at), brackets.unclosed + " is never closed: write the '" +
                                         std::string(1, brackets.closer) + "' where it belongs");
    return std::string();
}

// A name declared already stays declared: only the uses not known yet wait for every body to
// have been walked, so that a script of a million uses keeps none of them.
void UseVariable(CheckState& state, const Body& body, const std::string& name, int32_t at) {
    const std::string trimmed = trimBlanks(name.substr(0, name.find('[')));
    if (trimmed.empty() || IsNumericText(trimmed) || IsSystemName(trimmed)) return;
    std::string lowered = lowerText(trimmed);
    if (state.declares(body.function, lowered)) return;
    state.variableUses.push_back({std::move(lowered), body.inScript(at), body.function});
}

}  // namespace zoq::check
