#include "interpreter/SocketStatements.h"

#include "Fault.h"
#include "diagnostics/ErrorKinds.h"
#include "diagnostics/Reporter.h"
#include "expression/Evaluator.h"
#include "interpreter/Caches.h"
#include "interpreter/Scanning.h"
#include "net/Commands.h"
#include "variables/Text.h"

namespace zoq {

namespace {

// The position of the ")" that closes the "(" at start, quotes and inner parentheses passed
// over; 0 when nothing closes it.
int32_t closingParenthesis(const std::string& text, int32_t start) {
    int32_t depth = 0;
    const auto end = static_cast<int32_t>(text.size());
    for (int32_t i = start; i <= end; ++i) {
        const int c = codeAt(text, i);
        if (c == '"') {
            i = findText(text, "\"", i + 1);
            if (i == 0) return 0;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')' && --depth == 0) {
            return i;
        }
    }
    return 0;
}

int32_t skipBlanks(const std::string& text, int32_t position) {
    while (codeAt(text, position) == ' ')
        ++position;
    return position;
}

// An instance's name written as an expression in parentheses, evaluated and trimmed like a
// declared name; false when the evaluation reported an error, which is then all that is said.
bool nameOf(Runtime& rt, const std::string& expression, std::string& name) {
    const uint64_t before = rt.caches.reports;
    name = trimBlanks(EvaluateText(rt, expression));
    return rt.caches.reports == before;
}

// Declares a piece of the list: a name, or the value of an expression when the piece is one
// parenthesis. An expression that gives no name is the fault of an empty list.
void declare(Runtime& rt, const std::string& piece) {
    const std::string written = trimBlanks(piece);
    if (!IsNameExpression(written)) return rt.sockets.AddSock(written);
    std::string name;
    if (!nameOf(rt, written, name)) return;
    if (name.empty()) raiseSubscriptOutOfRange();
    rt.sockets.AddSock(name);
}

enum class ByValue { No, Read, Failed };

// The name of `sock[(expression)]`; position moves just past the "]".
ByValue readNameByValue(Runtime& rt, int32_t& position, std::string& name) {
    const std::optional<NameExpression> found = FindNameExpression(rt.CurrentText, position);
    if (!found) return ByValue::No;
    position = found->bracket + 1;
    const std::string expression =
        midText(rt.CurrentText, found->open, found->close - found->open + 1);
    return nameOf(rt, expression, name) ? ByValue::Read : ByValue::Failed;
}

}  // namespace

std::optional<NameExpression> FindNameExpression(const std::string& text, int32_t position) {
    const int32_t open = skipBlanks(text, position);
    if (codeAt(text, open) != '(') return std::nullopt;
    const int32_t close = closingParenthesis(text, open);
    if (close == 0) return std::nullopt;
    const int32_t bracket = skipBlanks(text, close + 1);
    if (codeAt(text, bracket) != ']') return std::nullopt;
    return NameExpression{open, close, bracket};
}

bool IsNameExpression(const std::string& written) {
    return !written.empty() && written.front() == '(' &&
           closingParenthesis(written, 1) == static_cast<int32_t>(written.size());
}

// Names are trimmed when declared, so that `winsock a, b;` declares `a` and `b`, which
// `sock[b]` and the handlers `b_connect`, ... can reach.
Ending WinsockStatement(Runtime& rt, BodyRun& run) {
    int32_t position = run.Position + 8;
    if (!rt.HasFunctions) {
        ReportError(rt, kind::Syntax,
                    "You cannot use Winsock when using normal code.  You must use functions, and "
                    "include appropriate winsock functions as needed.",
                    position);
        return Ending::Stop;
    }
    const std::string raw = ReadArgument(rt, position, ";", false);
    run.Position = position;
    const std::vector<std::string> pieces = SplitArguments(rt, raw, ",");
    if (pieces.empty()) raiseSubscriptOutOfRange();
    for (const std::string& piece : pieces)
        declare(rt, piece);
    return Ending::Advance;
}

Ending SockStatement(Runtime& rt, BodyRun& run) {
    int32_t position = run.Position + 5;
    std::string name;
    const ByValue byValue = readNameByValue(rt, position, name);
    if (byValue == ByValue::Failed) return Ending::Stop;
    if (byValue == ByValue::No) name = ReadArgument(rt, position, "]", false);
    if (!rt.sockets.SockExist(name)) {
        ReportError(rt, kind::Syntax, "The winsock instance '" + name + "' does not exist.",
                    position - 7);
        return Ending::Stop;
    }
    if (codeAt(rt.CurrentText, position) != '.') {
        ReportError(rt, kind::Syntax, "Invalid qualifier: " + midText(rt.CurrentText, position, 1),
                    position);
        return Ending::Stop;
    }
    position += 1;
    const std::string command = ReadArgument(rt, position, ";", false);
    run.Position = position;
    DoSockFunction(rt, name, command);
    return Ending::Advance;
}

}  // namespace zoq
