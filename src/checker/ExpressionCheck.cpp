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
    for (int32_t p = from; p <= to && p <= static_cast<int32_t>(text.size()); ++p) {
        if (codeAt(text, p) == '"') {
            const int32_t close = findText(text, "\"", int64_t{p} + 1);
            if (close == 0) break;
            p = close;
            continue;
        }
        if (!matchesAt(text, p, lowerText(word))) continue;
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
    std::string name;
    std::string text;  // a string literal's text, quotes included
};

// The operand stack of one evaluation, walked through the list without values.
class Shape {
  public:
    Shape(CheckState& state, const Body& body, bool equalsCompares, int32_t from, int32_t to)
        : state_(state), body_(body), equalsCompares_(equalsCompares), from_(from), to_(to) {}
    std::string run(const std::vector<std::string>& rpn);

  private:
    bool step(const std::string& token);
    bool pop(size_t count);
    void checkTarget(const std::string& token);
    void checkArithmetic(const std::string& token);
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
    std::vector<Entry> stack_;
    std::string failure_;
};

std::string Shape::run(const std::vector<std::string>& rpn) {
    for (const std::string& token : rpn) {
        if (!step(token)) return failure_.empty() ? kInvalid : failure_;
    }
    if (stack_.size() > 1) return "Invalid expression: too many tokens";
    return std::string();
}

bool Shape::pop(size_t count) {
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
        if (binary) checkArithmetic(token);
        if (!pop(binary ? 2 : 1)) return false;
        stack_.push_back(Entry());
        return true;
    }
    if (token == ")" || token == "]") {
        stack_.push_back(Entry{token[0], std::string(), std::string()});
        return true;
    }
    const std::string name = token.empty() ? token : token.substr(0, token.size() - 1);
    if (lastChar(token) == '(' && token.front() != '"') return call(name);
    if (lastChar(token) == '[' && token.front() != '"') return element(name);
    if (token.empty() || token.front() == '"' || IsNumericText(token)) {
        stack_.push_back(
            Entry{'v', std::string(), token.empty() || token.front() != '"' ? "" : token});
        return true;
    }
    UseVariable(state_, body_, token, locate(body_.text, token, from_, to_));
    stack_.push_back(Entry{'v', token, std::string()});
    return true;
}

// Arithmetic takes the number a text begins with: a text literal that is none counts as 0, which
// is rarely what was meant ("+" is no join; "&" is).
void Shape::checkArithmetic(const std::string& token) {
    static const std::string arithmetic[] = {"+", "-", "*", "/", "\\", "%", "^"};
    if (std::find(std::begin(arithmetic), std::end(arithmetic), token) == std::end(arithmetic))
        return;
    for (size_t depth = std::min<size_t>(2, stack_.size()); depth >= 1; --depth) {
        const std::string& literal = stack_[stack_.size() - depth].text;
        if (literal.size() < 2 || IsNumericText(literal.substr(1, literal.size() - 2))) continue;
        state_.warning(body_.inScript(state_.rt.ScanPosition),
                       "the text " + literal + " in arithmetic (" + token +
                           ") counts as 0: join texts with &");
    }
}

// A system variable is never written, by an assignment or an increment.
void Shape::checkTarget(const std::string& token) {
    const bool assigns = (token == "=" && !equalsCompares_) || token == "++" || token == "--";
    const size_t depth = token == "=" ? 2 : 1;
    if (!assigns || stack_.size() < depth) return;
    const std::string& name = stack_[stack_.size() - depth].name;
    if (!name.empty() && IsSystemName(name)) {
        state_.error(place(name),
                     "Cannot modify variable '" + name + "'.  The variable is a system variable.");
    }
}

// The arguments lie above the call's marker.
bool Shape::call(const std::string& name) {
    size_t count = 0;
    while (!stack_.empty() && stack_.back().kind != ')') {
        stack_.pop_back();
        ++count;
    }
    if (stack_.empty()) return false;
    stack_.back() = Entry();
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
        return fault.what();
    }
    return Shape(state, body, equalsCompares, from, to).run(rpn);
}

void UseVariable(CheckState& state, const Body& body, const std::string& name, int32_t at) {
    const std::string trimmed = trimBlanks(name.substr(0, name.find('[')));
    if (trimmed.empty() || IsNumericText(trimmed) || IsSystemName(trimmed)) return;
    state.variableUses.push_back({lowerText(trimmed), body.inScript(at), body.function});
}

}  // namespace zoq::check
