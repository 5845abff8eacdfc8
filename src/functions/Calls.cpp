#include "functions/Calls.h"

#include "Fault.h"
#include "diagnostics/ErrorKinds.h"
#include "diagnostics/Reporter.h"
#include "functions/StackRoom.h"
#include "host/MemoryLimit.h"
#include "interpreter/ControlFlow.h"
#include "interpreter/Scanner.h"
#include "interpreter/Scanning.h"
#include "variables/Text.h"
#include "variables/Value.h"
#include "variables/Variables.h"

namespace zoq {

namespace {

// Tables of up to this many functions are searched entry by entry, longer ones by their index.
constexpr int32_t kScannedFunctions = 16;

// Index of the first entry from `first` (0 or 1) on whose name matches, -1 when none.
[[gnu::always_inline]] inline int32_t lookup(const Runtime& rt, const std::string& name,
                                             int32_t first) {
    if (rt.FunctionCount > kScannedFunctions) [[unlikely]] {
        if (first == 0 && equalsNoCase(rt.FunctionTable[0].Name, name)) return 0;
        return rt.functionIndex.find(rt.FunctionTable, rt.FunctionCount, rt.functionTableChanges,
                                     name);
    }
    for (int32_t i = first; i <= rt.FunctionCount; ++i) {
        if (equalsNoCase(rt.FunctionTable[static_cast<size_t>(i)].Name, name)) return i;
    }
    return -1;
}

void reportUndefined(Runtime& rt, const std::string& name) {
    ReportError(rt, kind::Syntax, "Function undefined: " + name, rt.ScanPosition);
}

// The caller's state, saved around a call. The caller's place comes back too, so that a report of
// the rest of the calling expression names the caller's statement.
struct SavedState {
    RunningText::Saved text;
    FunctionName::Saved function;
    int32_t pid;
    int32_t position;
    BodyCache* body;  // the caches of the caller's text, null when it had none
};

// The next call-frame id: one more than the last, or, once the counter is at its top, the
// lowest id above 1 that no active call holds.
inline int32_t nextPid(Runtime& rt) {
    if (rt.PidCounter < 32767) {
        rt.PidCounter = static_cast<int32_t>(rt.PidCounter + 1);
        return rt.PidCounter;
    }
    return rt.activePids.lowestFree(rt.CurrentPid);
}

[[gnu::always_inline]] inline void pushFrame(Runtime& rt, const std::string& name,
                                             bool returnsArray) {
    CheckStackRoom();
    const int32_t depth = narrow32(int64_t{rt.CallDepth} + 1);
    if (rt.CallStack.size() <= static_cast<size_t>(depth))
        rt.CallStack.resize(static_cast<size_t>(depth) + 1);
    const int64_t callPosition = int64_t{rt.ScanPosition} + CurrentFunctionOffset(rt);
    // Each field is set, so that the frame's texts keep their storage.
    VariableRecord& frame = rt.CallStack[static_cast<size_t>(depth)];
    assignText(frame.Name, name);
    frame.Value.clear();
    frame.Owner.clear();
    frame.Pid = 0;
    frame.IsArray = returnsArray ? -1 : 0;
    frame.Elements.clear();
    frame.ElementIndex = returnsArray ? -1 : 0;
    frame.UpperBound = 0;
    frame.Slot = static_cast<int32_t>(callPosition);
    frame.IsReturnSlot = 1;
    rt.CallDepth = depth;
}

// The caller's text and name are moved aside: nothing reads them before the callee's own take
// their place, and the return moves them back.
[[gnu::always_inline]] inline SavedState enterCall(Runtime& rt, const std::string& name,
                                                   int32_t pid, int32_t offset) {
    BodyCache* body = rt.caches.current(rt.CurrentText);
    SavedState saved{rt.CurrentText.setAside(), rt.CurrentFunction.setAside(), rt.CurrentPid,
                     rt.ScanPosition, body};
    rt.activePids.push(rt.CurrentPid);
    rt.CurrentPid = pid;
    rt.CurrentFunction.refer(name, offset);
    return saved;
}

void popFrame(Runtime& rt, SavedState& saved, VariableRecord& result) {
    DeleteVariables(rt, rt.CurrentPid);
    PopForLoops(rt, rt.CurrentPid);
    rt.CurrentPid = saved.pid;
    rt.ScanPosition = saved.position;
    rt.CurrentFunction.restore(std::move(saved.function));
    rt.caches.keepText(rt.CurrentText.restore(std::move(saved.text)));
    rt.caches.rebind(saved.body, rt.CurrentText);
    rt.activePids.pop();
    // What the frame held moves out with the result; the next call at this depth resets the rest,
    // and a name it keeps serves the next call of the same function.
    VariableRecord& frame = rt.CallStack[static_cast<size_t>(rt.CallDepth)];
    assignText(result.Name, frame.Name);
    double whole = 0;
    if (frame.Value.unwritten(whole)) {
        result.Value.setWhole(whole);
    } else {
        result.Value = std::move(frame.Value);
    }
    if (frame.Owner.empty()) {
        result.Owner.clear();
    } else {
        result.Owner = std::move(frame.Owner);
    }
    result.Pid = frame.Pid;
    result.IsArray = frame.IsArray;
    result.Elements = std::move(frame.Elements);
    result.ElementIndex = frame.ElementIndex;
    result.UpperBound = frame.UpperBound;
    result.Slot = frame.Slot;
    result.IsReturnSlot = frame.IsReturnSlot;
    rt.CallDepth = static_cast<int32_t>(rt.CallDepth - 1);
}

// The argument's value moves into its parameter: the caller's list of them is spent.
[[gnu::always_inline]] inline void bindArgument(Runtime& rt, const Parameter& param,
                                                VariableRecord& argument,
                                                const std::string& owner) {
    const int32_t slot =
        param.plain ? CreateParameter(rt, param, std::move(argument.Value), owner, rt.CurrentPid)
                    : CreateVariable(rt, param.name, argument.Value, owner, rt.CurrentPid, false);
    const bool wholeArray = argument.IsArray && argument.ElementIndex == -1;
    if (slot == 0 || !wholeArray) return;
    VariableRecord& v = rt.VariableTable[static_cast<size_t>(slot)];
    v.IsArray = -1;
    v.Elements = argument.Elements;
    v.UpperBound = argument.UpperBound;
}

// Each argument into its parameter, in order. Binding evaluates nothing: the lists stay where
// they are.
[[gnu::noinline]] void bindArguments(Runtime& rt, const std::vector<Parameter>& params,
                                     std::vector<VariableRecord>& arguments,
                                     const std::string& owner) {
    const Parameter* parameter = params.data();
    VariableRecord* const end = arguments.data() + arguments.size();
    for (VariableRecord* given = arguments.data(); given != end; ++given, ++parameter) {
        bindArgument(rt, *parameter, *given, owner);
    }
}

// Pops the frame when a fault unwinds through a call, so that the caller's state comes back.
class FrameGuard {
  public:
    FrameGuard(Runtime& rt, SavedState& saved) : rt_(rt), saved_(saved) {}
    ~FrameGuard() {
        if (done_) return;
        const LimitSetAside aside;
        VariableRecord gone;
        popFrame(rt_, saved_, gone);
    }
    void finish(VariableRecord& result) {
        done_ = true;
        popFrame(rt_, saved_, result);
    }
    VariableRecord finish() {
        VariableRecord result;
        finish(result);
        return result;
    }

  private:
    Runtime& rt_;
    SavedState& saved_;
    bool done_ = false;
};

}  // namespace

// A function's parameter list as a call splits it, and each parameter as it is bound.
struct ParameterList {
    std::vector<std::string> pieces;
    std::vector<Parameter> parameters;
    bool blank = false;  // the list is blanks only
};

namespace {

// Kept with the function once split without a report; else held by fresh until the call ends.
const ParameterList& parametersOf(Runtime& rt, const FunctionRecord& entry,
                                  std::shared_ptr<const ParameterList>& fresh) {
    if (entry.paramList) return *entry.paramList;
    const uint64_t before = rt.caches.reports;
    auto list = std::make_shared<ParameterList>();
    list->blank = trimBlanks(entry.Params).empty();
    list->pieces = SplitAtCommas(rt, entry.Params);
    for (const std::string& piece : list->pieces) {
        Parameter& p = list->parameters.emplace_back();
        p.name = trimBlanks(piece);
        p.plain = IsValidVariableName(p.name) && p.name.find('[') == std::string::npos;
        p.entry = &rt.variableIndex.entryFor(p.name);
    }
    if (rt.caches.enabled && rt.caches.reports == before) entry.paramList = list;
    fresh = std::move(list);
    return *fresh;
}

std::string wrongNumber(const std::string& name) {
    return "Wrong number of arguments for " + name + "().";
}

}  // namespace

const std::vector<Parameter>* PlainParameters(const FunctionRecord& function) {
    const ParameterList* list = function.paramList.get();
    if (!list || list->blank || list->parameters.empty()) return nullptr;
    for (const Parameter& p : list->parameters) {
        if (!p.plain) return nullptr;
    }
    return &list->parameters;
}

std::string GetFunctionBody(Runtime& rt, const std::string& name) {
    const int32_t i = lookup(rt, name, 0);
    if (i >= 0) return rt.FunctionTable[static_cast<size_t>(i)].Body;
    reportUndefined(rt, name);
    return std::string();
}

std::string GetFunctionOffset(Runtime& rt, const std::string& name) {
    const int32_t i = lookup(rt, name, 1);
    if (i >= 0) return IntText(rt.FunctionTable[static_cast<size_t>(i)].Offset);
    reportUndefined(rt, name);
    return std::string();
}

std::string GetFunctionParams(Runtime& rt, const std::string& name) {
    const int32_t i = lookup(rt, name, 1);
    if (i >= 0) return rt.FunctionTable[static_cast<size_t>(i)].Params;
    reportUndefined(rt, name);
    return std::string();
}

int32_t CurrentFunctionOffset(const Runtime& rt) {
    if (rt.CurrentFunction.offset() >= 0) return rt.CurrentFunction.offset();
    if (rt.CurrentFunction.empty()) return 0;
    const int32_t i = lookup(rt, rt.CurrentFunction, 1);
    return i > 0 ? rt.FunctionTable[static_cast<size_t>(i)].Offset : 0;
}

bool FunctionExists(const Runtime& rt, const std::string& name) {
    return lookup(rt, name, 1) >= 0;
}

int32_t FindFunction(Runtime& rt, const std::string& name, bool report) {
    const int32_t i = lookup(rt, name, 0);
    if (i >= 0) return static_cast<int32_t>(i);
    if (!report) return -1;
    reportUndefined(rt, name);
    return 0;
}

// The function a call of name finds; 0 when there is none to call (reported), -1 when it was
// main (reported, result emptied).
[[gnu::always_inline]] inline int32_t calledFunction(Runtime& rt, const std::string& name,
                                                     VariableRecord& result, KnownFunction* known) {
    if (known && KnownCallee(rt, *known)) return known->index;
    if (equalsNoCase(name, "main")) {
        ReportError(rt, kind::Syntax, "Cannot call 'main'", rt.ScanPosition);
        result = VariableRecord();
        return -1;
    }
    if (!rt.HasFunctions) {
        reportUndefined(rt, name);
        result = VariableRecord();
        return -1;
    }
    const int32_t index = FindFunction(rt, name, true);
    if (known && index > 0) *known = {index, rt.functionTableChanges};
    return index;
}

void CallExpressionFunction(Runtime& rt, const std::string& name,
                            std::vector<VariableRecord>& arguments, VariableRecord& result,
                            KnownFunction* known) {
    const int32_t index = calledFunction(rt, name, result, known);
    if (index < 0) return;
    // The table is filled once by the linker and never changes while the script runs.
    const FunctionRecord& entry = rt.FunctionTable[static_cast<size_t>(index)];
    std::shared_ptr<const ParameterList> fresh;
    const ParameterList& paramList = parametersOf(rt, entry, fresh);
    const std::vector<Parameter>& params = paramList.parameters;
    const int32_t pid = nextPid(rt);
    pushFrame(rt, name, entry.ReturnsArray);
    SavedState saved = enterCall(rt, name, pid, index > 0 ? entry.Offset : -1);
    FrameGuard guard(rt, saved);
    const size_t count = arguments.size();
    if (!paramList.blank && count != 0) {
        if (params.size() != count) {
            ReportError(rt, kind::Syntax, wrongNumber(name),
                        rt.CallStack[static_cast<size_t>(rt.CallDepth)].Slot, false, true);
            guard.finish();
            result = VariableRecord();
            return;
        }
        bindArguments(rt, params, arguments, name);
    }
    LinkFunctionBody(rt, entry);
    guard.finish(result);
}

VariableRecord CallFunction(Runtime& rt, const std::string& name,
                            const std::vector<VariableRecord>& arguments) {
    const int32_t index = lookup(rt, name, 1);
    if (index < 0) {
        ReportError(rt, kind::Syntax, "Function undefined (EF): " + name, rt.ScanPosition);
        return VariableRecord();
    }
    const FunctionRecord& entry = rt.FunctionTable[static_cast<size_t>(index)];
    const int32_t pid = nextPid(rt);
    pushFrame(rt, name, entry.ReturnsArray);
    SavedState saved = enterCall(rt, name, pid, index > 0 ? entry.Offset : -1);
    FrameGuard guard(rt, saved);
    const bool noArguments =
        arguments.empty() || (arguments.size() == 1 && trimBlanks(arguments[0].Name).empty());
    const size_t given = noArguments ? 0 : arguments.size();
    if (SplitParameterList(entry.Params).size() != given) {
        ReportError(rt, kind::Syntax, wrongNumber(name), rt.ScanPosition);
        guard.finish();
        return VariableRecord();
    }
    for (size_t k = 0; k < given; ++k) {
        CreateVariable(rt, trimBlanks(arguments[k].Name), arguments[k].Value, name, rt.CurrentPid,
                       false);
    }
    LinkFunctionBody(rt, entry);
    return guard.finish();
}

std::vector<std::string> SplitParameterList(const std::string& params) {
    std::vector<std::string> names;
    if (params.empty()) return names;
    size_t start = 0;
    for (;;) {
        const size_t comma = params.find(',', start);
        names.push_back(
            params.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) return names;
        start = comma + 1;
    }
}

void deMain(Runtime& rt) {
    if (!FunctionExists(rt, "~main")) return;
    if (!GetFunctionParams(rt, "~main").empty()) {
        ReportError(rt, kind::Syntax, wrongNumber("~main"), rt.ScanPosition);
        return;
    }
    CallFunction(rt, "~main", {});
}

}  // namespace zoq
