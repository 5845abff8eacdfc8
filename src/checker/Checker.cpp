#include "checker/Checker.h"

#include <algorithm>
#include <cctype>
#include <new>

#include "builtins/Builtins.h"
#include "checker/BodyWalk.h"
#include "checker/CheckState.h"
#include "checker/Suggestion.h"
#include "functions/Calls.h"
#include "net/Events.h"
#include "startup/LargeStack.h"
#include "startup/ScriptFile.h"
#include "startup/Startup.h"
#include "variables/Text.h"

namespace zoq {

namespace check {
namespace {

// Reports after which the linker stops: the functions after that place are unknown.
bool stopsLinking(const std::string& message) {
    for (const char* start : {"Invalid statement.", "Function declaration error!",
                              "General error during function intialization"}) {
        if (message.rfind(start, 0) == 0) return true;
    }
    return false;
}

// What a report of linking names: the expression the evaluator failed on, the variable or the
// function it did not find.
std::string namedText(const std::string& message) {
    const std::string expression = "Expression: ";
    const size_t at = message.find(expression);
    if (at != std::string::npos) return message.substr(at + expression.size());
    for (const char* start : {"Undefined variable '", "Function undefined: "}) {
        if (message.rfind(start, 0) != 0) continue;
        const std::string rest = message.substr(std::string(start).size());
        return rest.substr(0, rest.find_first_of("' "));
    }
    return std::string();
}

// Where a declaration begins: the last "function " before its body.
int32_t declarationPlace(const std::string& script, const FunctionRecord& f) {
    const std::string before = lowerText(script.substr(0, static_cast<size_t>(f.Offset - 1)));
    const size_t at = before.rfind("function ");
    return at == std::string::npos ? f.Offset : static_cast<int32_t>(at) + 1;
}

// Whether the 0-based index lies in a function: from its "function " to its closing brace.
bool insideFunction(const Runtime& rt, size_t index) {
    for (int32_t i = 1; i <= rt.FunctionCount; ++i) {
        const FunctionRecord& f = rt.FunctionTable[static_cast<size_t>(i)];
        const size_t start = static_cast<size_t>(declarationPlace(rt.FullScript, f) - 1);
        const size_t end = static_cast<size_t>(f.Offset) + f.Body.size();
        if (index >= start && index <= end) return true;
    }
    return false;
}

bool standsAlone(const std::string& script, size_t at, size_t length) {
    const auto nameChar = [&](size_t i) {
        return i < script.size() && (std::isalnum(static_cast<unsigned char>(script[i])) ||
                                     script[i] == '_' || script[i] == '.');
    };
    return (at == 0 || !nameChar(at - 1)) && !nameChar(at + length);
}

// Linking gives its evaluations no place: the place is where the text outside the functions (a
// top-level newvar) holds what the report names.
void placeLinkReports(CheckState& state) {
    const std::string& script = state.rt.FullScript;
    for (Finding& finding : state.findings) {
        const std::string named = namedText(finding.message);
        if (finding.position != -1 || named.empty() || named == "main") continue;
        size_t found = script.find(named);
        while (found != std::string::npos &&
               (insideFunction(state.rt, found) || !standsAlone(script, found, named.size())))
            found = script.find(named, found + 1);
        if (found != std::string::npos) finding.position = static_cast<int32_t>(found) + 1;
    }
}

// Links as the host does. Linking evaluates the initial values of top-level newvar statements
// while no function is callable yet, so no body runs.
void link(CheckState& state) {
    Runtime& rt = state.rt;
    state.reportEverything();
    LinkOnly(rt);
    rt.HasFunctions = rt.FunctionCount > 0;
    for (const Finding& finding : state.findings) {
        if (stopsLinking(finding.message)) state.linkStopped = true;
    }
    placeLinkReports(state);
    // Without the rest of the script, main may be among the functions never linked.
    if (state.linkStopped) {
        std::erase_if(state.findings,
                      [](const Finding& f) { return f.message == "Function undefined: main"; });
    }
    // Without functions the start-up drops these globals: the statements declare them again.
    for (int32_t slot = 1; rt.HasFunctions && slot <= rt.VariableCount; ++slot) {
        const VariableRecord& v = rt.VariableTable[static_cast<size_t>(slot)];
        if (v.Pid == -1 && !v.Name.empty() && rt.variableIndex.holds(static_cast<int32_t>(slot))) {
            state.globals.insert(lowerText(v.Name));
        }
    }
}

// A function the host calls by name, with the parameters it passes. A socket event's handler
// is the instance's name followed by the suffix, or the generic handler: `sock` followed by the
// suffix, with the instance's name as its first parameter.
struct HostCall {
    const char* name;
    std::vector<const char*> params;
    bool namesChecked;  // ~main: only the count
    bool socketEvent;
};

const std::vector<HostCall>& hostCalls() {
    static const std::vector<HostCall> calls = [] {
        std::vector<HostCall> made = {{"error", {"type", "text", "proc", "char"}, true, false},
                                      {"~main", {}, false, false}};
        for (const SocketEvent& event : SocketEventTable())
            made.push_back({event.suffix, event.params, true, true});
        return made;
    }();
    return calls;
}

std::string genericHandler(const HostCall& call) {
    return std::string(kGenericHandlerPrefix) + call.name;
}

// Whether the declared parameters make f a generic handler: the first is `name`.
bool takesTheName(const std::vector<std::string>& params) {
    return !params.empty() && lowerText(trimBlanks(params[0])) == kGenericNameParameter;
}

// The name the host calls f by ("" when it never does): error, ~main, or a socket's handler.
std::string hostName(const CheckState& state, const FunctionRecord& f, const HostCall& call) {
    const std::string name = lowerText(f.Name);
    if (!call.socketEvent) return name == call.name ? name : std::string();
    for (const std::string& socket : state.sockets) {
        if (name == socket + call.name) return f.Name;
    }
    return std::string();
}

// The parameters f must declare for call, in their order; false when they differ (reported).
bool declaresParameters(CheckState& state, const FunctionRecord& f, const std::string& name,
                        const HostCall& call, const std::vector<const char*>& wanted) {
    const int32_t at = declarationPlace(state.rt.FullScript, f);
    const std::vector<std::string> params = SplitParameterList(f.Params);
    if (params.size() != wanted.size()) {
        state.error(at, "Wrong number of arguments for " + name + "().");
        return false;
    }
    for (size_t k = 0; call.namesChecked && k < params.size(); ++k) {
        if (lowerText(trimBlanks(params[k])) != wanted[k]) {
            state.error(at, "Function declaration for '" + name +
                                "' does not match description of function having same name.");
            return false;
        }
    }
    return true;
}

// A generic handler serves every instance without a handler of its own; it takes the name first.
void checkGenericHandler(CheckState& state, const FunctionRecord& f, const HostCall& call) {
    if (takesTheName(SplitParameterList(f.Params))) {
        std::vector<const char*> wanted{kGenericNameParameter};
        wanted.insert(wanted.end(), call.params.begin(), call.params.end());
        declaresParameters(state, f, f.Name, call, wanted);
        return;
    }
    std::string form = genericHandler(call) + "(" + kGenericNameParameter;
    for (const char* param : call.params)
        form += std::string(", ") + param;
    state.warning(declarationPlace(state.rt.FullScript, f),
                  "function " + f.Name +
                      " is no generic socket handler, and no event calls it: its first parameter "
                      "must be name, as in " +
                      form + ")");
}

// The functions the host calls by name must be declared the way it calls them. A `sock_...`
// function that does not take the name first is the own handler of an instance `sock`, if the
// script declares one.
void checkHostCalls(CheckState& state, const FunctionRecord& f) {
    const bool takesName = takesTheName(SplitParameterList(f.Params));
    for (const HostCall& call : hostCalls()) {
        if (call.socketEvent && lowerText(f.Name) == genericHandler(call) &&
            (takesName || !state.sockets.count(kGenericHandlerPrefix))) {
            return checkGenericHandler(state, f, call);
        }
        const std::string name = hostName(state, f, call);
        if (name.empty()) continue;
        if (!declaresParameters(state, f, name, call, call.params)) return;
    }
}

// A call is looked up among the built-ins first, by its name as written: a function named like a
// built-in is reached only by a call in other letter case (Trim(x) for a function trim).
void checkBuiltinName(CheckState& state, const FunctionRecord& f) {
    const std::string name = lowerText(f.Name);
    if (!FindBuiltin(name)) return;
    state.warning(declarationPlace(state.rt.FullScript, f),
                  "function " + f.Name + " has the name of the built-in " + name + "(): a call " +
                      name + "(...) runs the built-in, never this function (rename it)");
}

// A body that ends inside quotes ended at a "}" its writer meant as text. The reports that follow
// from it (the unclosed quote, the rest of the line as stray text) give way to this one.
void checkBodyEnd(CheckState& state, const FunctionRecord& f) {
    if (std::count(f.Body.begin(), f.Body.end(), '"') % 2 == 0) return;
    // A quote left open on an earlier line is an unclosed string; its report stays.
    if (f.Body.find('\n', f.Body.rfind('"')) != std::string::npos) return;
    const int32_t brace = f.Offset + static_cast<int32_t>(f.Body.size());
    const std::string& script = state.rt.FullScript;
    const int32_t lineFeed = findText(script, "\n", brace);
    const int32_t lineEnd = lineFeed == 0 ? static_cast<int32_t>(script.size()) : lineFeed;
    std::erase_if(state.findings, [&](const Finding& x) {
        return (x.message == "Expected end-quote." && x.position >= f.Offset &&
                x.position <= brace) ||
               (x.message.rfind("Invalid statement.", 0) == 0 && x.position > brace &&
                x.position <= lineEnd);
    });
    state.error(brace,
                "this '}' inside quotes ends the function body: a body cannot hold '}', "
                "not even in a string (write chr(125))");
}

// After the last function the linker reads only comments; one that finds no CR LF makes it stop
// without a word, and the declarations after it are never linked.
void checkLastGap(CheckState& state) {
    const Runtime& rt = state.rt;
    const FunctionRecord& last = rt.FunctionTable[static_cast<size_t>(rt.FunctionCount)];
    const std::string& script = rt.FullScript;
    int32_t p = last.Offset + static_cast<int32_t>(last.Body.size()) + 1;
    while (p <= static_cast<int32_t>(script.size())) {
        const int c = codeAt(script, p);
        if (c < 36 || c > 192) {
            ++p;
            continue;
        }
        if (c != '\'' && !matchesExactAt(script, p, "//")) return;
        const int32_t lineEnd = findText(script, "\r\n", p);
        if (lineEnd != 0) {
            p = lineEnd + 2;
            continue;
        }
        if (lowerText(script).find("function ", static_cast<size_t>(p)) != std::string::npos) {
            state.error(p,
                        "this comment runs to the end of the script (comments end only at "
                        "CR LF): the functions after it are never linked");
            state.linkStopped = true;
            std::erase_if(state.findings,
                          [](const Finding& f) { return f.message == "Function undefined: main"; });
        }
        return;
    }
}

// Plain code runs from the first byte, so a byte order mark becomes part of the first statement.
void blameByteOrderMark(CheckState& state) {
    if (state.rt.FullScript.compare(0, 3, kByteOrderMark) != 0) return;
    std::erase_if(state.findings, [](const Finding& f) { return f.position == 2; });
    state.error(1,
                "the file begins with a UTF-8 byte order mark, which is read as part of the "
                "first statement: save the file without it");
}

void walkFunctions(CheckState& state) {
    Runtime& rt = state.rt;
    WalkPrelude(state, rt.FullScript);
    if (rt.FunctionCount > 0) checkLastGap(state);
    for (int32_t i = 1; i <= rt.FunctionCount; ++i) {
        const FunctionRecord& f = rt.FunctionTable[static_cast<size_t>(i)];
        for (const std::string& param : SplitParameterList(f.Params))
            state.parameters[i].insert(lowerText(trimBlanks(param)));
        checkBuiltinName(state, f);
        WalkBody(state, Body{i, f.Name, f.Offset, f.Body});
        checkBodyEnd(state, f);
    }
    // The socket instances are known once every body has been walked.
    for (int32_t i = 1; i <= rt.FunctionCount; ++i)
        checkHostCalls(state, rt.FunctionTable[static_cast<size_t>(i)]);
}

bool declaredSomewhere(const CheckState& state, const std::string& name) {
    for (const auto* table : {&state.locals, &state.parameters}) {
        for (const auto& [function, names] : *table) {
            if (names.count(name)) return true;
        }
    }
    return false;
}

// The names a body of that function can read: its own, its parameters and the globals.
std::vector<std::string> visibleNames(CheckState& state, int32_t function) {
    std::vector<std::string> names(state.globals.begin(), state.globals.end());
    names.insert(names.end(), state.locals[function].begin(), state.locals[function].end());
    names.insert(names.end(), state.parameters[function].begin(), state.parameters[function].end());
    return names;
}

void resolveVariables(CheckState& state) {
    const Runtime& rt = state.rt;
    for (const NameUse& use : state.variableUses) {
        const std::string owner = use.function == 0
                                      ? std::string()
                                      : rt.FunctionTable[static_cast<size_t>(use.function)].Name;
        if (state.declares(use.function, use.name)) continue;
        if (!owner.empty() && use.name == lowerText(owner) && use.name != "main") continue;
        if (declaredSomewhere(state, use.name)) {
            state.warning(use.position, "variable '" + use.name + "' is not declared in " +
                                            (owner.empty() ? "this script" : owner) +
                                            ": a call sees only its own variables and the globals");
        } else {
            const std::string nearest = NearestName(use.name, visibleNames(state, use.function));
            state.error(use.position,
                        "variable '" + use.name + "' is never declared" +
                            (nearest.empty() ? "" : " (did you mean " + nearest + "?)"));
        }
    }
    // Instances declared by value may carry any name.
    for (const NameUse& use : state.socketUses) {
        if (!state.socketsByValue && !state.sockets.count(use.name))
            state.error(use.position, "The winsock instance '" + use.name + "' does not exist.");
    }
}

}  // namespace
}  // namespace check

namespace {

// Links and walks every body; the state then holds what the walk found.
void walkScript(check::CheckState& state) {
    Runtime& rt = state.rt;
    rt.errorCollector = &state;
    check::link(state);
    if (rt.HasFunctions || state.linkStopped) {
        check::walkFunctions(state);
    } else {
        check::WalkBody(state, check::Body{0, std::string(), 1, rt.FullScript});
        check::blameByteOrderMark(state);
    }
}

std::vector<Finding> checkOnThisStack(std::string script) {
    Runtime rt;
    rt.FullScript = std::move(script);
    check::CheckState state(rt);
    walkScript(state);
    check::resolveVariables(state);
    std::vector<Finding> findings = std::move(state.findings);
    std::stable_sort(findings.begin(), findings.end(),
                     [](const Finding& a, const Finding& b) { return a.position < b.position; });
    findings.erase(std::unique(findings.begin(), findings.end(),
                               [](const Finding& a, const Finding& b) {
                                   return a.position == b.position && a.message == b.message;
                               }),
                   findings.end());
    return findings;
}

}  // namespace

// The block finders nest as deep as the script's blocks do, so the check runs on a stack as large
// as the interpreter's.
std::vector<Finding> CheckScript(std::string script) {
    std::vector<Finding> findings;
    runOnLargeStack([&] {
        try {
            findings = checkOnThisStack(std::move(script));
        } catch (const std::bad_alloc&) {
            findings = {Finding{-1, true, "Out of memory"}};
        }
        return 0;
    });
    return findings;
}

std::vector<int32_t> StatementPlaces(std::string script) {
    std::vector<int32_t> places;
    runOnLargeStack([&] {
        try {
            Runtime rt;
            rt.FullScript = std::move(script);
            check::CheckState state(rt);
            walkScript(state);
            places = std::move(state.statementPlaces);
        } catch (const std::bad_alloc&) {
            places.clear();
        }
        return 0;
    });
    std::sort(places.begin(), places.end());
    places.erase(std::unique(places.begin(), places.end()), places.end());
    return places;
}

bool HasErrors(const std::vector<Finding>& findings) {
    return std::any_of(findings.begin(), findings.end(), [](const Finding& f) { return f.error; });
}

std::string FormatFinding(const std::string& file, const std::string& script,
                          const Finding& finding) {
    const std::string place =
        finding.position < 1 ? file : FilePosition(file, script, finding.position);
    return place + (finding.error ? ": error: " : ": warning: ") + finding.message;
}

}  // namespace zoq
