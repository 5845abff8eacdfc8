#include "repl/ReplSession.h"

#include <vector>

#include "Fault.h"
#include "expression/Evaluator.h"
#include "expression/Rpn.h"
#include "functions/Linker.h"
#include "interpreter/Scanner.h"
#include "terminal/Frontend.h"
#include "variables/Text.h"

namespace zoq {

namespace {

const char* const kDeclaration = "function ";

size_t firstVisible(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && codeAt(text, static_cast<int64_t>(i) + 1) < 33)
        ++i;
    return i;
}

// The `;` that ends the first statement outside quotes, npos when there is none.
size_t statementEnd(const std::string& text) {
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"') quoted = !quoted;
        if (text[i] == ';' && !quoted) return i;
    }
    return std::string::npos;
}

bool changesSomething(const std::vector<std::string>& rpn) {
    for (const std::string& token : rpn) {
        if (token == "=" || token == "++" || token == "--") return true;
    }
    return false;
}

// The names of the declarations of the entry, as the linker will read them.
std::vector<std::string> declaredNames(const std::string& entry) {
    std::vector<std::string> names;
    const std::string lowered = lowerText(entry);
    for (size_t at = lowered.find(kDeclaration); at != std::string::npos;
         at = lowered.find(kDeclaration, at + 1)) {
        const size_t open = entry.find('(', at);
        if (open == std::string::npos) break;
        std::string name = entry.substr(at + 9, open - at - 9);
        name = trimBlanks(name.substr(0, name.find('[')));
        names.push_back(name);
    }
    return names;
}

}  // namespace

bool DeclaresFunctions(const std::string& entry) {
    return matchesAt(entry, static_cast<int64_t>(firstVisible(entry)) + 1, kDeclaration);
}

std::string BareExpression(Runtime& rt, const std::string& entry) {
    const size_t start = firstVisible(entry);
    const size_t end = statementEnd(entry);
    if (end == std::string::npos || firstVisible(entry.substr(end + 1)) != entry.size() - end - 1)
        return std::string();
    const std::string expression = trimBlanks(entry.substr(start, end - start));
    if (expression.empty()) return std::string();
    const char first = expression[0];
    const bool skipped = first == '"' || first == '!' || first == '#';
    rt.CurrentText = entry;
    if (!skipped && !StatementKeywordAt(rt, static_cast<int32_t>(start) + 1).empty())
        return std::string();
    try {
        if (changesSomething(ConvertToRpn(expression, false))) return std::string();
    } catch (const Fault&) {
        // Not an expression that converts: the scanner runs it and reports what is wrong.
        return std::string();
    }
    return expression;
}

ReplSession::ReplSession(Runtime& rt, FILE* out, FILE* errors)
    : rt_(rt), out_(out), errors_(rt, errors) {
    rt_.errorCollector = &errors_;
}

void ReplSession::run(const std::string& entry) {
    errors_.startEntry();
    try {
        if (DeclaresFunctions(entry)) {
            defineFunctions(entry);
        } else if (!showValue(entry)) {
            RunStatements(rt_, entry);
        }
    } catch (const Fault&) {
        // A report met where no handler of the interpreter stands (the linker's last one): it
        // has been shown, and the entry ends here.
    }
    settle();
}

// A function entered again replaces the earlier one of the same name.
void ReplSession::defineFunctions(const std::string& entry) {
    for (const std::string& name : declaredNames(entry)) {
        for (size_t i = 1; i < rt_.FunctionTable.size(); ++i) {
            if (!equalsNoCase(rt_.FunctionTable[i].Name, name)) continue;
            rt_.FunctionTable.erase(rt_.FunctionTable.begin() + static_cast<std::ptrdiff_t>(i));
            rt_.FunctionCount = static_cast<int32_t>(rt_.FunctionCount - 1);
            ++rt_.functionTableChanges;
            break;
        }
    }
    LinkFunctions(rt_, entry);
    rt_.HasFunctions = rt_.FunctionCount > 0;
}

bool ReplSession::showValue(const std::string& entry) {
    std::string expression = BareExpression(rt_, entry);
    if (expression.empty()) return false;
    rt_.CurrentText = entry;
    rt_.ScanPosition = static_cast<int32_t>(firstVisible(entry)) + 1;
    const std::string value = EvaluateExpression(rt_, expression, false);
    if (!value.empty() && !rt_.FinishRequested) {
        std::fflush(stdout);
        if (outputOpen()) std::fputc('\n', out_);
        std::fwrite(value.data(), 1, value.size(), out_);
        std::fputc('\n', out_);
        std::fflush(out_);
    }
    return true;
}

void ReplSession::endOutputLine() {
    if (!outputOpen()) return;
    std::fflush(stdout);
    std::fputc('\n', out_);
    std::fflush(out_);
}

// Whether the terminal text grew since the last shown value and ends inside a line, so that the
// value would be written on after it.
bool ReplSession::outputOpen() {
    if (!rt_.frontend) return false;
    const std::string& text = rt_.frontend->text();
    const bool open = text.size() != shownAt_ && !text.empty() && text.back() != '\n';
    shownAt_ = text.size();
    return open;
}

// Back at the top level for the next entry, whatever stopped this one.
void ReplSession::settle() {
    rt_.FinishRequested = false;
    rt_.resetI = false;
    rt_.cancelInput = false;
    rt_.CurrentFunction.clear();
    rt_.CurrentPid = 1;
    rt_.CallDepth = 0;
    rt_.activePids.clear();
}

}  // namespace zoq
