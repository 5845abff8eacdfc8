// The expression engine: an expression text evaluated against a small table of variables (a
// number, a text, an array, a global), in either meaning of "=" (the first byte chooses).
#include "Harness.h"
#include "expression/Evaluator.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const bool equalsCompares = data[0] & 1;
    std::string expression = zoq::fuzz::bytesOf(data + 1, size - 1);
    zoq::fuzz::runBounded([&](zoq::fuzz::Harness& h) {
        h.rt.PidCounter = 1;
        h.rt.CurrentPid = 1;
        h.rt.Running = true;
        declareVariables(h.rt);
        zoq::EvaluateExpression(h.rt, expression, equalsCompares);
    });
    return 0;
}
