#include "checker/BodyWalk.h"

#include <functional>
#include <map>
#include <vector>

#include "Fault.h"
#include "checker/ExpressionCheck.h"
#include "interpreter/BlockFinders.h"
#include "interpreter/Scanner.h"
#include "interpreter/Scanning.h"
#include "variables/Text.h"

namespace zoq::check {

namespace {

bool isSkipped(int c) {
    return c < 36 || c > 192;
}

bool isWordChar(int c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// How a statement's argument is read and checked.
enum class Argument { None, Evaluated, Variable, Unchecked };

class Walk {
  public:
    Walk(CheckState& state, const Body& body) : s_(state), b_(body), rt_(state.rt) {}
    void run();

  private:
    using Handler = int32_t (Walk::*)(int32_t p, const std::string& keyword);
    static const std::map<std::string, Handler>& handlers();

    int32_t statement(int32_t p);
    // Reads up to the terminator; false (and nothing moved) when it is missing.
    bool read(int32_t& pos, const char* terminator, std::string& out);
    bool expression(const std::string& text, bool equalsCompares, int32_t from, int32_t to,
                    bool endsAtSemicolon);
    int32_t resume(int32_t pos, const char* terminator);
    int32_t firstNonBlank(int32_t from) const;
    int32_t nextLine(int32_t p) const;
    int32_t lowerCaseOnly(int32_t p, const char* end);
    int32_t failed(int32_t p) const { return nextLine(p); }
    void error(int32_t p, const std::string& message) { s_.error(b_.inScript(p), message); }
    void warning(int32_t p, const std::string& message) { s_.warning(b_.inScript(p), message); }

    int32_t simple(int32_t p, const std::string& keyword);
    int32_t evaluated(int32_t p, const std::string& keyword);
    int32_t variable(int32_t p, const std::string& keyword);
    int32_t unchecked(int32_t p, const std::string& keyword);
    int32_t expressionStatement(int32_t p, int32_t skip);
    int32_t comment(int32_t p, const std::string& keyword);
    int32_t ifStatement(int32_t p, const std::string& keyword);
    int32_t elseStatement(int32_t p, const std::string& keyword);
    int32_t endifStatement(int32_t p, const std::string& keyword);
    int32_t doStatement(int32_t p, const std::string& keyword);
    int32_t loopStatement(int32_t p, const std::string& keyword);
    int32_t exitDo(int32_t p, const std::string& keyword);
    int32_t continueStatement(int32_t p, const std::string& keyword);
    int32_t forStatement(int32_t p, const std::string& keyword);
    int32_t nextStatement(int32_t p, const std::string& keyword);
    int32_t exitFor(int32_t p, const std::string& keyword);
    int32_t switchStatement(int32_t p, const std::string& keyword);
    int32_t caseStatement(int32_t p, const std::string& keyword);
    int32_t label(int32_t p, const std::string& keyword);
    int32_t endswitch(int32_t p, const std::string& keyword);
    int32_t returnStatement(int32_t p, const std::string& keyword);
    int32_t setOrCall(int32_t p, const std::string& keyword);
    int32_t newvar(int32_t p, const std::string& keyword);
    int32_t resize(int32_t p, const std::string& keyword);
    int32_t box(int32_t p, const std::string& keyword);
    int32_t winsock(int32_t p, const std::string& keyword);
    int32_t sock(int32_t p, const std::string& keyword);

    CheckState& s_;
    const Body& b_;
    Runtime& rt_;
    int ifDepth_ = 0, doDepth_ = 0, switchDepth_ = 0;
    std::vector<std::string> forNames_;
};

const std::map<std::string, Walk::Handler>& Walk::handlers() {
    static const std::map<std::string, Handler> table = {
        {"endif", &Walk::endifStatement},
        {"else", &Walk::elseStatement},
        {"screenout ", &Walk::evaluated},
        {"screenput ", &Walk::evaluated},
        {"screenin ", &Walk::variable},
        {"getch ", &Walk::variable},
        {"screenpass ", &Walk::variable},
        {"title ", &Walk::evaluated},
        {"delete ", &Walk::evaluated},
        {"'", &Walk::comment},
        {"//", &Walk::comment},
        {"box ", &Walk::box},
        {"resize ", &Walk::resize},
        {"pause ", &Walk::evaluated},
        {"web ", &Walk::evaluated},
        {"open ", &Walk::evaluated},
        {"wav ", &Walk::evaluated},
        {"newvar ", &Walk::newvar},
        {"winsock ", &Walk::winsock},
        {"sock[", &Walk::sock},
        {"do until ", &Walk::doStatement},
        {"do while ", &Walk::doStatement},
        {"loop", &Walk::loopStatement},
        {"for ", &Walk::forStatement},
        {"next ", &Walk::nextStatement},
        {"if ", &Walk::ifStatement},
        {"switch ", &Walk::switchStatement},
        {"case ", &Walk::caseStatement},
        {"default:", &Walk::label},
        {"break;", &Walk::simple},
        {"endswitch;", &Walk::endswitch},
        {"set ", &Walk::setOrCall},
        {"call ", &Walk::setOrCall},
        {"return ", &Walk::returnStatement},
        {"exit_do;", &Walk::exitDo},
        {"continue;", &Walk::continueStatement},
        {"exit_for;", &Walk::exitFor},
    };
    return table;
}

void Walk::run() {
    rt_.CurrentText = b_.text;
    rt_.CurrentFunction = b_.name;
    const int32_t length = static_cast<int32_t>(b_.text.size());
    int32_t p = 1;
    while (p >= 1 && p <= length) {
        if (isSkipped(codeAt(b_.text, p))) {
            ++p;
            continue;
        }
        rt_.ScanPosition = p;
        s_.startStatement();
        try {
            p = statement(p);
        } catch (const Fault& fault) {
            error(p, fault.what());
            p = nextLine(p);
        }
    }
}

int32_t Walk::statement(int32_t p) {
    const std::string keyword = StatementKeywordAt(rt_, p);
    if (keyword.empty()) return expressionStatement(p, 0);
    const auto found = handlers().find(keyword);
    if (found != handlers().end()) return (this->*found->second)(p, keyword);
    // Statements of the table without a rule here: an argument up to ";", or none.
    return keyword.back() == ';' ? simple(p, keyword) : unchecked(p, keyword);
}

bool Walk::read(int32_t& pos, const char* terminator, std::string& out) {
    const int32_t before = pos;
    out = ReadArgument(rt_, pos, terminator, false);
    return pos != before;
}

bool Walk::expression(const std::string& text, bool equalsCompares, int32_t from, int32_t to,
                      bool endsAtSemicolon) {
    const std::string failure = CheckExpression(s_, b_, text, equalsCompares, from, to);
    if (failure.empty()) return true;
    const int32_t lineEnd = findText(b_.text, "\r\n", from);
    if (endsAtSemicolon && lineEnd != 0 && lineEnd < to) {
        error(lineEnd, "Expected ';' at the end of the line");
    } else {
        error(rt_.ScanPosition,
              OneLine(failure) + " (expression: " + OneLine(trimBlanks(text)) + ")");
    }
    return false;
}

// pos stands just after the statement's terminator; the scan loop adds 1, so the character at
// pos is passed over.
int32_t Walk::resume(int32_t pos, const char* terminator) {
    const int c = codeAt(b_.text, pos);
    if (pos <= static_cast<int32_t>(b_.text.size()) && !isSkipped(c)) {
        warning(pos, std::string("the character right after '") + terminator +
                         "' is never read: put a blank or a line break after it");
    }
    return pos + 1;
}

int32_t Walk::firstNonBlank(int32_t from) const {
    while (codeAt(b_.text, from) == ' ')
        ++from;
    return from;
}

// The finders find a block's end only in lower case; the scanner runs the statement in any.
int32_t Walk::lowerCaseOnly(int32_t p, const char* end) {
    const int32_t other = FindOutsideQuotes(rt_, p, b_.text, end);
    const bool reported = !s_.findings.empty() && s_.findings.back().position == b_.inScript(p) &&
                          s_.findings.back().message.rfind("Expected '", 0) == 0;
    if (reported && other != 0 && !matchesExactAt(b_.text, other, end)) {
        s_.findings.back().message +=
            std::string(" (the end of a block is found only in lower case: ") + end + ")";
    }
    return failed(p);
}

int32_t Walk::nextLine(int32_t p) const {
    const int32_t lineFeed = findText(b_.text, "\n", p);
    return lineFeed == 0 ? static_cast<int32_t>(b_.text.size()) + 1 : lineFeed + 1;
}

int32_t Walk::simple(int32_t p, const std::string& keyword) {
    return p + static_cast<int32_t>(keyword.size());
}

int32_t Walk::evaluated(int32_t p, const std::string& keyword) {
    int32_t pos = p + static_cast<int32_t>(keyword.size());
    const int32_t from = pos;
    std::string text;
    if (!read(pos, ";", text)) return failed(p);
    if (!expression(text, false, from, pos - 1, true)) return failed(p);
    return resume(pos, ";");
}

int32_t Walk::variable(int32_t p, const std::string& keyword) {
    int32_t pos = p + static_cast<int32_t>(keyword.size());
    const int32_t from = pos;
    std::string name;
    if (!read(pos, ";", name)) return failed(p);
    UseVariable(s_, b_, name, firstNonBlank(from));
    return resume(pos, ";");
}

int32_t Walk::unchecked(int32_t p, const std::string& keyword) {
    int32_t pos = p + static_cast<int32_t>(keyword.size());
    std::string text;
    if (!read(pos, ";", text)) return failed(p);
    return resume(pos, ";");
}

int32_t Walk::expressionStatement(int32_t p, int32_t skip) {
    int32_t pos = p + skip;
    const int32_t from = pos;
    std::string text;
    if (!read(pos, ";", text)) return failed(p);
    if (!expression(text, false, from, pos - 1, true)) return failed(p);
    return resume(pos, ";");
}

int32_t Walk::setOrCall(int32_t p, const std::string& keyword) {
    return expressionStatement(p, static_cast<int32_t>(keyword.size()));
}

// A comment ends only at CR LF; one that finds none runs to the end of the text.
int32_t Walk::comment(int32_t p, const std::string& keyword) {
    const int32_t lineEnd =
        findText(b_.text, "\r\n", int64_t{p} + static_cast<int32_t>(keyword.size()));
    if (lineEnd != 0) return lineEnd + 1;
    const int32_t lineFeed = findText(b_.text, "\n", p);
    for (int32_t q = lineFeed == 0 ? p : lineFeed; lineFeed != 0 && q <= int32_t(b_.text.size());
         ++q) {
        if (isSkipped(codeAt(b_.text, q))) continue;
        warning(p, std::string("this comment runs to the end of the ") +
                       (b_.function == 0 ? "script" : "function") +
                       " (comments end only at CR LF): nothing after it runs");
        break;
    }
    return static_cast<int32_t>(b_.text.size()) + 1;
}

int32_t Walk::ifStatement(int32_t p, const std::string& /*keyword*/) {
    int32_t pos = p + 3;
    const int32_t from = pos;
    std::string condition;
    if (!read(pos, "then", condition)) return failed(p);
    if (FindIfEnd(rt_, pos, false) == 0) return failed(p);
    // The if of an elseif shares the chain's endif.
    const bool chained = p >= 5 && equalsNoCase(midText(b_.text, p - 4, 4), "else");
    if (!chained) ++ifDepth_;
    if (!expression(condition, true, from, pos - 5, false)) return failed(p);
    return resume(pos, "then");
}

int32_t Walk::elseStatement(int32_t p, const std::string& /*keyword*/) {
    if (isWordChar(codeAt(b_.text, p + 4)) && !matchesAt(b_.text, p + 4, "if ")) {
        int32_t end = p + 4;
        while (isWordChar(codeAt(b_.text, end)))
            ++end;
        warning(p, "'" + midText(b_.text, p, end - p) +
                       "' begins with the keyword else and is read as else");
    }
    if (ifDepth_ == 0) warning(p, "else without if");
    if (FindIfEnd(rt_, p + 3, false) == 0) return failed(p);
    return p + 4;
}

int32_t Walk::endifStatement(int32_t p, const std::string& /*keyword*/) {
    if (ifDepth_ == 0) {
        warning(p, "endif without if");
    } else {
        --ifDepth_;
    }
    return p + 5;
}

int32_t Walk::doStatement(int32_t p, const std::string& /*keyword*/) {
    int32_t pos = p + 9;
    const int32_t from = pos;
    std::string condition;
    if (!read(pos, ";", condition)) return failed(p);
    if (!ContainsOutsideQuotes(rt_, pos, b_.text, "loop")) {
        error(p, "Expected 'loop'.");
        return failed(p);
    }
    ++doDepth_;
    if (FindLoopEnd(rt_, pos) == 0) return lowerCaseOnly(p, "loop");
    if (!expression(condition, true, from, pos - 1, true)) return failed(p);
    return resume(pos, ";");
}

int32_t Walk::loopStatement(int32_t p, const std::string& /*keyword*/) {
    if (doDepth_ == 0) {
        warning(p, "loop without do");
    } else {
        --doDepth_;
        if (FindLoopStart(rt_, p - 1) == 0) return failed(p);
    }
    return p + 5;
}

int32_t Walk::exitDo(int32_t p, const std::string& keyword) {
    if (doDepth_ == 0) warning(p, "exit_do; outside a do loop");
    if (FindLoopEnd(rt_, p + 8) == 0) return failed(p);
    return simple(p, keyword);
}

int32_t Walk::continueStatement(int32_t p, const std::string& keyword) {
    if (doDepth_ == 0) warning(p, "continue; outside a do loop");
    if (FindLoopStart(rt_, p) == 0) return failed(p);
    return simple(p, keyword);
}

int32_t Walk::forStatement(int32_t p, const std::string& /*keyword*/) {
    int32_t pos = p + 4;
    const int32_t nameAt = pos;
    std::string name, start, end, step;
    if (!read(pos, "=", name)) return failed(p);
    UseVariable(s_, b_, name, firstNonBlank(nameAt));
    forNames_.push_back(name);
    int32_t from = pos;
    if (!read(pos, "to", start) || !expression(start, false, from, pos - 3, false))
        return failed(p);
    from = pos;
    const int32_t semicolon = FindOutsideQuotes(rt_, pos, b_.text, ";");
    const int32_t stepAt = FindOutsideQuotes(rt_, pos, b_.text, "step");
    if (stepAt != 0 && semicolon != 0 && stepAt > semicolon) {
        error(p,
              "for reads its end value up to the 'step' of a later line: write the step here "
              "(step 1) or rename the word that holds 'step'");
        return failed(p);
    }
    if (stepAt != 0) {
        if (!read(pos, "step", end) || !expression(end, false, from, pos - 5, false))
            return failed(p);
        from = pos;
    }
    if (!read(pos, ";", stepAt != 0 ? step : end)) return failed(p);
    if (!expression(stepAt != 0 ? step : end, false, from, pos - 1, true)) return failed(p);
    if (FindForEnd(rt_, pos, name) == 0) return failed(p);
    return resume(pos, ";");
}

int32_t Walk::nextStatement(int32_t p, const std::string& /*keyword*/) {
    int32_t pos = p + 5;
    std::string name;
    if (!read(pos, ";", name)) return failed(p);
    if (forNames_.empty()) {
        error(p, "Next without For");
    } else if (forNames_.back() != name) {
        error(p, "Invalid next reference. (" + forNames_.back() + " <-> " + name + ")");
    } else {
        forNames_.pop_back();
    }
    return resume(pos, ";");
}

int32_t Walk::exitFor(int32_t p, const std::string& keyword) {
    if (forNames_.empty()) {
        error(p, "exit_for; outside a counted loop");
        return simple(p, keyword);
    }
    if (FindForEnd(rt_, p + 9, forNames_.back()) == 0) return failed(p);
    return simple(p, keyword);
}

int32_t Walk::switchStatement(int32_t p, const std::string& /*keyword*/) {
    int32_t pos = p + 7;
    const int32_t from = pos;
    std::string value;
    if (!read(pos, ";", value)) return failed(p);
    ++switchDepth_;
    if (findSwitchEnd(rt_, pos) == 0) return lowerCaseOnly(p, "endswitch;");
    if (!expression(value, false, from, pos - 1, true)) return failed(p);
    return resume(pos, ";");
}

int32_t Walk::caseStatement(int32_t p, const std::string& /*keyword*/) {
    int32_t pos = p + 5;
    const int32_t from = pos;
    std::string list;
    if (!read(pos, ":", list)) return failed(p);
    if (switchDepth_ == 0) warning(p, "case outside a switch");
    for (const std::string& value : SplitArguments(rt_, list, ",")) {
        if (!expression(value, true, from, pos - 1, false)) return failed(p);
    }
    return resume(pos, ":");
}

int32_t Walk::label(int32_t p, const std::string& keyword) {
    if (switchDepth_ == 0) warning(p, "default: outside a switch");
    return resume(simple(p, keyword), ":");
}

int32_t Walk::endswitch(int32_t p, const std::string& keyword) {
    if (switchDepth_ == 0) {
        warning(p, "endswitch; without switch");
    } else {
        --switchDepth_;
    }
    return resume(simple(p, keyword), ";");
}

int32_t Walk::returnStatement(int32_t p, const std::string& /*keyword*/) {
    int32_t pos = p + 7;
    const int32_t from = pos;
    std::string value;
    if (!read(pos, ";", value)) return failed(p);
    if (b_.function == 0 || equalsNoCase(b_.name, "main")) {
        error(p, "return with a value in main: main has no return value");
        return failed(p);
    }
    if (!expression(value, false, from, pos - 1, true)) return failed(p);
    return resume(pos, ";");
}

int32_t Walk::newvar(int32_t p, const std::string& keyword) {
    int32_t pos = p + static_cast<int32_t>(keyword.size());
    const int32_t from = pos;
    std::string list;
    if (!read(pos, ";", list)) return failed(p);
    const std::vector<std::string> pieces = SplitArguments(rt_, list, ",");
    if (pieces.empty()) {
        error(p, "newvar declares nothing");
        return failed(p);
    }
    for (const std::string& piece : pieces) {
        const size_t equals = piece.find('=');
        std::string name = trimBlanks(piece.substr(0, equals));
        name = trimBlanks(name.substr(0, name.find('[')));
        if (name.empty()) {
            error(p, "newvar without a variable name");
            return failed(p);
        }
        s_.locals[b_.function].insert(lowerText(name));
        if (equals != std::string::npos &&
            !expression(piece.substr(equals + 1), false, from, pos - 1, true))
            return failed(p);
    }
    return resume(pos, ";");
}

int32_t Walk::resize(int32_t p, const std::string& keyword) {
    int32_t pos = p + static_cast<int32_t>(keyword.size());
    const int32_t from = pos;
    std::string list;
    if (!read(pos, ";", list)) return failed(p);
    const std::vector<std::string> pieces = SplitArguments(rt_, list, ",");
    if (pieces.size() != 2) {
        error(p, "Wrong number of arguments for resize()");
        return failed(p);
    }
    std::string name = trimBlanks(pieces[0]);
    if (name.compare(0, 9, "preserve ") == 0) name = trimBlanks(name.substr(9));
    UseVariable(s_, b_, name, firstNonBlank(from));
    if (!expression(pieces[1], false, from, pos - 1, true)) return failed(p);
    return resume(pos, ";");
}

int32_t Walk::box(int32_t p, const std::string& keyword) {
    int32_t pos = p + static_cast<int32_t>(keyword.size());
    const int32_t from = pos;
    std::string list;
    if (!read(pos, ";", list)) return failed(p);
    const std::vector<std::string> pieces = SplitArguments(rt_, list, ",");
    if (pieces.empty() || pieces.size() > 2) {
        error(p, "Wrong number of arguments for box()");
        return failed(p);
    }
    for (const std::string& piece : pieces) {
        if (!expression(piece, false, from, pos - 1, true)) return failed(p);
    }
    return resume(pos, ";");
}

int32_t Walk::winsock(int32_t p, const std::string& keyword) {
    int32_t pos = p + static_cast<int32_t>(keyword.size());
    std::string list;
    if (!rt_.HasFunctions) {
        error(p,
              "You cannot use Winsock when using normal code.  You must use functions, and "
              "include appropriate winsock functions as needed.");
        return failed(p);
    }
    if (!read(pos, ";", list)) return failed(p);
    for (const std::string& piece : SplitArguments(rt_, list, ","))
        s_.sockets.insert(lowerText(trimBlanks(piece)));
    return resume(pos, ";");
}

int32_t Walk::sock(int32_t p, const std::string& keyword) {
    int32_t pos = p + static_cast<int32_t>(keyword.size());
    std::string name, command;
    if (!read(pos, "]", name)) return failed(p);
    s_.socketUses.push_back({lowerText(name), b_.inScript(p), b_.function});
    if (codeAt(b_.text, pos) != '.') {
        error(pos, "Invalid qualifier: " + midText(b_.text, pos, 1));
        return failed(p);
    }
    ++pos;
    if (!read(pos, ";", command)) return failed(p);
    return resume(pos, ";");
}

}  // namespace

void WalkBody(CheckState& state, const Body& body) {
    Walk(state, body).run();
}

// The linker passes over everything here but comments and newvar (which it has run already), so
// the argument readers run quietly: their reports would repeat the linker's.
void WalkPrelude(CheckState& state, const std::string& script) {
    Runtime& rt = state.rt;
    rt.CurrentText = script;
    rt.CurrentFunction.clear();
    const int32_t length = static_cast<int32_t>(script.size());
    const std::string lowered = lowerText(script);
    int32_t p = 1;
    while (p <= length) {
        const int c = codeAt(script, p);
        if (isSkipped(c)) {
            ++p;
            continue;
        }
        if (matchesAt(script, p, "function ")) return;
        state.quiet();
        rt.ScanPosition = p;
        if (c == '\'' || matchesExactAt(script, p, "//")) {
            const int32_t lineEnd = findText(script, "\r\n", int64_t{p} + 1);
            if (lineEnd == 0) return;
            p = lineEnd + 2;
            continue;
        }
        int32_t pos = p + 7;
        if (matchesAt(script, p, "newvar ")) {
            ReadArgument(rt, pos, ";", false);
            p = pos + 1;
            continue;
        }
        const int32_t semicolon = FindOutsideQuotes(rt, p, script, ";");
        const int32_t lineFeed = findText(script, "\n", p);
        int32_t end = semicolon != 0 ? semicolon : lineFeed != 0 ? lineFeed : length;
        const size_t declaration = lowered.find("function ", static_cast<size_t>(p - 1));
        if (declaration != std::string::npos && static_cast<int32_t>(declaration) < end)
            end = static_cast<int32_t>(declaration);
        state.error(p,
                    "statement before the first function: it never runs (only comments and "
                    "newvar may stand before the functions)");
        p = end + 1;
    }
}

}  // namespace zoq::check
