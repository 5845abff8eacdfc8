// The quick run's calls of script functions: a leaf (a body of one number expression of its
// parameters) computed from the arguments' values without a frame, any other call made as the
// dispatcher makes it, with the arguments taken from the quick stack.
#include "builtins/Dispatcher.h"
#include "expression/Stack.h"
#include "functions/Calls.h"
#include "host/EndRequest.h"
#include "interpreter/Scanner.h"
#include "quick/Run.h"
#include "quick/Whole.h"
#include "variables/Text.h"
#include "variables/Variables.h"

namespace zoq {

// A function whose body is one number expression assigned to its own name (or returned), reading
// nothing but its parameters and globals: what its call gives depends on the arguments' values
// and the globals alone, and nothing else can see the call's variables while it runs, so a quick
// run computes it from the values.
struct LeafBody {
    std::shared_ptr<const CompiledExpression> compiled;  // the body's statement
    // By number step: the parameter a variable step reads, or the name of the global it reads
    // (parameter -1); for any other step parameter -1 and no name.
    struct Operand {
        int8_t parameter = -1;
        const VariableIndex::Holders* global = nullptr;
    };
    std::vector<Operand> operands;
    // The names that must be no variable the call can see: its parameters' (a call would
    // report one) and its own (the statement would write there instead of to its result).
    std::vector<const VariableIndex::Holders*> names;
};

namespace quick {

namespace {

constexpr uint8_t kLeafLooks = 4;  // calls that may run before a body is known to be none

std::shared_ptr<const LeafBody> leafOf(Runtime& rt, const FunctionRecord& function, bool& settled) {
    settled = true;
    const std::vector<Parameter>* params = PlainParameters(function);
    if (!function.bodyCache || function.ReturnsArray || !params || params->size() > 64) {
        settled = function.bodyCache && function.paramList;
        return nullptr;
    }
    int32_t position = 0;
    const BodyCache::Expression* statement =
        LoneStatementConversion(*function.bodyCache, position, settled);
    if (!statement) return nullptr;
    const CompiledExpression& compiled = *statement->compiled;
    const QuickPlan* plan = compiled.quick.get();
    if (!compiled.numberPlan || !plan || !plan->numbers || plan->target != QuickTarget::Name ||
        plan->pairOnTarget || plan->targetAtVariable) {
        return nullptr;
    }
    const std::string& target = compiled.steps[plan->targetStep].text;
    if (!equalsNoCase(target, function.Name)) return nullptr;
    auto leaf = std::make_shared<LeafBody>();
    leaf->compiled = statement->compiled;
    const VariableIndex::Holders* own = &rt.variableIndex.entryFor(trimBlanks(target));
    for (const Parameter& p : *params) {
        if (p.entry == own) return nullptr;
        for (const VariableIndex::Holders* seen : leaf->names) {
            if (seen == p.entry) return nullptr;
        }
        leaf->names.push_back(p.entry);
    }
    leaf->names.push_back(own);
    bool computes = false;
    for (const QuickStep& q : plan->numberSteps) {
        LeafBody::Operand reads;
        switch (q.kind) {
            case QuickKind::Variable: {
                const VariableIndex::Holders* name =
                    &rt.variableIndex.entryFor(trimBlanks(compiled.steps[q.step].text));
                for (size_t k = 0; k < params->size(); ++k) {
                    if ((*params)[k].entry == name) reads.parameter = static_cast<int8_t>(k);
                }
                // Any other name is a global's, if the call sees one; its own name is none.
                if (name == own) return nullptr;
                if (reads.parameter < 0) reads.global = name;
                break;
            }
            case QuickKind::Literal:
                break;
            case QuickKind::Binary:
            case QuickKind::Not:
            case QuickKind::Negate:
                computes = true;
                break;
            default:
                return nullptr;
        }
        leaf->operands.push_back(reads);
    }
    if (!computes) return nullptr;
    return leaf;
}

// The leaf the function is, once known; null while it is none or not known yet.
const LeafBody* knownLeaf(Runtime& rt, const FunctionRecord& function) {
    if (function.leaf || function.leafLooks >= kLeafLooks) return function.leaf.get();
    bool settled = true;
    function.leaf = leafOf(rt, function, settled);
    function.leafLooks = settled ? kLeafLooks : static_cast<uint8_t>(function.leafLooks + 1);
    return function.leaf.get();
}

// The number the parameter would read, given the value as its argument.
bool argumentNumber(QuickValue& v, double& x) {
    if (v.held) return v.record.Value.number(x);
    if (!v.hasText) {
        x = v.number + 0.0;
        return true;
    }
    return PlainInteger(v.text(), x);
}

// The number of the global of the name that the call pid sees, as its statement would read it.
bool globalNumber(Runtime& rt, const VariableIndex::Holders& name, int32_t pid, double& x) {
    const int32_t slot = rt.variableIndex.lowestVisibleIn(name, pid);
    if (slot < 1) return false;
    const VariableRecord& v = rt.VariableTable[static_cast<size_t>(slot)];
    return !v.IsArray && v.Value.number(x);
}

// A call of a leaf whose arguments are the count values at args: the result in args[0] (the
// place the call's result takes); false, having changed nothing, when the call must run.
[[gnu::noinline]] bool callLeaf(Runtime& rt, const FunctionRecord& function,
                                const std::string& name, QuickValue* args, size_t count) {
    if (rt.DevMode) return false;
    const LeafBody* leaf = knownLeaf(rt, function);
    // The call's steps that could see anything: its body's scan stops, its frame's and its id's
    // limits, the variables its parameters take, and the stack its expression runs without.
    if (!leaf || count + 1 != leaf->names.size() || rt.beforeStatement || rt.FinishRequested ||
        rt.resetI || requestedEndStatus >= 0 || rt.CallDepth >= 32766 ||
        rt.activePids.size() >= 32000 || rt.StackPoolSize >= kStackPoolLimit - 1 ||
        rt.variableIndex.freeCount() < count) {
        return false;
    }
    // The id the call would take: the counter's next, or once it is at its top the lowest that
    // no active call holds, which leaves the counter as it is.
    const bool counting = rt.PidCounter < 32767;
    const int32_t pid = counting ? rt.PidCounter + 1 : rt.activePids.lowestFree(rt.CurrentPid);
    for (const VariableIndex::Holders* seen : leaf->names) {
        if (rt.variableIndex.mayBeVisible(*seen, pid)) return false;
    }
    for (size_t k = 0; k < count; ++k) {
        const QuickValue& v = args[k];
        if (v.held && v.record.IsArray && v.record.ElementIndex == -1) return false;
    }
    const QuickPlan& plan = *leaf->compiled->quick;
    double stack[kNumbersDepth];
    size_t top = 0;
    const LeafBody::Operand* reads = leaf->operands.data();
    for (const QuickStep& q : plan.numberSteps) {
        if (q.kind == QuickKind::Variable) {
            if (reads->global ? !globalNumber(rt, *reads->global, pid, stack[top])
                              : !argumentNumber(args[reads->parameter], stack[top])) {
                return false;
            }
            ++top;
        } else if (!numberStep(q, stack, top)) {
            return false;
        }
        ++reads;
    }
    // What the call leaves: its id taken, and its frame as the result.
    const int64_t callPosition = int64_t{rt.ScanPosition} + CurrentFunctionOffset(rt);
    if (counting) rt.PidCounter = pid;
    VariableRecord& result = args[0].record;
    MakeEmpty(result);
    result.Name.assign(name);
    result.Value.setWhole(stack[top - 1]);
    result.Slot = static_cast<int32_t>(callPosition);
    result.IsReturnSlot = 1;
    args[0].holdRecord();
    return true;
}

}  // namespace

// The values below the arguments stay on the stack while the call runs: their texts are taken
// out of the variables now, as the full evaluation copied them when it read them.
void QuickRun::call(const QuickStep& q) {
    QuickValue* const first = top_ - q.args;
    for (QuickValue* below = values_.base(); below < first; ++below)
        below->keep();
    if (const FunctionRecord* callee = q.known.noLeaf ? nullptr : KnownCallee(rt_, q.known)) {
        if (callee->leaf || callee->leafLooks < kLeafLooks) {
            if (callLeaf(rt_, *callee, plan_.functions[q.function], first, q.args)) {
                top_ = first + 1;
                called_ = true;
                return;
            }
        } else {
            q.known.noLeaf = true;
        }
    }
    std::vector<VariableRecord>& arguments = values_.arguments(q.args);
    VariableRecord* argument = arguments.data();
    for (QuickValue* given = first; given < top_; ++given)
        given->takeInto(*argument++);
    top_ = first;
    called_ = true;
    QuickValue& result = *top_;
    CallScriptFunction(rt_, plan_.functions[q.function], arguments, result.record, &q.known);
    result.holdRecord();
    ++top_;
}

}  // namespace quick

}  // namespace zoq
