// Waiting and ending: pause, doevents;, pak;, finish;, end;, pak_end;, and the close path that
// the window's close button shares with end;.
#include "Fault.h"
#include "diagnostics/ErrorKinds.h"
#include "diagnostics/Reporter.h"
#include "functions/Calls.h"
#include "interpreter/OutputStatements.h"
#include "interpreter/Scanning.h"
#include "interpreter/Waiting.h"
#include "terminal/Console.h"
#include "terminal/Frontend.h"
#include "variables/Text.h"
#include "variables/Value.h"

namespace zoq {

namespace {

const char* const kKeyPrompt = "\r\nPress Any Key to Continue . . .";

// In console mode the prompt goes to the console and Enter there is the key.
void pressAnyKey(Runtime& rt) {
    if (rt.ConsoleMode) {
        rt.console->WriteToCon(kKeyPrompt);
        rt.console->ReadFromCon();
        return;
    }
    rt.frontend->append(kKeyPrompt);
    rt.WaitingForKey = true;
    WaitUntil(rt, [&rt] { return !rt.WaitingForKey; });
}

bool mainEndRunning(const Runtime& rt) {
    for (int32_t depth = 1; depth <= rt.CallDepth; ++depth) {
        if (lowerText(rt.CallStack[static_cast<size_t>(depth)].Name) == "~main") return true;
    }
    return false;
}

}  // namespace

Ending PauseStatement(Runtime& rt, BodyRun& run) {
    int32_t pos = run.Position + 6;
    std::string seconds = ReadArgument(rt, pos, ";", true);
    run.Position = pos;
    Pause(rt, seconds);
    return Ending::Advance;
}

Ending DoeventsStatement(Runtime& rt, BodyRun& run) {
    rt.frontend->processEvents();
    run.Position += 8;
    return Ending::Advance;
}

Ending PakStatement(Runtime& rt, BodyRun& run) {
    pressAnyKey(rt);
    run.Position += 3;
    return Ending::Advance;
}

// Every running body stops before its next statement; main then ends as usual.
Ending FinishStatement(Runtime& rt, BodyRun& /*run*/) {
    rt.FinishRequested = true;
    return Ending::Leave;
}

Ending EndStatement(Runtime& rt, BodyRun& /*run*/) {
    CloseProgram(rt);
}

// Ends after the key without running `~main`.
Ending PakEndStatement(Runtime& rt, BodyRun& /*run*/) {
    pressAnyKey(rt);
    endProgram(rt, 0);
}

// Also the close button's handler, which runs in a window event: a fault must not leave here.
// While `~main` runs (at the end of `main` or for an earlier close), closing ends the program at
// once: an end; inside `~main` would otherwise start `~main` again, without end.
void CloseProgram(Runtime& rt, int status) {
    if (!mainEndRunning(rt)) {
        try {
            deMain(rt);
        } catch (const Fault& fault) {
            ReportError(rt, kind::RunTime, fault.what(), rt.ScanPosition);
        }
    }
    endProgram(rt, status);
}

}  // namespace zoq
