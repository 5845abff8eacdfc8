#include "checker/BodyWalk.h"

#include <utility>

#include "Fault.h"
#include "checker/ExpressionCheck.h"
#include "checker/Walk.h"
#include "expression/Rpn.h"
#include "interpreter/Scanner.h"
#include "interpreter/Scanning.h"
#include "variables/Text.h"

namespace zoq::check {

bool isSkipped(int c) {
    return c < 36 || c > 192;
}

bool isWordChar(int c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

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

// The body stays where it is while it is walked: it is walked in place.
void Walk::run() {
    rt_.CurrentText.refer(b_.text);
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
        if (!matchesExactAt(b_.text, p, "'") && !matchesExactAt(b_.text, p, "//"))
            s_.statementPlaces.push_back(b_.inScript(p));
        afterFailure_ = 0;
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

namespace {

// An expression as a message names it: on one line, and its beginning only when it is long.
std::string shortened(const std::string& expression) {
    const std::string line = OneLine(trimBlanks(expression));
    return line.size() <= 60 ? line : line.substr(0, 57) + "...";
}

}  // namespace

// A text that runs on into the next line where it makes no sense was most likely meant to end
// with its first line: the next line begins a statement, or the first line is whole by itself
// (it does not end in an operator, an open bracket or a comma).
bool Walk::endsWithoutSemicolon(int32_t from, int32_t lineEnd) const {
    int32_t next = lineEnd + 2;
    while (next <= static_cast<int32_t>(b_.text.size()) && isSkipped(codeAt(b_.text, next)))
        ++next;
    if (next <= static_cast<int32_t>(b_.text.size()) && !StatementKeywordAt(rt_, next).empty())
        return true;
    const std::string first = trimBlanks(midText(b_.text, from, lineEnd - from));
    if (first.empty() || std::string("+-*/\\&^%<>=!|(,[").find(first.back()) != std::string::npos)
        return false;
    try {
        ConvertToRpn(first, false);
    } catch (const Fault&) {
        return false;
    }
    return true;
}

bool Walk::expression(const std::string& text, bool equalsCompares, int32_t from, int32_t to,
                      bool endsAtSemicolon) {
    const std::string failure = CheckExpression(s_, b_, text, equalsCompares, from, to);
    if (failure.empty()) return true;
    const int32_t lineEnd = findText(b_.text, "\r\n", from);
    if (endsAtSemicolon && lineEnd != 0 && lineEnd < to && endsWithoutSemicolon(from, lineEnd)) {
        error(lineEnd, "Expected ';' at the end of the line");
        afterFailure_ = lineEnd + 2;  // the next line's statement is a statement of its own
    } else {
        error(rt_.ScanPosition, OneLine(failure) + " (expression: " + shortened(text) + ")");
        if (endsAtSemicolon) afterFailure_ = to + 2;  // as the scan loop goes on after the ";"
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

// After a statement that failed: where its report says the next statement starts, else on the
// next line, so that one mistake gives one report.
int32_t Walk::failed(int32_t p) {
    const int32_t next = std::exchange(afterFailure_, 0);
    return next > p ? next : nextLine(p);
}

int32_t Walk::nextLine(int32_t p) const {
    const int32_t lineFeed = findText(b_.text, "\n", p);
    return lineFeed == 0 ? static_cast<int32_t>(b_.text.size()) + 1 : lineFeed + 1;
}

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
    int32_t p = script.compare(0, 3, kByteOrderMark) == 0 ? 4 : 1;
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
