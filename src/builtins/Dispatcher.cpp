// Every call written in an expression arrives here. The built-in names are tried first, exactly
// as written; any other name is a call of a script function.
#include "builtins/Dispatcher.h"

#include "builtins/Arguments.h"
#include "builtins/Builtins.h"
#include "diagnostics/ErrorKinds.h"
#include "diagnostics/Reporter.h"
#include "functions/Calls.h"

namespace zoq {

namespace {

VariableRecord emptyResult() {
    VariableRecord result;
    result.ElementIndex = -1;
    return result;
}

// The truth values of the tests reach scripts as "1" and "0"; other spellings stay as they are.
void digitTruth(ValueText& value) {
    double whole = 0;
    if (value.unwritten(whole)) return;
    if (value == "True") {
        value = "1";
    } else if (value == "False") {
        value = "0";
    }
}

// `zoq check` looks at the script and at nothing else: while it links, only the built-ins that
// compute a value from their arguments run, and files, the terminal and sockets stay untouched.
bool computesOnly(std::string_view name) {
    for (auto family : {TextBuiltins(), NumberBuiltins(), ArrayBuiltins()}) {
        for (const BuiltinFunction& builtin : family) {
            if (builtin.name == name) return true;
        }
    }
    return false;
}

}  // namespace

VariableRecord CallBuiltin(Runtime& rt, const std::string& token,
                           std::vector<VariableRecord> arguments) {
    const std::string name = token.substr(0, token.empty() ? 0 : token.size() - 1);
    VariableRecord result = emptyResult();
    if (const BuiltinFunction* builtin = FindBuiltin(name)) {
        if (!AcceptsArgumentCount(*builtin, arguments.size())) {
            ReportError(rt, kind::Syntax, "Wrong number of arguments for " + name + "().",
                        rt.ScanPosition);
            return result;
        }
        if (!rt.checkOnly || computesOnly(name))
            builtin->compute(rt, args::List(arguments), result);
        digitTruth(result.Value);
        return result;
    }
    return CallScriptFunction(rt, name, arguments);
}

void CallBorrowing(Runtime& rt, const BuiltinFunction& builtin, const args::List& arguments,
                   VariableRecord& result) {
    builtin.compute(rt, arguments, result);
    digitTruth(result.Value);
}

VariableRecord CallScriptFunction(Runtime& rt, const std::string& name,
                                  std::vector<VariableRecord>& arguments) {
    VariableRecord result;
    CallScriptFunction(rt, name, arguments, result);
    return result;
}

void CallScriptFunction(Runtime& rt, const std::string& name,
                        std::vector<VariableRecord>& arguments, VariableRecord& result,
                        KnownFunction* known) {
    CallExpressionFunction(rt, name, arguments, result, known);
    digitTruth(result.Value);
}

}  // namespace zoq
