// The window's own statements: title, hide;/show;, the title-bar buttons, and message boxes. In
// console mode only title (the console's title) and box have an effect.
#include "Fault.h"
#include "diagnostics/ErrorKinds.h"
#include "diagnostics/Reporter.h"
#include "expression/Evaluator.h"
#include "interpreter/OutputStatements.h"
#include "interpreter/Scanning.h"
#include "terminal/Console.h"
#include "terminal/Frontend.h"

namespace zoq {

namespace {

Ending showControls(Runtime& rt, BodyRun& run, bool visible) {
    if (!rt.ConsoleMode) {
        rt.frontend->setControlsVisible(visible);
        rt.frontend->processEvents();
    }
    run.Position += 13;
    return Ending::Advance;
}

}  // namespace

// The title also becomes the application's title, which message boxes without one show.
Ending TitleStatement(Runtime& rt, BodyRun& run) {
    int32_t pos = run.Position + 6;
    std::string title = ReadArgument(rt, pos, ";", true);
    run.Position = pos;
    if (rt.ConsoleMode) {
        rt.console->SetTitle(title);
    } else {
        rt.frontend->setTitle(title);
    }
    rt.applicationTitle = title;
    return Ending::Advance;
}

Ending HideStatement(Runtime& rt, BodyRun& run) {
    if (!rt.ConsoleMode) rt.frontend->hideWindow();
    run.Position += 4;
    return Ending::Advance;
}

Ending ShowStatement(Runtime& rt, BodyRun& run) {
    if (!rt.ConsoleMode) rt.frontend->showWindow();
    run.Position += 4;
    return Ending::Advance;
}

Ending ShowControlsStatement(Runtime& rt, BodyRun& run) {
    return showControls(rt, run, true);
}

Ending HideControlsStatement(Runtime& rt, BodyRun& run) {
    return showControls(rt, run, false);
}

// box TEXT; or box TEXT, TITLE; a warning box that the statement waits for.
Ending BoxStatement(Runtime& rt, BodyRun& run) {
    int32_t pos = run.Position + 4;
    std::string raw = ReadArgument(rt, pos, ";", false);
    run.Position = pos;
    std::vector<std::string> pieces = SplitArguments(rt, raw, ",");
    if (pieces.size() > 2) {
        ReportError(rt, kind::Syntax, "Wrong number of arguments for box()", pos);
        return Ending::Stop;
    }
    if (pieces.empty()) raiseSubscriptOutOfRange();
    std::string text = EvaluateText(rt, pieces[0]);
    std::string title = pieces.size() == 2 ? EvaluateText(rt, pieces[1]) : rt.applicationTitle;
    rt.frontend->messageBox(text, title, BoxIcon::Warning);
    return Ending::Advance;
}

}  // namespace zoq
