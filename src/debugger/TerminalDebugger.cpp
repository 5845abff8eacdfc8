/*
 * Drives the debugger from typed command lines, on the program's own thread. beforeRun() reads
 * commands until the program is to start, and stopped() reads them during each stop; both hand
 * every line to command(), whose Outcome tells the loop whether to stay, start, resume or quit.
 * running_ and stopped_ decide which commands apply, and frame_ is the call that print, locals and
 * list look at. The breakpoints are kept here as a list and given to the engine whole at each
 * change.
 */
#include "debugger/TerminalDebugger.h"

#include <cstdlib>

#include "variables/Text.h"

namespace zoq {

namespace {

// The first word of a command and the rest, blanks around both dropped.
std::pair<std::string, std::string> split(const std::string& line) {
    // "break 12 if x > 3" gives "break" and "12 if x > 3"; addBreakpoint() splits the rest again
    // in the same way.
    const std::string text = trimBlanks(line);
    const size_t blank = text.find_first_of(" \t");
    if (blank == std::string::npos) return {text, std::string()};
    return {text.substr(0, blank), trimBlanks(text.substr(blank + 1))};
}

// A positive whole number, or -1.
int32_t number(const std::string& text) {
    // At most nine digits keeps the value within int32_t. A sign or a blank is refused with -1,
    // while "0" comes back as 0, which break, delete and list turn down by testing for less than
    // 1.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != text.npos)
        return -1;
    return static_cast<int32_t>(std::atoi(text.c_str()));
}

// Line feeds stay, so an error message of several lines is still shown as such.
std::string withoutCarriageReturns(const std::string& text) {
    std::string lines;
    for (char c : text) {
        if (c != '\r') lines += c;
    }
    return lines;
}

// Has to be kept in step with the words command() compares; the short forms stand in brackets.
const char* const kHelp =
    "break LINE [if EXPR]  stop at the first statement from LINE on (b)\n"
    "delete [N]            remove breakpoint N, or all of them\n"
    "run                   start the program (r)\n"
    "continue              run on to the next stop (c)\n"
    "next                  the next statement, over calls (n)\n"
    "step                  the next statement, into calls (s)\n"
    "finish                run until the function returns (fin)\n"
    "print EXPR            the value of an expression in the frame (p)\n"
    "locals                the frame's variables\n"
    "bt                    the calls, innermost first (backtrace, where)\n"
    "frame N               look at call N of bt (f)\n"
    "list [LINE]           the lines around the stop or the line (l)\n"
    "quit                  end the program and the debugger (q)\n";

}  // namespace

TerminalDebugger::TerminalDebugger(Debugger& debugger, LineSource& commands, FILE* out,
                                   std::string file, const std::string& script)
    : debugger_(debugger), commands_(commands), out_(out), file_(std::move(file)) {
    size_t start = 0;
    // The bound includes the end of the script, so a last line without a line feed is taken too.
    while (start <= script.size()) {
        size_t end = script.find('\n', start);
        if (end == std::string::npos) end = script.size();
        std::string line = script.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Drops the empty piece after a final line feed: "a\nb\n" gives two lines. Empty lines
        // further up are kept, since line N must stay at index N - 1.
        if (end < script.size() || !line.empty()) lines_.push_back(line);
        start = end + 1;
    }
    commands_.setPrompt("(zoq) ");
}

void TerminalDebugger::say(const std::string& text) {
    // What the program has printed so far goes out first, so that its output and the debugger's
    // appear in the order they were written.
    std::fflush(stdout);
    std::fwrite(text.data(), 1, text.size(), out_);
    std::fflush(out_);
}

void TerminalDebugger::sayLine(int32_t line) {
    // A line outside the script prints nothing, so callers need not check it.
    if (line < 1 || static_cast<size_t>(line) > lines_.size()) return;
    say(std::to_string(line) + "\t" + lines_[static_cast<size_t>(line) - 1] + "\n");
}

void TerminalDebugger::output(const std::string& text) {
    say(text);
}

bool TerminalDebugger::beforeRun() {
    for (;;) {
        std::optional<std::string> line = commands_.readLine(false);
        // The end of the input counts as quit; false tells the caller not to run the program.
        if (!line) return false;
        switch (command(*line)) {
            case Outcome::Start:
                // From now on "continue" means resume, and "run" is refused.
                running_ = true;
                return true;
            case Outcome::Quit:
                return false;
            case Outcome::Stay:
            // Resume is not expected here, as resume() returns it only during a stop. The break
            // leaves the switch alone, and the loop reads the next command.
            case Outcome::Resume:
                break;
        }
    }
}

void TerminalDebugger::ended(int status) {
    say("[program ended with status " + std::to_string(status) + "]\n");
}

void TerminalDebugger::stopped(const StopInfo& info) {
    stopped_ = true;
    // A frame chosen at the last stop means nothing at this one, so the view returns to the
    // innermost call.
    frame_ = 0;
    const std::vector<FrameView> frames = debugger_.frames();
    // There is at least one frame while the debugger is attached, because frames() starts with the
    // running call.
    const FrameView& top = frames.front();
    std::string why;
    switch (info.reason) {
        case StopReason::Breakpoint:
            why = "Breakpoint at ";
            break;
        case StopReason::Exception:
            why = info.errorKind + ": " + withoutCarriageReturns(info.errorMessage) + "\n" +
                  (info.handled ? "(the error function takes it next) at " : "at ");
            break;
        case StopReason::Pause:
            why = "Paused at ";
            break;
        // A step or the entry says nothing but the source line, as why stays empty.
        case StopReason::Entry:
        case StopReason::Step:
            break;
    }
    if (!why.empty()) {
        say(why + top.function + " (PID: " + std::to_string(top.pid) + ") " + file_ + ":" +
            std::to_string(top.line) + "\n");
    }
    sayLine(top.line);
    for (;;) {
        std::optional<std::string> line = commands_.readLine(false);
        // When the input ends during a stop, the program is ended as by quit, rather than left
        // waiting for commands that cannot come.
        const Outcome outcome = line ? command(*line) : Outcome::Quit;
        // The engine has been given the step mode by then; returning from this function is what
        // lets the program run on.
        if (outcome == Outcome::Resume) break;
        // Does not return, so the loop cannot go round again after quit.
        if (outcome == Outcome::Quit) debugger_.endRun(0);
    }
    stopped_ = false;
}

TerminalDebugger::Outcome TerminalDebugger::command(const std::string& typed) {
    std::string line = typed;
    // An empty line repeats the last command, which makes stepping quick at a terminal. From other
    // input, blank lines are skipped.
    if (trimBlanks(line).empty() && commands_.interactive()) line = last_;
    if (trimBlanks(line).empty()) return Outcome::Stay;
    last_ = line;
    commands_.remember(line);
    const auto [word, rest] = split(line);
    if (word == "break" || word == "b") {
        addBreakpoint(rest);
    } else if (word == "delete" || word == "d") {
        removeBreakpoint(rest);
    } else if (word == "run" || word == "r") {
        if (!running_) return Outcome::Start;
        say("The program is running already.\n");
    } else if (word == "continue" || word == "c") {
        // Before the program has started, continue starts it, just as run does.
        return running_ ? resume(StepMode::None) : Outcome::Start;
    } else if (word == "next" || word == "n") {
        return resume(StepMode::Over);
    } else if (word == "step" || word == "s") {
        return resume(StepMode::In);
    } else if (word == "finish" || word == "fin") {
        return resume(StepMode::Out);
    } else if (word == "print" || word == "p") {
        print(rest);
    } else if (word == "locals") {
        locals();
    } else if (word == "bt" || word == "backtrace" || word == "where") {
        backtrace();
    } else if (word == "frame" || word == "f") {
        selectFrame(rest);
    } else if (word == "list" || word == "l") {
        // -1 without an argument makes list() choose the line itself, so a typed line that is no
        // number, or 0, has to be caught here.
        const int32_t at = rest.empty() ? -1 : number(rest);
        if (!rest.empty() && at < 1) {
            say("list takes a line number.\n");
        } else {
            list(at);
        }
    } else if (word == "quit" || word == "q") {
        return Outcome::Quit;
    } else if (word == "help" || word == "h") {
        help();
    } else {
        say("Unknown command '" + word + "' (help lists the commands).\n");
    }
    return Outcome::Stay;
}

TerminalDebugger::Outcome TerminalDebugger::resume(StepMode mode) {
    // Without a stop there is nothing to resume, so "next" before "run" only gets a message and
    // the prompt stays.
    if (!stopped_) {
        say("The program is not stopped (run starts it).\n");
        return Outcome::Stay;
    }
    debugger_.resume(mode);
    return Outcome::Resume;
}

void TerminalDebugger::addBreakpoint(const std::string& rest) {
    // From "12 if x > 3" come the line "12" and "if x > 3", which is split once more into the
    // keyword and the expression. Any other word after the line number shows the usage.
    const auto [where, condition] = split(rest);
    const int32_t line = number(where);
    std::string expression;
    if (!condition.empty()) {
        const auto [keyword, text] = split(condition);
        if (keyword != "if" || text.empty()) {
            say("break LINE [if EXPR]\n");
            return;
        }
        expression = text;
    }
    if (line < 1) {
        say("break takes a line number.\n");
        return;
    }
    BreakpointRequest request;
    request.line = line;
    request.condition = expression;
    // setBreakpoints() replaces all breakpoints, so the whole list is sent. Answers keep the order
    // of the requests, which makes the last one the answer for the new breakpoint.
    breakpoints_.push_back(request);
    const std::vector<BreakpointResult> placed = debugger_.setBreakpoints(breakpoints_);
    const BreakpointResult& result = placed.back();
    if (!result.verified) {
        // Takes the request out and sends the list again, so that the engine and this list agree
        // and the numbering gets no gap.
        breakpoints_.pop_back();
        debugger_.setBreakpoints(breakpoints_);
        say("No breakpoint: " + result.message + ".\n");
        return;
    }
    // The number shown is the position in the list, not the engine's id. The line is where the
    // breakpoint stands: asked for at 10 with the next statement on 12, it says 12.
    say("Breakpoint " + std::to_string(breakpoints_.size()) + " at " + file_ + ":" +
        std::to_string(result.line) + (expression.empty() ? "" : " if " + expression) + "\n");
}

void TerminalDebugger::removeBreakpoint(const std::string& rest) {
    if (rest.empty()) {
        breakpoints_.clear();
    } else {
        const int32_t n = number(rest);
        if (n < 1 || static_cast<size_t>(n) > breakpoints_.size()) {
            say("No breakpoint " + rest + ".\n");
            return;
        }
        // Later breakpoints move up: after "delete 1" the former number 2 is number 1.
        breakpoints_.erase(breakpoints_.begin() + (n - 1));
    }
    debugger_.setBreakpoints(breakpoints_);
}

void TerminalDebugger::list(int32_t around) {
    if (around < 1) {
        const std::vector<FrameView> frames =
            stopped_ ? debugger_.frames() : std::vector<FrameView>();
        around = frame_ < frames.size() ? frames[frame_].line : 1;
    }
    const int32_t first = std::max(1, around - 5);
    for (int32_t k = first; k <= around + 5 && static_cast<size_t>(k) <= lines_.size(); ++k)
        sayLine(k);
}

void TerminalDebugger::print(const std::string& expression) {
    if (!stopped_) return say("The program is not stopped.\n");
    if (expression.empty()) return say("print EXPR\n");
    const Evaluation e = debugger_.evaluate(frame_, expression, EvalContext::Watch);
    if (!e.ok) return say(e.error + "\n");
    // Slots count from 1, so 0 means the expression named no array. Otherwise the elements follow
    // the size, as in "array(2) {[0] = a, [1] = b}".
    if (e.array == 0) return say(e.value + "\n");
    std::string shown = e.value + " {";
    for (const VariableView& v : debugger_.elements(e.array))
        shown += (shown.back() == '{' ? "" : ", ") + v.name + " = " + v.value;
    say(shown + "}\n");
}

void TerminalDebugger::locals() {
    if (!stopped_) return say("The program is not stopped.\n");
    // Shows the variables of the call chosen with "frame", which need not be the innermost one.
    const std::vector<VariableView> list = debugger_.variables(frame_, Scope::Locals);
    if (list.empty()) say("No locals.\n");
    for (const VariableView& v : list)
        say(v.name + " = " + v.value + "\n");
}

void TerminalDebugger::backtrace() {
    if (!stopped_) return say("The program is not stopped.\n");
    const std::vector<FrameView> frames = debugger_.frames();
    for (size_t k = 0; k < frames.size(); ++k) {
        // The star marks the chosen call, and the number after # is the one "frame" takes.
        say((k == frame_ ? "* #" : "  #") + std::to_string(k) + " " + frames[k].function +
            " (PID: " + std::to_string(frames[k].pid) + ") at " + file_ + ":" +
            std::to_string(frames[k].line) + "\n");
    }
}

void TerminalDebugger::selectFrame(const std::string& rest) {
    if (!stopped_) return say("The program is not stopped.\n");
    const std::vector<FrameView> frames = debugger_.frames();
    const int32_t n = rest.empty() ? -1 : (rest == "0" ? 0 : number(rest));
    // Checked before frame_ is changed, so a wrong number leaves the earlier choice in place.
    // "frame" without a number ends here too, as -1.
    if (n < 0 || static_cast<size_t>(n) >= frames.size())
        return say("frame takes a number from bt.\n");
    frame_ = static_cast<size_t>(n);
    say("#" + rest + " " + frames[frame_].function + " at " + file_ + ":" +
        std::to_string(frames[frame_].line) + "\n");
    sayLine(frames[frame_].line);
}

void TerminalDebugger::help() {
    say(kHelp);
}

}  // namespace zoq
