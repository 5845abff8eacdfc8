// Every call written in an expression arrives here. The 56 built-in names are tried first,
// exactly as written; then the script's functions; then the library's names, exactly as written.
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

// The row's result, once the count is right. `zoq check` looks at the script and at nothing else:
// while it links, only the built-ins that compute a value from their arguments run.
void compute(Runtime& rt, const BuiltinFunction& builtin, const std::string& name,
             const std::vector<VariableRecord>& arguments, VariableRecord& result) {
    if (!AcceptsArgumentCount(builtin, arguments.size())) {
        ReportError(rt, kind::Syntax, "Wrong number of arguments for " + name + "().",
                    rt.ScanPosition);
        return;
    }
    if (!rt.checkOnly || ComputesOnly(builtin)) builtin.compute(rt, args::List(arguments), result);
    digitTruth(result.Value);
}

// Whether a call of the name reaches a function of the script.
bool scriptHas(const Runtime& rt, const std::string& name) {
    return rt.HasFunctions && FunctionExists(rt, name);
}

void callScript(Runtime& rt, const std::string& name, std::vector<VariableRecord>& arguments,
                VariableRecord& result, KnownFunction* known) {
    CallExpressionFunction(rt, name, arguments, result, known);
    digitTruth(result.Value);
}

// A name of the library is the library's while the script has no function of that name. Out of
// the way of the calls that found their function before, which need none of its registers.
[[gnu::noinline]] void callLibraryOrScript(Runtime& rt, const std::string& name,
                                           std::vector<VariableRecord>& arguments,
                                           VariableRecord& result, KnownFunction* known) {
    const BuiltinFunction* library = FindLibraryFunction(name);
    if (library && !scriptHas(rt, name)) {
        result = emptyResult();
        compute(rt, *library, name, arguments, result);
        return;
    }
    callScript(rt, name, arguments, result, known);
}

}  // namespace

VariableRecord CallBuiltin(Runtime& rt, const std::string& token,
                           std::vector<VariableRecord> arguments) {
    const std::string name = token.substr(0, token.empty() ? 0 : token.size() - 1);
    const NamedBuiltin builtin = LookUpBuiltin(name);
    if (builtin.row && !(builtin.yields && scriptHas(rt, name))) {
        VariableRecord result = emptyResult();
        compute(rt, *builtin.row, name, arguments, result);
        return result;
    }
    VariableRecord result;
    callScript(rt, name, arguments, result, nullptr);
    return result;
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
    // A call that found the script's function before stays the script's: the prompt replaces a
    // function by one of the same name, and nothing takes a function away. That path is a jump.
    if (known && known->index > 0) return callScript(rt, name, arguments, result, known);
    callLibraryOrScript(rt, name, arguments, result, known);
}

}  // namespace zoq
