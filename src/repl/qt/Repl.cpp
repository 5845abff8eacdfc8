#include "repl/qt/Repl.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "interpreter/OutputStatements.h"
#include "repl/Prompt.h"
#include "repl/qt/EditLineSource.h"
#include "startup/LargeStack.h"
#include "startup/Startup.h"
#include "startup/qt/FrontendChoice.h"
#include "startup/qt/QtOnDemand.h"
#include "startup/qt/SettingsOnDemand.h"
#include "terminal/HeadlessFrontend.h"
#include "variables/Value.h"

namespace zoq {

namespace {

// zoq.path is the folder the prompt was started in.
std::string sessionPath() {
    char folder[PATH_MAX];
    const std::string here = getcwd(folder, sizeof folder) ? std::string(folder) : ".";
    return here + "/repl";
}

std::unique_ptr<LineSource> makeLineSource(Runtime& rt) {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
        return std::make_unique<PipeLineSource>(STDIN_FILENO);
    auto editor = std::make_unique<EditLineSource>(HistoryFilePath());
    EditLineSource* kept = editor.get();
    // `end;` leaves the process from inside an entry: the history is written first.
    rt.atProgramEnd.push_back([kept] { kept->saveHistory(); });
    return editor;
}

[[noreturn]] void session(char* programName) {
    PrepareQt(programName, false);
    Runtime rt;
    SettingsOnDemand settings;
    rt.settings = &settings;
    if (const char* delay = std::getenv("ZOQ_TYPE_DELAY")) rt.typeDelay = NumericValue(delay);
    rt.executablePath = sessionPath();
    Frontends frontends = makeFrontends(rt, FrontendRequest::Headless, false);
    rt.frontend->setCloseHandler([&rt] { CloseProgram(rt); });
    if (auto* headless = dynamic_cast<HeadlessFrontend*>(rt.frontend))
        headless->readNoFurtherThanALine();
    StartSession(rt);
    std::unique_ptr<LineSource> source = makeLineSource(rt);
    WatchInterrupts(rt);
    if (InterruptWakeDescriptor() >= 0)
        rt.events.watch(InterruptWakeDescriptor(), [] { DrainInterruptWakes(); });
    RunPrompt(rt, *source, stdout, stderr);
    // Ctrl-D leaves the cursor after the prompt: the shell's prompt starts on a line of its own.
    if (isatty(STDOUT_FILENO) && isatty(STDIN_FILENO)) std::fputs("\n", stdout);
    CloseProgram(rt);
}

}  // namespace

void RunRepl(char* programName) {
    runOnLargeStack([programName]() -> int { session(programName); });
    std::exit(0);
}

}  // namespace zoq
