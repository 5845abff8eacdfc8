/*
 * Sits between the interpreter's scan loop and a DebugClient, and decides at a statement whether
 * the program goes on or stops. slowStatement lets quiet statements pass; statement() serves
 * pending requests, then looks at breakpoints, then at a step in progress. A stop is a call of the
 * client that lasts until the client returns, resume() having chosen the step. Script code for
 * conditions, log points, watches and assignments runs under the Inside guard, which switches the
 * runtime to a frame and back. quiet_, attention_ and epoch_ are shared by these parts and decide
 * when the fast path may be taken.
 */
#include "debugger/Debugger.h"

#include "Fault.h"
#include "diagnostics/Reporter.h"
#include "expression/Evaluator.h"
#include "functions/Calls.h"
#include "interpreter/Scanner.h"
#include "repl/ReplSession.h"
#include "variables/Text.h"
#include "variables/Value.h"
#include "variables/Variables.h"

namespace zoq {

namespace {

Evaluation failure(const std::string& error) {
    Evaluation e;
    e.ok = false;
    e.error = error;
    return e;
}

Evaluation success(const std::string& value) {
    Evaluation e;
    e.value = value;
    return e;
}

}  // namespace

// The engine runs script code of its own (a condition, a watch, a statement of the debug
// console) in a frame of the stopped program: everything the run would see is set aside and
// brought back, its first error is kept instead of reported, and that error ends the evaluation
// as it ends an entry at the prompt.
class Debugger::Inside : public ErrorCollector {
  public:
    // The caches are fetched while the running text is still in place, because the destructor has
    // to bind them to that text again. The frame must have been built before this, since frames()
    // reads the very CurrentFunction and CurrentPid replaced here.
    Inside(Debugger& debugger, const FrameView& frame) : d_(debugger), rt_(*debugger.rt_) {
        body_ = rt_.caches.current(rt_.CurrentText);
        text_ = rt_.CurrentText.setAside();
        function_ = rt_.CurrentFunction.setAside();
        pid_ = rt_.CurrentPid;
        position_ = rt_.ScanPosition;
        resetI_ = rt_.resetI;
        finish_ = rt_.FinishRequested;
        cancelInput_ = rt_.cancelInput;
        collector_ = rt_.errorCollector;
        missReason_ = rt_.MissReason;
        depth_ = rt_.CallDepth;
        calls_ = rt_.activePids.size();
        rt_.CurrentFunction = frame.name;
        rt_.CurrentPid = frame.pid;
        rt_.resetI = false;
        rt_.errorCollector = this;
        // From here on statement(), attend(), stop() and errorReported() return early, so a
        // breakpoint or an error met by the evaluated code cannot stop the program a second time.
        d_.inside_ = true;
        d_.quiet_.store(false);
    }
    // Runs on a normal end and when a Fault leaves the evaluation alike, so every field the
    // constructor saved must be put back here. The text comes first, as rebind needs it in place.
    ~Inside() override {
        rt_.caches.keepText(rt_.CurrentText.restore(std::move(text_)));
        rt_.caches.rebind(body_, rt_.CurrentText);
        rt_.CurrentFunction.restore(std::move(function_));
        rt_.CurrentPid = pid_;
        rt_.ScanPosition = position_;
        rt_.resetI = resetI_;
        rt_.FinishRequested = finish_;
        rt_.cancelInput = cancelInput_;
        rt_.errorCollector = collector_;
        rt_.MissReason = missReason_;
        // A Fault may have left calls of the evaluated code half done; the depth and the list of
        // active pids go back to their size at the start.
        rt_.CallDepth = depth_;
        rt_.activePids.truncate(calls_);
        d_.inside_ = false;
        // settle() reads inside_, so the flag must be cleared first; otherwise quiet_ would stay
        // false and statements would keep taking the slow path.
        d_.settle();
    }
    Inside(const Inside&) = delete;
    Inside& operator=(const Inside&) = delete;

    // Only the first error is kept. Throwing unwinds to the catch in evaluate() or setVariable();
    // the FinishRequested set here is undone by the destructor.
    void collect(const std::string& kind, const std::string& message, int32_t) override {
        if (!error_.empty()) return;
        // The kind and the colon make error_ non-empty even for an empty message, and a non-empty
        // error_ is what marks the evaluation as failed.
        error_ = kind + ": " + oneLine(message);
        rt_.FinishRequested = true;
        throw Fault(message);
    }
    const std::string& error() const { return error_; }

  private:
    // Joins a message into one line: "a\r\nb" becomes "a b".
    static std::string oneLine(const std::string& message) {
        std::string line;
        for (char c : message) {
            if (c == '\r') continue;
            line += c == '\n' ? ' ' : c;
        }
        return line;
    }

    Debugger& d_;
    Runtime& rt_;
    BodyCache* body_ = nullptr;
    RunningText::Saved text_;
    FunctionName::Saved function_;
    int32_t pid_ = 0;
    int32_t position_ = 0;
    bool resetI_ = false;
    bool finish_ = false;
    bool cancelInput_ = false;
    ErrorCollector* collector_ = nullptr;
    std::string missReason_;
    int32_t depth_ = 0;
    // The number of active pids when the guard was set up.
    size_t calls_ = 0;
    std::string error_;
};

// The runtime holds a pointer to this object, so it is cleared here; a runtime still attached must
// outlive the debugger.
Debugger::~Debugger() {
    detach();
}

void Debugger::attach(Runtime& rt) {
    rt_ = &rt;
    rt.debugger = this;
    // Set, the scan loop's hook asks the debugger, and the quick run takes no call past it.
    rt.beforeStatement = [] {};
    // A client may have loaded the script earlier to place breakpoints before the run; it is
    // loaded here only when no statements are known yet.
    if (breakpoints_.statements().empty()) breakpoints_.load(rt.FullScript);
    // Notes that bodies carry from before no longer match, so each body is looked at again.
    ++epoch_;
    // Makes the first statement call attend(), which is where the stop on entry happens.
    if (stopOnEntry_) attention_.store(true);
}

// A second call finds rt_ null and does nothing. rt_ is cleared last because the lines before it
// still go through it.
void Debugger::detach() {
    if (!rt_) return;
    rt_->beforeStatement = nullptr;
    rt_->debugger = nullptr;
    rt_ = nullptr;
}

// Needs an attached runtime, as rt_ is used unchecked.
void Debugger::endRun(int status) {
    endProgram(*rt_, status);
}

// Called by the client from within its stopped() call. The depth of the stop is kept for
// stepDone() to compare with.
void Debugger::resume(StepMode mode) {
    step_ = mode;
    stepDepth_ = rt_ ? rt_->CallDepth : 0;
    settle();
}

std::vector<BreakpointResult> Debugger::setBreakpoints(
    const std::vector<BreakpointRequest>& requests) {
    // A body noted as free of breakpoints under the old epoch must be checked again, or the fast
    // path would run past a breakpoint just placed in it. A body noted at epoch 2 fails the
    // comparison once the epoch is 3.
    ++epoch_;
    return breakpoints_.set(requests);
}

bool Debugger::slowStatement(BodyCache* body) {
    // With quiet_ set, only a breakpoint on this statement matters. With it cleared, a step, a
    // request or an evaluation is under way and statement() has to decide.
    if (quiet_.load() && !breakpointNear(body)) return false;
    statement();
    return true;
}

// The text runs as the body of every function declared with the same text (or is the whole
// script): a breakpoint in any of them keeps the body from passing at a glance.
bool Debugger::bodyHoldsBreakpoint(const BodyCache& body) const {
    const Runtime& rt = *rt_;
    const std::string& text = *body.text;
    const auto size = static_cast<int32_t>(text.size());
    // Plain code counts places over the whole script, from 1. A script of 40 characters is asked
    // for as 1 up to, but not including, 41.
    if (&text == &rt.FullScript || rt.CurrentFunction.empty())
        return breakpoints_.anyWithin(1, size + 1);
    for (int32_t i = 1; i <= rt.FunctionCount; ++i) {
        const FunctionRecord& f = rt.FunctionTable[static_cast<size_t>(i)];
        // Comparing the sizes first spares most of the text comparisons. A matching body of 20
        // characters at Offset 101 covers places 101 to 120.
        if (f.Body.size() == text.size() && f.Body == text &&
            breakpoints_.anyWithin(f.Offset, f.Offset + size))
            return true;
    }
    return false;
}

bool Debugger::breakpointNear(BodyCache* body) {
    // This check cannot rest on the note below: a body that holds a breakpoint is never noted, so
    // each of its statements comes here and is looked up by place.
    if (breakpoints_.at(placeOfStatement())) return true;
    if (body && body->text && body->debuggerQuiet != epoch_ && !bodyHoldsBreakpoint(*body))
        body->debuggerQuiet = epoch_;
    return false;
}

// May run on another thread. The request is stored first, then attention_, then quiet_ is cleared,
// so that whoever sees the later flag finds the earlier ones set. settle() reads attention_ after
// storing quiet_, so a request arriving in between still ends with quiet_ false.
void Debugger::requestPause() {
    pauseRequested_.store(true);
    attention_.store(true);
    quiet_.store(false);
}

// Keeps the same order of stores as requestPause(), for the same reason.
void Debugger::commandsWaiting() {
    commandsWaiting_.store(true);
    attention_.store(true);
    quiet_.store(false);
}

void Debugger::serveFromPump() {
    // A stopped program has its client serving commands already, so the pump leaves them alone.
    if (rt_ && !stopped_ && !inside_) attend(false);
}

// What is pending when the program's thread gets round to it: the commands first (a pause among
// them stops at once), then the stop on entry, which waits for the first statement.
void Debugger::attend(bool atStatement) {
    // Returns before attention_ is cleared, so a request made during an evaluation or a stop is
    // still pending afterwards.
    if (inside_ || stopped_) return;
    // Cleared before the requests are read: one that arrives from here on sets it again and is
    // taken the next time. Clearing it afterwards could lose that request.
    attention_.store(false);
    if (commandsWaiting_.exchange(false) && client_) client_->serveRunning();
    if (stopOnEntry_ && !entered_) {
        if (!atStatement) {
            // The event pump can get here before any statement has run; the flag goes back up so
            // that the first statement calls attend() again.
            attention_.store(true);
            return;
        }
        // Set before the stop so that the entry stop happens once. A pause asked for by then is
        // answered by the same stop.
        entered_ = true;
        pauseRequested_.store(false);
        stop(StopInfo{StopReason::Entry, {}, {}, {}, false});
        return;
    }
    if (pauseRequested_.exchange(false)) stop(StopInfo{StopReason::Pause, {}, {}, {}, false});
}

int32_t Debugger::placeOfStatement() const {
    const Runtime& rt = *rt_;
    if (rt.CurrentFunction.empty()) return rt.ScanPosition;
    // Both numbers count from 1, hence the minus one: position 5 in a body whose offset is 101 is
    // place 105 of the script.
    return rt.ScanPosition + CurrentFunctionOffset(rt) - 1;
}

// For a step begun at depth 2, Over is done at depth 2 or less, so calls made by the statement run
// through while a return to the caller still ends it. Out is done at depth 1 or less.
bool Debugger::stepDone() const {
    switch (step_) {
        case StepMode::In:
            return true;
        case StepMode::Over:
            return rt_->CallDepth <= stepDepth_;
        case StepMode::Out:
            return rt_->CallDepth < stepDepth_;
        case StepMode::None:
            break;
    }
    return false;
}

// A breakpoint's log point speaks also where a step stops.
void Debugger::statement() {
    if (attention_.load(std::memory_order_relaxed)) attend(true);
    if (inside_) return;
    // settle() allows quiet_ only once a statement has been reached, so this comes before it.
    entered_ = true;
    settle();
    const int32_t place = placeOfStatement();
    // Returning after a breakpoint stop keeps a step the client has just chosen from ending at
    // this same statement.
    if (breakpoints_.at(place) && breakpointsAt(place)) return;
    if (step_ != StepMode::None && stepDone()) stop(StopInfo{StopReason::Step, {}, {}, {}, false});
}

void Debugger::errorReported(const std::string& kind, const std::string& message, bool handled) {
    if (inside_ || stopped_) return;
    // everyError_ stops for handled and unhandled errors alike; with unhandledErrors_ alone, an
    // error that the script's handler will take passes without a stop.
    if (!everyError_ && !(unhandledErrors_ && !handled)) return;
    stop(StopInfo{StopReason::Exception, {}, kind, message, handled});
}

// Without a client nobody could resume the program, so it does not stop.
void Debugger::stop(StopInfo info) {
    if (!client_ || stopped_ || inside_) return;
    stopped_ = true;
    ++stopCount_;
    // Cleared before the client is called, because resume() sets the new mode during that call. A
    // client that returns without resuming lets the program run on. A pending pause is answered by
    // this stop too.
    step_ = StepMode::None;
    pauseRequested_.store(false);
    client_->stopped(info);
    stopped_ = false;
    settle();
}

// Several breakpoints may share a statement, and each is judged by itself. A hit counts only when
// the condition held, so "== 3" means the third time it held. Log points count hits and write
// their text, but add no id, so alone they do not stop the program.
bool Debugger::breakpointsAt(int32_t place) {
    std::vector<int> ids;
    for (Breakpoint& b : breakpoints_.all()) {
        if (b.place != place) continue;
        if (!b.request.condition.empty() && !conditionHolds(b)) continue;
        ++b.hits;
        const std::string& hit = b.request.hitCondition;
        if (!hit.empty() && !HitConditionHolds(hit, b.hits)) continue;
        if (!b.request.logMessage.empty()) {
            if (client_) client_->output(logText(b.request.logMessage) + "\n");
            continue;
        }
        ids.push_back(b.id);
    }
    if (ids.empty()) return false;
    stop(StopInfo{StopReason::Breakpoint, ids, {}, {}, false});
    return true;
}

// The condition is evaluated in the innermost frame and holds when its value is a number other
// than 0. An error or a text value counts as false.
bool Debugger::conditionHolds(Breakpoint& b) {
    const Evaluation e = evaluate(0, b.request.condition, EvalContext::Watch);
    std::string why = e.error;
    if (e.ok && !IsNumericText(e.value)) why = "'" + e.value + "' is no number";
    if (why.empty()) return NumericValue(e.value) != 0;
    // Only the first failure is told to the user; a condition in a loop would otherwise repeat the
    // message on each pass.
    if (!b.conditionFailed && client_) {
        client_->output("breakpoint condition " + b.request.condition + " failed (" + why +
                        "): taken as false\n");
    }
    b.conditionFailed = true;
    return false;
}

// With i at 4, "i={i}!" becomes "i=4!". A failing expression leaves its error between angle
// brackets, so the rest of the message still appears.
std::string Debugger::logText(const std::string& message) {
    const std::vector<std::string> parts = LogMessageParts(message);
    std::string text;
    for (size_t k = 0; k < parts.size(); ++k) {
        if (k % 2 == 0) {
            text += parts[k];
            continue;
        }
        const Evaluation e = evaluate(0, parts[k], EvalContext::Watch);
        text += e.ok ? e.value : "<" + e.error + ">";
    }
    return text;
}

// Empty when no runtime is attached; callers that check the frame index against this list
// therefore fail before they use rt_.
std::vector<FrameView> Debugger::frames() const {
    std::vector<FrameView> list;
    if (!rt_) return list;
    const Runtime& rt = *rt_;
    const auto add = [&](const std::string& name, int32_t pid, int32_t place) {
        FrameView f;
        f.name = name;
        f.function = name.empty() ? "(Main)" : name;
        f.pid = pid;
        f.place = place;
        f.line = breakpoints_.lineOf(place);
        f.column = breakpoints_.columnOf(place);
        list.push_back(f);
    };
    add(rt.CurrentFunction.str(), rt.CurrentPid, placeOfStatement());
    // Each call's frame keeps where its caller's statement stands (its call position).
    const int32_t back = rt.HasFunctions ? 1 : 0;
    // At depth 2 the running call is followed by d = 1, placed by CallStack[2].Slot, and d = 0,
    // placed by CallStack[1].Slot. Level 0 has no name on the stack and gets "main" or, without
    // functions, an empty name.
    for (int32_t d = rt.CallDepth - 1; d >= 0; --d) {
        const std::string name = d >= 1 ? rt.CallStack[static_cast<size_t>(d)].Name
                                        : std::string(rt.HasFunctions ? "main" : "");
        const int32_t pid = static_cast<size_t>(d) < rt.activePids.size()
                                ? rt.activePids[static_cast<size_t>(d)]
                                : int32_t{0};
        add(name, pid, rt.CallStack[static_cast<size_t>(d) + 1].Slot - back);
    }
    return list;
}

namespace {

bool isSystemName(const std::string& name) {
    const std::string lowered = lowerText(name);
    // rfind with position 0 tests the prefix only. Case does not matter: "ZOQ.Tick" and "True"
    // both match.
    return lowered.rfind("zoq.", 0) == 0 || lowered == "true" || lowered == "false";
}

VariableView viewOf(const VariableRecord& v, int32_t slot) {
    VariableView view;
    view.name = v.Name;
    view.slot = slot;
    if (v.IsArray) {
        view.array = true;
        // Elements count from 0, so an upper bound of 4 gives 5 elements and the value "array(5)".
        view.count = v.UpperBound + 1;
        view.value = "array(" + IntText(view.count) + ")";
    } else {
        view.value = v.Value.str();
    }
    return view;
}

// Computed on reading, without a look-up of the network.
const char* const kComputedSystem[] = {"zoq.tick", "zoq.time", "zoq.vars", "zoq.text"};

}  // namespace

std::vector<VariableView> Debugger::variables(size_t frame, Scope scope) {
    std::vector<VariableView> list;
    const std::vector<FrameView> all = frames();
    if (frame >= all.size()) return list;
    const Runtime& rt = *rt_;
    for (int32_t slot = 1; slot <= rt.VariableCount; ++slot) {
        const auto s = static_cast<int32_t>(slot);
        if (!rt.variableIndex.holds(s)) continue;
        const VariableRecord& v = rt.VariableTable[static_cast<size_t>(slot)];
        // A pid of -1 marks a global. For Globals the last comparison needs both sides false, for
        // System both true.
        const bool wanted = scope == Scope::Locals
                                ? v.Pid == all[frame].pid && v.Pid != -1
                                : v.Pid == -1 && isSystemName(v.Name) == (scope == Scope::System);
        if (wanted) list.push_back(viewOf(v, s));
    }
    if (scope != Scope::System) return list;
    for (const char* name : kComputedSystem) {
        bool stored = false;
        for (const VariableView& v : list)
            stored = stored || equalsNoCase(v.name, name);
        // A variable already listed from the table is not added again under its computed name.
        if (stored) continue;
        VariableView view;
        view.name = name;
        // Runs in the frame under the guard. If it fails, the value is left empty and the error is
        // not shown.
        view.value = evaluate(frame, name, EvalContext::Watch).value;
        list.push_back(view);
    }
    return list;
}

std::vector<VariableView> Debugger::elements(int32_t slot) const {
    std::vector<VariableView> list;
    // The slot comes from an earlier answer and may no longer be in use, so its range and the
    // index are both checked.
    if (!rt_ || slot < 1 || slot > rt_->VariableCount || !rt_->variableIndex.holds(slot))
        return list;
    const VariableRecord& v = rt_->VariableTable[static_cast<size_t>(slot)];
    if (!v.IsArray) return list;
    for (int64_t i = 0; i < v.Elements.size(); ++i) {
        VariableView view;
        view.name = "[" + IntText(i) + "]";
        view.value = v.Elements.at(i);
        list.push_back(view);
    }
    return list;
}

Evaluation Debugger::evaluate(size_t frame, const std::string& text, EvalContext context) {
    const std::vector<FrameView> all = frames();
    if (frame >= all.size()) return failure("no such frame");
    Evaluation result;
    // Must follow frames(), which would otherwise describe the switched state. It lives until the
    // function returns, so the error can still be read below.
    Inside inside(*this, all[frame]);
    try {
        result = evaluateHere(text, context);
    } catch (const Fault&) {
        // The first error, kept by the guard, ended the evaluation.
    }
    if (!inside.error().empty()) return failure(inside.error());
    return result;
}

Evaluation Debugger::setVariable(size_t frame, const std::string& target,
                                 const std::string& value) {
    const std::vector<FrameView> all = frames();
    if (frame >= all.size()) return failure("no such frame");
    // Refused before the guard is set up, so value is not evaluated at all.
    if (isSystemName(target)) {
        return failure("Cannot modify variable '" + target +
                       "'.  The variable is a system variable.");
    }
    Evaluation result;
    Inside inside(*this, all[frame]);
    try {
        std::string expression = value;
        const std::string assigned = EvaluateExpression(*rt_, expression, true);
        // Reached only if the value evaluated without an error, so a failing expression leaves the
        // variable as it was.
        SetVariable(*rt_, target, assigned);
        std::string readBack = target;
        // The answer is read back from the target, so the client shows what it now holds rather
        // than what was typed.
        result.value = EvaluateExpression(*rt_, readBack, true);
    } catch (const Fault&) {
        // Kept by the guard.
    }
    if (!inside.error().empty()) return failure(inside.error());
    return result;
}

// Relies on the caller's Inside guard: errors leave as a Fault and find their text kept there.
Evaluation Debugger::evaluateHere(const std::string& text, EvalContext context) {
    Runtime& rt = *rt_;
    std::string entry = trimBlanks(text);
    if (entry.empty()) return failure("nothing to evaluate");
    const int32_t slot = IsValidVariableName(entry) ? FindVariable(rt, entry, false) : -1;
    // An array's name is answered first, in every context, with its slot and size, so that the
    // client can ask for the elements.
    if (slot > 0 && rt.VariableTable[static_cast<size_t>(slot)].IsArray) {
        const VariableView view = viewOf(rt.VariableTable[static_cast<size_t>(slot)], slot);
        Evaluation e = success(view.value);
        e.array = slot;
        e.count = view.count;
        return e;
    }
    // Hovering over text must not run it: "f(x)" is refused, "x" is shown.
    if (context == EvalContext::Hover && !IsValidVariableName(entry))
        return failure("only a variable is shown on hover");
    if (context != EvalContext::Repl) return success(EvaluateExpression(rt, entry, true));
    if (DeclaresFunctions(entry))
        return failure("functions cannot be declared while the program runs");
    // The entry is not empty here, so back() is valid. "x = 1" becomes "x = 1;".
    if (entry.back() != ';') entry += ';';
    std::string expression = BareExpression(rt, entry);
    if (!expression.empty()) return success(EvaluateExpression(rt, expression, false));
    // Anything that is not a bare expression runs as statements and answers with success and an
    // empty value.
    RunStatements(rt, entry + "\r\n");
    return Evaluation{};
}

}  // namespace zoq
