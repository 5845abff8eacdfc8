// Line and key input: screenin, getch (one key) and screenpass (masked), and cancel_input;. In the
// window the text box is unlocked and the line editor locks it again when the line is complete;
// the console reads one whole line, without masking or single keys.
#include "interpreter/OutputStatements.h"
#include "interpreter/Scanning.h"
#include "interpreter/Waiting.h"
#include "terminal/Console.h"
#include "terminal/Frontend.h"
#include "variables/Value.h"
#include "variables/Variables.h"

namespace zoq {

namespace {

enum class InputKind { Line, Key, Password };

// A cancel_input; ends the input with nothing typed.
bool consumeCancel(Runtime& rt) {
    if (!rt.cancelInput) return false;
    rt.cancelInput = false;
    rt.InputBuffer.clear();
    return true;
}

bool inputOver(Runtime& rt) {
    if (!consumeCancel(rt)) return rt.frontend->isLocked();
    rt.frontend->setLocked(true);
    return true;
}

// A cancel_input; that is already pending is consumed before the line opens, so that no line
// that arrives meanwhile (a prepared stdin has one at once) is taken and thrown away.
void readInWindow(Runtime& rt, InputKind kind) {
    if (consumeCancel(rt)) return;
    rt.PasswordMode = kind == InputKind::Password;
    if (kind == InputKind::Key) rt.SingleKeyMode = true;
    rt.InputLength = 0;
    rt.frontend->setLocked(false);
    WaitUntil(rt, [&rt] { return inputOver(rt); });
    if (!rt.frontend->isLocked()) rt.frontend->setLocked(true);
}

Ending readInput(Runtime& rt, BodyRun& run, int32_t keywordLength, InputKind kind) {
    int32_t pos = run.Position + keywordLength;
    std::string name = ReadArgument(rt, pos, ";", false);
    run.Position = pos;
    if (rt.ConsoleMode) {
        rt.InputBuffer = rt.console->ReadFromCon();
    } else {
        readInWindow(rt, kind);
    }
    std::string line = std::move(rt.InputBuffer);
    rt.InputBuffer.clear();
    if (kind == InputKind::Key) rt.SingleKeyMode = false;
    rt.LastOutputLength = narrow32(static_cast<int64_t>(line.size()));
    if (!name.empty()) SetVariable(rt, name, line);
    return Ending::Advance;
}

}  // namespace

Ending ScreeninStatement(Runtime& rt, BodyRun& run) {
    return readInput(rt, run, 9, InputKind::Line);
}

Ending GetchStatement(Runtime& rt, BodyRun& run) {
    return readInput(rt, run, 6, InputKind::Key);
}

Ending ScreenpassStatement(Runtime& rt, BodyRun& run) {
    return readInput(rt, run, 11, InputKind::Password);
}

Ending CancelInputStatement(Runtime& rt, BodyRun& run) {
    rt.cancelInput = true;
    run.Position += 12;
    return Ending::Advance;
}

}  // namespace zoq
