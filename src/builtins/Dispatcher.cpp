// Every call written in an expression arrives here. The built-in names are tried first, exactly
// as written; any other name is a call of a script function.
#include "builtins/Dispatcher.h"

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
void digitTruth(std::string& value) {
    if (value == "True") {
        value = "1";
    } else if (value == "False") {
        value = "0";
    }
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
        builtin->compute(rt, arguments, result);
    } else {
        result = CallExpressionFunction(rt, name, arguments);
    }
    digitTruth(result.Value);
    return result;
}

}  // namespace zoq
