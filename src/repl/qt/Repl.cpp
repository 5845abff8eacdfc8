#include "repl/qt/Repl.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "interpreter/OutputStatements.h"
#include "repl/Prompt.h"
#include "startup/LargeStack.h"
#include "startup/Startup.h"
#include "startup/qt/FrontendChoice.h"
#include "startup/qt/ModuleParts.h"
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

}  // namespace

std::string HistoryFilePath(const std::string& name) {
    std::filesystem::path folder;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) {
        folder = data;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        folder = std::filesystem::path(home) / ".local" / "share";
    } else {
        return std::string();
    }
    folder /= "Zoq";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return std::string();
    return (folder / name).string();
}

// On a terminal, the line editor's part (libedit); without it, plain lines.
std::unique_ptr<LineSource> MakeLineSource(Runtime* rt, const std::string& historyName) {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
        return std::make_unique<PipeLineSource>(STDIN_FILENO);
    std::string error;
    const LineEditorParts* parts = lineEditorParts(error);
    if (!parts) {
        std::fprintf(stderr, "zoq: no line editing: %s\n", error.c_str());
        return std::make_unique<PipeLineSource>(STDIN_FILENO);
    }
    std::unique_ptr<LineSource> editor = parts->makeEditor(HistoryFilePath(historyName));
    LineSource* kept = editor.get();
    // `end;` leaves the process from inside an entry: the history is written first.
    if (rt) rt->atProgramEnd.push_back([kept] { kept->saveHistory(); });
    return editor;
}

namespace {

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
    std::unique_ptr<LineSource> source = MakeLineSource(&rt, "repl_history");
    WatchInterrupts(rt);
    if (InterruptWakeDescriptor() >= 0)
        rt.events.watch(InterruptWakeDescriptor(), [] { DrainInterruptWakes(); });
    const bool failed = RunPrompt(rt, *source, stdout, stderr);
    // Ctrl-D leaves the cursor after the prompt: the shell's prompt starts on a line of its own.
    if (source->interactive()) std::fputs("\n", stdout);
    // Fed from a pipe, as a script is, an error fails the session, as python3 and lua fail.
    CloseProgram(rt, failed && !source->interactive() ? 1 : 0);
}

}  // namespace

void RunRepl(char* programName) {
    runOnLargeStack([programName]() -> int { session(programName); });
    std::exit(0);
}

}  // namespace zoq
