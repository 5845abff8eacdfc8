// The counted loop: for/next, exit_for; and the loop stack shared by all nested bodies. Records
// are told apart by the call frame that entered them; the innermost is on top.
#include "Fault.h"
#include "diagnostics/ErrorKinds.h"
#include "diagnostics/Reporter.h"
#include "interpreter/BlockFinders.h"
#include "interpreter/ControlFlow.h"
#include "interpreter/Scanning.h"
#include "variables/Text.h"
#include "variables/Value.h"
#include "variables/Variables.h"

namespace zoq {

namespace {

// The step and end value of a for header; Position ends just after the header's ";".
struct Bounds {
    int32_t EndValue = 0;
    int32_t StepValue = 1;
};

// Whether a "step" stands outside quotes after pos, anywhere in the rest of the text: what the
// body's caches keep from that start, else the run's table, which one pass over the text fills.
bool stepFollows(Runtime& rt, int32_t pos, LoopMemo& memo) {
    const std::string& text = rt.CurrentText;
    BodyCache* body = rt.caches.current(text);
    if (body) {
        if (const int32_t* known = body->found.find(pos, "step")) return *known != 0;
    }
    const int32_t found = memo.steps.find(text, pos);
    if (found < 0) return ContainsOutsideQuotes(rt, pos, text, "step");
    if (body) body->found.put(pos, "step", found);
    return found != 0;
}

Bounds readBounds(Runtime& rt, int32_t& pos, LoopMemo& memo) {
    Bounds bounds;
    if (stepFollows(rt, pos, memo)) {
        bounds.EndValue = toInt32(NumericValue(ReadArgument(rt, pos, "step", true)));
        bounds.StepValue = toInt32(NumericValue(ReadArgument(rt, pos, ";", true)));
    } else {
        bounds.EndValue = StrictInteger32(ReadArgument(rt, pos, ";", true));
    }
    return bounds;
}

// Whether the loop variable has gone past the end in the direction of the step.
bool pastEnd(double current, const Bounds& bounds) {
    return (bounds.StepValue > 0 && bounds.EndValue < current) ||
           (bounds.StepValue < 0 && bounds.EndValue > current);
}

double loopValue(Runtime& rt, const std::string& name) {
    return NumericValue(GetVariableValue(rt, name));
}

// The loop variable read and written where it lives, as GetVariableValue and SetVariable find it:
// null when the name may stand for anything else (an element, a system variable, an array, the
// function's own name), which the full lookups then handle.
VariableRecord* loopVariable(Runtime& rt, ForRecord& loop) {
    if (!loop.plainName || !rt.caches.enabled) return nullptr;
    const int32_t slot = loop.found.find(rt.variableIndex, loop.VarName, rt.CurrentPid);
    if (slot < 1) return nullptr;
    VariableRecord& v = rt.VariableTable[static_cast<size_t>(slot)];
    return v.IsArray ? nullptr : &v;
}

bool isPlainName(const std::string& name) {
    return !name.empty() && trimBlanks(name) == name && name.find('[') == std::string::npos &&
           !IsNumericText(name) && !IsSystemName(name);
}

void pushLoop(Runtime& rt, const ForRecord& record) {
    rt.ForCount = narrow32(int64_t{rt.ForCount} + 1);
    rt.ForStack.resize(static_cast<size_t>(rt.ForCount) + 1);
    ForRecord& pushed = rt.ForStack[static_cast<size_t>(rt.ForCount)];
    pushed = record;
    pushed.plainName = isPlainName(pushed.VarName);
}

void popLoop(Runtime& rt) {
    rt.ForStack[static_cast<size_t>(rt.ForCount)].VarName.clear();
    rt.ForCount = narrow32(int64_t{rt.ForCount} - 1);
}

// The stack does not exist before the first loop has been entered.
ForRecord& topLoop(Runtime& rt) {
    if (static_cast<size_t>(rt.ForCount) >= rt.ForStack.size()) raiseSubscriptOutOfRange();
    return rt.ForStack[static_cast<size_t>(rt.ForCount)];
}

}  // namespace

Ending ForStatement(Runtime& rt, BodyRun& run) {
    int32_t pos = run.Position + 4;
    std::string varName = ReadArgument(rt, pos, "=", false);
    int32_t startValue = toInt32(NumericValue(ReadArgument(rt, pos, "to", true)));
    Bounds bounds = readBounds(rt, pos, loopMemoOf(run));
    SetVariable(rt, varName, IntText(startValue));
    if (pastEnd(loopValue(rt, varName), bounds)) {
        run.Position = FindForEnd(rt, pos, varName);
        return Ending::Advance;
    }
    pushLoop(rt,
             ForRecord{varName, bounds.EndValue, bounds.StepValue, pos, rt.CurrentPid, false, {}});
    run.Position = pos;
    return Ending::Advance;
}

namespace {

// The test looks at the value before the step is added, so a loop that steps over its end runs
// once more with the first value beyond it. pos is just past the statement, name the loop's.
[[gnu::noinline]] Ending closeRoundAfresh(Runtime& rt, BodyRun& run, ForRecord& top, int32_t pos,
                                          const std::string& name) {
    run.Position = pos;
    // The full lookups may report, and a handler may then enter loops of its own: nothing of the
    // record is read after them.
    const Bounds bounds{top.EndValue, top.StepValue};
    const int32_t resume = top.ResumePos;
    VariableRecord* variable = loopVariable(rt, top);
    const double current = variable ? NumericValue(variable->Value) : loopValue(rt, name);
    if (current == bounds.EndValue || pastEnd(current, bounds)) {
        popLoop(rt);
    } else if (bounds.StepValue != 0) {
        if (variable) {
            StoreNumber(variable->Value, current + bounds.StepValue);
        } else {
            SetVariable(rt, name, NumberToText(current + bounds.StepValue));
        }
        run.Position = resume;
    }
    return Ending::Advance;
}

// A round that goes on with a whole number: the variable's value takes it and the body runs
// again. False, having changed nothing, for anything else (the last round, a step of 0, a
// number the step makes too large to be its digits), which the full round handles.
inline bool goesOn(BodyRun& run, const ForRecord& top, ValueText& value, double current) {
    const Bounds bounds{top.EndValue, top.StepValue};
    const double next = current + bounds.StepValue;
    if (current == bounds.EndValue || pastEnd(current, bounds) || bounds.StepValue == 0 ||
        !IsShortWhole(next)) {
        return false;
    }
    value.setWhole(next);
    run.Position = top.ResumePos;
    return true;
}

// closeRound of a loop variable that holds its number and goes on; else the full round.
inline Ending closeRound(Runtime& rt, BodyRun& run, ForRecord& top, int32_t pos,
                         const std::string& name) {
    VariableRecord* variable = loopVariable(rt, top);
    double current = 0;
    if (!variable || !variable->Value.number(current) ||
        !goesOn(run, top, variable->Value, current)) {
        return closeRoundAfresh(rt, run, top, pos, name);
    }
    return Ending::Advance;
}

[[gnu::noinline]] Ending nextAfresh(Runtime& rt, BodyRun& run) {
    int32_t pos = run.Position + 5;
    if (rt.ForCount == 0) {
        ReportError(rt, kind::Syntax, "Next without For", pos);
        return Ending::Stop;
    }
    const BodyCache* body = run.body;
    std::string read;
    const std::string* known = KnownArgument(rt, pos, ";");
    const bool kept = known != nullptr;
    if (!known) {
        read = ReadArgument(rt, pos, ";", false);
        known = &read;
    }
    const std::string& name = *known;
    ForRecord& top = topLoop(rt);
    if (name != top.VarName) {
        ReportError(rt, kind::Syntax,
                    "Invalid next reference. (" + top.VarName + " <-> " + name + ")", pos);
        return Ending::Stop;
    }
    if (kept && body) {
        top.nextBody = body;
        top.nextAt = run.Position;
        top.nextEnd = pos;
        top.nextName = known;
    }
    return closeRound(rt, run, top, pos, name);
}

[[gnu::noinline]] Ending closeKnownRound(Runtime& rt, BodyRun& run, ForRecord& top) {
    return closeRound(rt, run, top, top.nextEnd, *top.nextName);
}

}  // namespace

// A round that goes on, of the loop the same next closed last, with the variable where it was
// and holding its number, calls nothing; anything else takes the full round.
Ending NextStatement(Runtime& rt, BodyRun& run) {
    // The next that closed the last round, met again in the same place, names the loop still.
    const BodyCache* body = run.body;
    if (!body || rt.ForCount == 0 || static_cast<size_t>(rt.ForCount) >= rt.ForStack.size()) {
        return nextAfresh(rt, run);
    }
    ForRecord& top = rt.ForStack[static_cast<size_t>(rt.ForCount)];
    if (top.nextBody != body || top.nextAt != run.Position) return nextAfresh(rt, run);
    const int32_t slot = top.found.kept(rt.CurrentPid);
    if (!top.plainName || !rt.caches.enabled || slot < 1) return closeKnownRound(rt, run, top);
    VariableRecord& v = rt.VariableTable[static_cast<size_t>(slot)];
    double current = 0;
    if (v.IsArray || !v.Value.known(current) || !goesOn(run, top, v.Value, current)) {
        return closeKnownRound(rt, run, top);
    }
    return Ending::Advance;
}

Ending ExitForStatement(Runtime& rt, BodyRun& run) {
    std::string varName = topLoop(rt).VarName;
    run.Position = FindForEnd(rt, run.Position + 9, varName);
    if (rt.ForCount > 0) popLoop(rt);
    return Ending::Advance;
}

// The record at index 0 never matches: call-frame ids start at 1.
void PopForLoopsOf(Runtime& rt, int32_t pid) {
    int32_t i = rt.ForCount;
    while (i > 0 && static_cast<size_t>(i) < rt.ForStack.size() &&
           rt.ForStack[static_cast<size_t>(i)].Pid == pid) {
        --i;
    }
    rt.ForCount = i;
}

}  // namespace zoq
