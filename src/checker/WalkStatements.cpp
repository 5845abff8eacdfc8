// The statements that read their arguments and go on: output, input, variables, sockets,
// expressions and comments.
#include <optional>
#include <vector>

#include "checker/ExpressionCheck.h"
#include "checker/Walk.h"
#include "interpreter/Scanning.h"
#include "interpreter/SocketStatements.h"
#include "variables/Text.h"
#include "variables/Variables.h"

namespace zoq::check {

// For statements without arguments: the scan goes on right behind the keyword, so one of 8
// characters at 40 gives 48. The exits, continue and the switch labels use it too, after their own
// checks.
int32_t Walk::simple(int32_t p, const std::string& keyword) {
    return p + static_cast<int32_t>(keyword.size());
}

// The pattern most statements here follow: read moves pos past the semicolon, the text between is
// checked as an expression, and resume turns pos into the place where the scan goes on.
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
    // The name is noted as a variable and not parsed as an expression. Its place is the first
    // non-blank after the keyword, so a finding points at the name and not at the gap.
    UseVariable(s_, b_, name, firstNonBlank(from));
    return resume(pos, ";");
}

// Demands the semicolon and drops the text before it, so nothing inside the argument leads to a
// finding.
int32_t Walk::unchecked(int32_t p, const std::string& keyword) {
    int32_t pos = p + static_cast<int32_t>(keyword.size());
    std::string text;
    if (!read(pos, ";", text)) return failed(p);
    return resume(pos, ";");
}

// Does what evaluated does, but is told how many characters to skip, which lets it serve a
// statement that has no keyword to measure.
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

// A comment ends only at CR LF; one that finds none runs to the end of the text, and what the
// lines after it hold never runs.
int32_t Walk::comment(int32_t p, const std::string& keyword) {
    const int32_t length = static_cast<int32_t>(b_.text.size());
    const int32_t lineEnd =
        findText(b_.text, "\r\n", int64_t{p} + static_cast<int32_t>(keyword.size()));
    // Goes on at the LF of the pair: with CR at 4, the result is 5.
    if (lineEnd != 0) return lineEnd + 1;
    // No CR LF follows, but a bare LF may still show where the writer's line ends. Without one, q
    // starts past the text and no warning is given.
    const int32_t lineFeed = findText(b_.text, "\n", p);
    int32_t q = lineFeed == 0 ? length + 1 : lineFeed;
    // Passes over what the scan loop would skip anyway, so a comment followed by nothing but blank
    // lines is not warned about.
    while (q <= length && isSkipped(codeAt(b_.text, q)))
        ++q;
    if (q <= length) {
        warning(p, std::string("this comment runs to the end of the ") +
                       (b_.function == 0 ? "script" : "function") +
                       " (comments end only at CR LF): nothing after it runs");
    }
    // One past the last character, so nothing the comment swallowed is walked.
    return length + 1;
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
        // Cuts the name out in two steps: "a[3] = 5" gives "a[3]" before the equals sign, then "a"
        // before the bracket. Where a sign is missing, find returns npos and substr keeps the
        // whole text.
        std::string name = trimBlanks(piece.substr(0, equals));
        name = trimBlanks(name.substr(0, name.find('[')));
        // The name is entered before its initial value is looked at, and the first piece that
        // fails ends the statement, leaving later pieces undeclared.
        if (!declare(p, name)) return failed(p);
        if (equals != std::string::npos &&
            !expression(piece.substr(equals + 1), false, from, pos - 1, true))
            return failed(p);
    }
    return resume(pos, ";");
}

// A newvar that runs when its variable exists already fails: a second declaration in one body,
// one inside a loop (from its second pass on), one of a parameter or of a global.
bool Walk::declare(int32_t p, const std::string& name) {
    if (!IsValidVariableName(name)) {
        error(p, "Invalid variable name '" + name + "'");
        return false;
    }
    // Names are compared in lower case, so "Total" and "total" are one variable. Parameters are
    // looked up only for functions, as body 0 has none to clash with.
    const std::string key = lowerText(name);
    if (s_.globals.count(key) || (b_.function != 0 && s_.parameters[b_.function].count(key))) {
        error(p, "Cannot create variable '" + name + "'.  The variable already exists.");
        return false;
    }
    // Insert both tests and records the name. A repeat is just a warning because the two
    // declarations may lie in branches that do not both run.
    if (!s_.locals[b_.function].insert(key).second) {
        warning(p, "variable '" + name +
                       "' is declared a second time in this body: the second "
                       "newvar fails when both run");
    } else if (doDepth_ > 0 || !forNames_.empty()) {
        warning(p, "newvar inside a loop: '" + name +
                       "' exists from the second pass on, and "
                       "declaring it again fails");
    }
    return true;
}

int32_t Walk::resize(int32_t p, const std::string& keyword) {
    int32_t pos = p + static_cast<int32_t>(keyword.size());
    const int32_t from = pos;
    std::string list;
    if (!read(pos, ";", list)) return failed(p);
    const std::vector<std::string> pieces = SplitArguments(rt_, list, ",");
    // Exactly a name and one size: "a, 10" passes, while "a" or "a, 10, 20" is refused before any
    // variable is noted.
    if (pieces.size() != 2) {
        error(p, "Wrong number of arguments for resize()");
        return failed(p);
    }
    std::string name = trimBlanks(pieces[0]);
    // In "preserve a, 10" the nine characters of "preserve " are dropped and "a" is noted. The
    // comparison is exact, so the word counts only in lower case.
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
    // One or two arguments, each checked as an expression over the stretch of the whole list.
    for (const std::string& piece : pieces) {
        if (!expression(piece, false, from, pos - 1, true)) return failed(p);
    }
    return resume(pos, ";");
}

int32_t Walk::winsock(int32_t p, const std::string& keyword) {
    int32_t pos = p + static_cast<int32_t>(keyword.size());
    const int32_t from = pos;
    std::string list;
    // Tested before the list is read, so plain code gets this message even if its semicolon is
    // missing too.
    if (!rt_.HasFunctions) {
        error(p,
              "You cannot use Winsock when using normal code.  You must use functions, and "
              "include appropriate winsock functions as needed.");
        return failed(p);
    }
    if (!read(pos, ";", list)) return failed(p);
    // Each piece is judged for itself, so plain names and names by value can be mixed in one list.
    for (const std::string& piece : SplitArguments(rt_, list, ",")) {
        const std::string written = trimBlanks(piece);
        if (!IsNameExpression(written)) {
            // A plain name is kept in lower case, the same form in which sock notes its uses, so
            // the two can be compared whatever their case.
            s_.sockets.insert(lowerText(written));
            continue;
        }
        // The names the script makes as it runs are known only then.
        s_.socketsByValue = true;
        if (!expression(written, false, from, pos - 1, true)) return failed(p);
    }
    return resume(pos, ";");
}

// The socket is given either by an expression, which is checked, or by a plain name up to "]",
// which is noted with its place and body. Both ways leave pos just behind the bracket.
int32_t Walk::sock(int32_t p, const std::string& keyword) {
    int32_t pos = p + static_cast<int32_t>(keyword.size());
    std::string name, command;
    if (const std::optional<NameExpression> byValue = FindNameExpression(b_.text, pos)) {
        // Both ends belong to the expression, hence the + 1: open 12 and close 20 give 9
        // characters.
        const std::string written =
            midText(b_.text, byValue->open, byValue->close - byValue->open + 1);
        if (!expression(written, false, byValue->open, byValue->close, false)) return failed(p);
        pos = byValue->bracket + 1;
    } else {
        if (!read(pos, "]", name)) return failed(p);
        s_.socketUses.push_back({lowerText(name), b_.inScript(p), b_.function});
    }
    if (codeAt(b_.text, pos) != '.') {
        // Reported at the offending character itself, not at the start of the statement as the
        // other errors here are.
        error(pos, "Invalid qualifier: " + midText(b_.text, pos, 1));
        return failed(p);
    }
    ++pos;
    // The command has to end in a semicolon; its text is not looked into here.
    if (!read(pos, ";", command)) return failed(p);
    return resume(pos, ";");
}

}  // namespace zoq::check
