/*
 * Turns an error raised while a script is checked or run into its final outcome. ReportError gives
 * it to the collector if one is set, otherwise to the script's own `error` function, otherwise to
 * a dialog that ends the program. Positions are first shifted from a function body to the whole
 * script, in one form for the user and another for places in the file. DebugLog gathers the
 * developer log, which in developer mode follows the dump of calls and variables in the dialog.
 */
#include "diagnostics/Reporter.h"

#include <algorithm>
#include <vector>

#include "debugger/Debugger.h"
#include "diagnostics/ErrorDialog.h"
#include "diagnostics/ErrorKinds.h"
#include "functions/Calls.h"
#include "functions/StackRoom.h"
#include "host/MemoryLimit.h"
#include "startup/ScriptFile.h"
#include "terminal/Frontend.h"
#include "variables/Text.h"
#include "variables/Value.h"

namespace zoq {

namespace {

const char* const kCrLf = "\r\n";

// Where the error stands in the whole script: body positions get the function's offset.
int32_t reportedPosition(Runtime& rt, int32_t position, bool absolutePosition) {
    if (position == -1) return -1;
    if (rt.CurrentFunction.empty() || absolutePosition) return position;
    // The sum is made in 64 bits so that a large position plus the offset cannot overflow a signed
    // int. With offset 100, body position 1 is reported as 101.
    return static_cast<int32_t>(int64_t{position} + CurrentFunctionOffset(rt));
}

// Where the error really stands: a body's first character is at its Offset, and a call position
// (absolute) had the caller's Offset added to a body position already.
int32_t placeInScript(const Runtime& rt, int32_t position, bool absolutePosition) {
    if (position < 1) return -1;
    // The added offset makes a call position one too high: with offset 100, body position 1
    // arrives as 101 and stands at 100. The floor of 1 keeps the result a valid place, apart from
    // the -1 that means unknown.
    if (absolutePosition) return rt.HasFunctions ? std::max(position - 1, 1) : position;
    if (rt.CurrentFunction.empty()) return position;
    return static_cast<int32_t>(
        std::max<int64_t>(int64_t{position} + CurrentFunctionOffset(rt) - 1, 1));
}

// `zoq run`: the line that names the place in the file; an application never writes it.
std::string locationLine(const Runtime& rt, int32_t place) {
    if (rt.scriptFile.empty() || place == -1) return std::string();
    return "at " + FilePosition(rt.scriptFile, rt.FullScript, place);
}

std::string functionLabel(const Runtime& rt) {
    std::string label = rt.CurrentFunction;
    if (label.empty()) label = rt.Running ? "(Main)" : "(Preprocesser)";
    return label + " (PID: " + IntText(rt.CurrentPid) + ")";
}

// The dialog is modal and runs its own event loop: the sockets stop first, so that no socket
// event runs script code behind it.
[[noreturn]] void showDialog(Runtime& rt, const ErrorDialogContent& content) {
    rt.sockets.shutDown();
    if (rt.frontend) rt.frontend->closeWindow();
    // show does not return, so the stderr fallback below is reached only when no dialog is
    // installed.
    if (rt.errorDialog) rt.errorDialog->show(content);
    HeadlessErrorDialog fallback(rt);
    fallback.show(content);
}

}  // namespace

void ReportError(Runtime& rt, const std::string& kind, const std::string& message, int32_t position,
                 bool skipHandler, bool absolutePosition) {
    const MemoryHeadroom headroom(kReportHeadroom);
    const ReportStackRoom stackRoom;
    ++rt.caches.reports;
    // Copied on entry, so the dialog's text leaves out anything logged while the error is being
    // reported.
    const std::string logCopy = rt.DeveloperLog;
    // An error inside the handler itself goes to the dialog; calling the handler again could
    // recurse without end.
    if (lowerText(rt.CurrentFunction) == "error") skipHandler = true;
    const int32_t where = reportedPosition(rt, position, absolutePosition);
    const std::string label = functionLabel(rt);
    // With a collector set, the error is recorded and control returns to the caller: no handler,
    // debugger or dialog is involved.
    if (rt.errorCollector) {
        rt.errorCollector->collect(kind, message, placeInScript(rt, position, absolutePosition));
        return;
    }
    if (rt.checkOnly) skipHandler = true;
    const bool handled = FunctionExists(rt, "error") && !skipHandler;
    // The debugger hears of the error before the handler or the dialog changes the program's
    // state.
    if (rt.debugger) rt.debugger->errorReported(kind, message, handled);
    if (handled) {
        // A pending stop request must not swallow the handler's own run.
        rt.resetI = false;
        // The handler receives 0 for an unknown position, where the dialog says "Unknown". Once it
        // has run, the stop request is raised, so a handled error still stops the script.
        if (CallErrorHandler(rt, kind, message, label, where == -1 ? 0 : where)) rt.resetI = true;
        return;
    }
    ErrorDialogContent content;
    content.kind = kind;
    content.message = message;
    content.function = label;
    content.character = where == -1 ? std::string("Unknown") : IntText(where);
    content.devMode = rt.DevMode;
    content.location = locationLine(rt, placeInScript(rt, position, absolutePosition));
    if (rt.DevMode) content.debugText = BuildDebugDump(rt) + logCopy;
    showDialog(rt, content);
}

// Checks that the script declares `error` with the four parameters type, text, proc and char, in
// that order and in either case, then calls it. Returns false if the declaration was rejected.
bool CallErrorHandler(Runtime& rt, const std::string& kind, const std::string& message,
                      const std::string& label, int32_t position) {
    const std::vector<std::string> params = SplitParameterList(GetFunctionParams(rt, "error"));
    if (params.size() != 4) {
        // The last argument skips the handler; without it ReportError would come back here with
        // the same bad declaration.
        ReportError(rt, kind::Syntax, "Wrong number of arguments for error().", rt.ScanPosition,
                    true);
        return false;
    }
    static const char* const expected[] = {"type", "text", "proc", "char"};
    for (size_t i = 0; i < 4; ++i) {
        if (lowerText(trimBlanks(params[i])) != expected[i]) {
            ReportError(rt, kind::Syntax,
                        "Function declaration for 'error' does not match description of "
                        "function having same name.",
                        rt.ScanPosition, true);
            return false;
        }
    }
    const std::string values[] = {kind, message, label, IntText(position)};
    std::vector<VariableRecord> arguments(4);
    for (size_t i = 0; i < 4; ++i) {
        // The argument keeps the script's own spelling of the parameter name; lower case served
        // only for the comparison.
        arguments[i].Name = trimBlanks(params[i]);
        arguments[i].Value = values[i];
    }
    CallFunction(rt, "error", arguments);
    return true;
}

void DebugLog(Runtime& rt, const std::string& text) {
    const std::string line = text + kCrLf;
    rt.DeveloperLog += line;
    if (rt.frontend) rt.frontend->debugLogAppended(line);
}

std::string BuildDebugDump(const Runtime& rt) {
    const std::string rule(36, '-');
    std::string dump = std::string("Function call trace: ") + kCrLf + kCrLf + "main";
    const auto& frames = rt.CallStack;
    if (rt.CallDepth > 0) {
        // Frames count from 1, and each caller's name is followed by the slot of the frame it
        // called. At depth 2, with A calling B, the lines are "main (slot of A)", "A (slot of B)"
        // and "B".
        dump += " (" + IntText(frames[1].Slot) + ")" + kCrLf;
        for (int k = 1; k < rt.CallDepth; ++k) {
            dump += frames[static_cast<size_t>(k)].Name + " (" +
                    IntText(frames[static_cast<size_t>(k) + 1].Slot) + ")" + kCrLf;
        }
        dump += frames[static_cast<size_t>(rt.CallDepth)].Name;
    }
    dump += std::string(kCrLf) + kCrLf + rule + kCrLf + kCrLf + "Variable Stack: " + kCrLf + kCrLf;
    for (int32_t slot = 1; slot <= rt.VariableCount; ++slot) {
        const VariableRecord& v = rt.VariableTable[static_cast<size_t>(slot)];
        // A freed slot shows no name: it belongs to nobody.
        if (rt.variableIndex.holds(static_cast<int32_t>(slot))) {
            dump += v.Owner + "->" + v.Name;
        } else {
            dump += "->";
        }
        dump +=
            v.IsArray ? " = [array: " + IntText(v.UpperBound) + "]" : " = `" + v.Value.str() + "`";
        dump += kCrLf;
    }
    dump += std::string(kCrLf) + rule + kCrLf + kCrLf + "Runtime Debug Data: " + kCrLf + kCrLf;
    return dump;
}

}  // namespace zoq
