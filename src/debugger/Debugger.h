// The debugger's engine: breakpoints by line, stepping by statement, stops at errors, and what a
// stopped program shows (its calls, their variables, expressions evaluated in a call). It sits on
// the scan loop's hook before each statement, which is set only while a debugger is attached, and
// the error reporter tells it of every error before the `error` handler or the dialog takes it.
// Its client (the debug adapter, the terminal debugger) serves the user's commands while the
// program is stopped, on the program's own thread; only a pause and the note that commands are
// waiting may come from another thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime.h"
#include "debugger/Breakpoints.h"

namespace zoq {

enum class StopReason { Entry, Breakpoint, Step, Pause, Exception };

struct StopInfo {
    StopReason reason = StopReason::Step;
    std::vector<int> breakpoints;  // the ids of the breakpoints that stopped it
    std::string errorKind;         // Exception: the error as the reporter has it
    std::string errorMessage;
    bool handled = false;  // the script's `error` function takes the error next
};

class DebugClient {
  public:
    virtual ~DebugClient() = default;
    // The program has stopped: serve commands until one of them resumes it (Debugger::resume),
    // then return.
    virtual void stopped(const StopInfo& info) = 0;
    // The program runs and commands are waiting (Debugger::commandsWaiting): take them.
    virtual void serveRunning() = 0;
    // The engine's own words for the user: a log point's message, a condition that failed.
    virtual void output(const std::string& text) = 0;
};

// One call of the stopped program, innermost first.
struct FrameView {
    std::string function;  // as the user reads it: "main", a function's name, "(Main)"
    std::string name;      // as CurrentFunction held it (empty in plain code)
    int32_t pid = 0;       // the call's id
    int32_t place = 0;     // where its statement starts in the script, from 1
    int32_t line = 0;
    int32_t column = 0;
};

enum class Scope { Locals, Globals, System };

struct VariableView {
    std::string name;  // a variable's name, or an element's index in brackets
    std::string value;
    int32_t slot = 0;  // the variable's slot; 0 for a computed system variable
    bool array = false;
    int32_t count = 0;  // an array's elements
};

enum class EvalContext { Watch, Hover, Repl };

struct Evaluation {
    bool ok = true;
    std::string value;
    std::string error;  // "Kind: message" when the expression failed
    int32_t array = 0;  // the slot of the array the expression names, 0 otherwise
    int32_t count = 0;  // its elements
};

enum class StepMode { None, In, Over, Out };

class Debugger {
  public:
    Debugger() = default;
    Debugger(const Debugger&) = delete;
    Debugger& operator=(const Debugger&) = delete;
    ~Debugger();

    void setClient(DebugClient* client) { client_ = client; }
    // The program's text as it will run (line ends converted): where its statements are.
    void load(const std::string& script) { breakpoints_.load(script); }
    // From now on the runtime's scan loop and reporter call the engine.
    void attach(Runtime& rt);
    void detach();
    bool attached() const { return rt_ != nullptr; }
    // Ends the program it is attached to (as `end;` does, without ~main).
    [[noreturn]] void endRun(int status);

    const Breakpoints& breakpoints() const { return breakpoints_; }
    // Replaces every line breakpoint; the answers in the order asked.
    std::vector<BreakpointResult> setBreakpoints(const std::vector<BreakpointRequest>& requests);
    void setExceptionFilters(bool everyError, bool unhandled) {
        everyError_ = everyError;
        unhandledErrors_ = unhandled;
    }
    void setStopOnEntry(bool stop) { stopOnEntry_ = stop; }

    // The client resumes the stopped program: it runs until the step is done (or anything else
    // stops it); StepMode::None continues.
    void resume(StepMode mode);
    // Any thread: the program stops at its next statement, or in the event pump where it waits.
    void requestPause();
    // Any thread: the client has commands waiting; the program's thread takes them at its next
    // statement or in the event pump.
    void commandsWaiting();
    // The event pump's part: takes waiting commands; a pause stops the program where it waits.
    void serveFromPump();

    // While stopped: what the program shows.
    bool isStopped() const { return stopped_; }
    uint64_t stopCount() const { return stopCount_; }
    std::vector<FrameView> frames() const;
    std::vector<VariableView> variables(size_t frame, Scope scope);
    std::vector<VariableView> elements(int32_t slot) const;
    // Assigns value (evaluated as an expression, as an assignment would) to a variable or an
    // element ("name" or "name[3]") as the frame sees it; the new value, or the error.
    Evaluation setVariable(size_t frame, const std::string& target, const std::string& value);
    Evaluation evaluate(size_t frame, const std::string& text, EvalContext context);

    // The scan loop's hook before each statement, given the caches of the running text (null
    // when none): while nothing is asked of the engine, a statement of a body without a
    // breakpoint costs one comparison. True when it did more (stopped, ran script code).
    bool beforeStatement(BodyCache* body) {
        if (quiet_.load(std::memory_order_relaxed) && body && body->debuggerQuiet == epoch_)
            return false;
        return slowStatement(body);
    }
    void errorReported(const std::string& kind, const std::string& message, bool handled);

  private:
    class Inside;
    void stop(StopInfo info);
    void attend(bool atStatement);
    bool stepDone() const;
    // False when it did not stop.
    bool breakpointsAt(int32_t place);
    bool conditionHolds(Breakpoint& b);
    std::string logText(const std::string& message);
    bool slowStatement(BodyCache* body);
    void statement();
    // Whether the running statement may carry a breakpoint; a body that holds none is noted.
    bool breakpointNear(BodyCache* body);
    bool bodyHoldsBreakpoint(const BodyCache& body) const;
    // Nothing is asked of the engine but the breakpoints: no step, no evaluation, no request.
    void settle() {
        quiet_.store(step_ == StepMode::None && entered_ && !inside_);
        if (attention_.load()) quiet_.store(false);
    }
    // Where the running statement starts in the script.
    int32_t placeOfStatement() const;
    Evaluation evaluateHere(const std::string& text, EvalContext context);

    Runtime* rt_ = nullptr;
    DebugClient* client_ = nullptr;
    Breakpoints breakpoints_;
    bool everyError_ = false;
    bool unhandledErrors_ = false;
    bool stopOnEntry_ = false;
    bool entered_ = false;
    bool stopped_ = false;
    bool inside_ = false;  // the engine runs script code of its own: no stop, no breakpoint
    std::atomic<bool> quiet_{false};  // see settle; cleared by a request from another thread
    uint32_t epoch_ = 1;              // one more with every change of the breakpoints
    uint64_t stopCount_ = 0;
    StepMode step_ = StepMode::None;
    int32_t stepDepth_ = 0;
    std::atomic<bool> attention_{false};
    std::atomic<bool> pauseRequested_{false};
    std::atomic<bool> commandsWaiting_{false};
};

}  // namespace zoq
