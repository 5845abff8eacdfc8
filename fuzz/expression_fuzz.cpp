// The expression engine: an expression text evaluated against a small table of variables (a
// number, a text, an array, a global), in either meaning of "=" (the first byte chooses).
// An expression that calls nothing but the built-ins that borrow their arguments (the text and
// number built-ins that depend on nothing else) is evaluated twice, with the interpreter's caches
// and quick runs and without them: a difference in the value, the report or the variables left
// is a finding.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "Fault.h"
#include "Harness.h"
#include "builtins/Builtins.h"
#include "expression/Evaluator.h"
#include "expression/Rpn.h"
#include "variables/Arrays.h"
#include "variables/Variables.h"

namespace {

void declareVariables(zoq::Runtime& rt) {
    zoq::CreateVariable(rt, "n", "42", "main", 1, false);
    zoq::CreateVariable(rt, "s", "text with \"quotes\"", "main", 1, false);
    zoq::CreateVariable(rt, "g", "-1.5", "zoq.global", -1, false);
    zoq::CreateVariable(rt, "True", "1", "zoq.global", -1, false);
    zoq::CreateVariable(rt, "a", "", "main", 1, true);
}

struct Outcome {
    bool finished = false;  // neither the program's end nor the budget stopped it
    std::string value;
    std::string report;
    std::string variables;
};

std::string variablesOf(zoq::Runtime& rt) {
    std::string all;
    for (int16_t slot = 1; slot <= rt.VariableCount; ++slot) {
        const zoq::VariableRecord& v = rt.VariableTable[static_cast<size_t>(slot)];
        all += v.Name + "=" + v.Value.str() + "|";
        for (int64_t i = 0; i < v.Elements.size(); ++i)
            all += v.Elements.at(i) + ",";
    }
    return all;
}

Outcome evaluate(std::string expression, bool equalsCompares, bool caches) {
    Outcome outcome;
    zoq::fuzz::runBounded([&](zoq::fuzz::Harness& h) {
        h.rt.caches.enabled = caches;
        h.rt.variableIndex.setRemembering(caches);
        h.rt.PidCounter = 1;
        h.rt.CurrentPid = 1;
        h.rt.Running = true;
        declareVariables(h.rt);
        try {
            outcome.value = zoq::EvaluateExpression(h.rt, expression, equalsCompares);
        } catch (const zoq::test::DialogShown& shown) {
            outcome.report = shown.content.kind + ": " + shown.content.message;
        }
        outcome.variables = variablesOf(h.rt);
        outcome.finished = true;
    });
    return outcome;
}

// A call may reach a built-in whose result depends on the clock or on files the first run left:
// only the built-ins that borrow depend on their arguments alone. The calls are the tokenizer's
// call tokens; a text it refuses calls nothing.
bool callsSomething(const std::string& expression) {
    std::vector<std::string> tokens;
    try {
        tokens = zoq::Tokenize(expression);
    } catch (const zoq::Fault&) {
        return false;
    }
    for (const std::string& token : tokens) {
        if (token.size() < 2 || token.back() != '(') continue;
        const zoq::BuiltinFunction* builtin =
            zoq::FindBuiltin(std::string_view(token).substr(0, token.size() - 1));
        if (!builtin || !builtin->borrows) return true;
    }
    return false;
}

// The clock's variables change between the two runs by themselves.
bool readsTheClock(const std::string& expression) {
    std::string lower = expression;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find("zoq.tick") != std::string::npos ||
           lower.find("zoq.time") != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const bool equalsCompares = data[0] & 1;
    const std::string expression = zoq::fuzz::bytesOf(data + 1, size - 1);
    const Outcome cached = evaluate(expression, equalsCompares, true);
    if (callsSomething(expression) || readsTheClock(expression)) return 0;
    const Outcome plain = evaluate(expression, equalsCompares, false);
    if (cached.finished != plain.finished || cached.value != plain.value ||
        cached.report != plain.report || cached.variables != plain.variables) {
        std::fprintf(stderr, "with and without caches differ:\nvalue [%s] [%s]\nreport [%s] [%s]\n",
                     cached.value.c_str(), plain.value.c_str(), cached.report.c_str(),
                     plain.report.c_str());
        std::abort();
    }
    return 0;
}
