// Text output: typed out (screenout), at once (screenput, screen;), and taken back (clear;,
// clearlast;). In console mode the text goes to the console and the taking back does nothing.
#include "interpreter/OutputStatements.h"

#include "Fault.h"
#include "interpreter/Scanning.h"
#include "interpreter/Waiting.h"
#include "terminal/Console.h"
#include "terminal/Frontend.h"
#include "variables/Value.h"

namespace zoq {

namespace {

int32_t lengthOf(const std::string& text) {
    return narrow32(static_cast<int64_t>(text.size()));
}

}  // namespace

// Typewriter output: events are served and the typing pause kept after every character.
void WriteText(Runtime& rt, const std::string& textToPut) {
    Frontend& frontend = *rt.frontend;
    for (char c : textToPut) {
        if (rt.ConsoleMode) {
            rt.console->WriteToCon(std::string(1, c));
        } else {
            frontend.setCaret(lengthOf(frontend.text()));
            frontend.append(std::string(1, c));
        }
        frontend.processEvents();
        PauseSeconds(rt, rt.typeDelay);
    }
    frontend.setCaret(lengthOf(frontend.text()));
}

Ending ScreenoutStatement(Runtime& rt, BodyRun& run) {
    std::string text = StatementArgument(rt, run.Position, 10);
    WriteText(rt, text);
    rt.LastOutputLength = lengthOf(text);
    return Ending::Advance;
}

Ending ScreenputStatement(Runtime& rt, BodyRun& run) {
    std::string text = StatementArgument(rt, run.Position, 10);
    if (rt.ConsoleMode) {
        rt.console->WriteToCon(text);
        return Ending::Advance;
    }
    rt.frontend->append(text);
    rt.LastOutputLength = lengthOf(text);
    return Ending::Advance;
}

Ending ScreenStatement(Runtime& rt, BodyRun& run) {
    if (rt.ConsoleMode) {
        rt.console->WriteToCon("\r\n");
    } else {
        rt.frontend->append("\r\n");
    }
    run.Position += 6;
    return Ending::Advance;
}

Ending ClearStatement(Runtime& rt, BodyRun& run) {
    if (!rt.ConsoleMode) rt.frontend->setText(std::string());
    run.Position += 5;
    return Ending::Advance;
}

// Takes back as many characters as the last output or input had; taking back more than the text
// holds is a fault.
Ending ClearlastStatement(Runtime& rt, BodyRun& run) {
    if (!rt.ConsoleMode) {
        const std::string& text = rt.frontend->text();
        int64_t kept = static_cast<int64_t>(text.size()) - rt.LastOutputLength;
        if (kept < 0) raiseInvalidArgument();
        rt.frontend->setText(text.substr(0, static_cast<size_t>(kept)));
    }
    run.Position += 9;
    return Ending::Advance;
}

}  // namespace zoq
