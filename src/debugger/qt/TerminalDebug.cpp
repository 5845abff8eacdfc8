#include "debugger/qt/TerminalDebug.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <memory>

#include "debugger/Debugger.h"
#include "debugger/TerminalDebugger.h"
#include "repl/qt/Repl.h"
#include "startup/CommandLine.h"
#include "startup/ScriptFile.h"
#include "startup/qt/Launch.h"
#include "terminal/HeadlessFrontend.h"

namespace zoq {

namespace {

// Ctrl-C while the program runs: the debugger stops it at its next statement, or where it waits
// (the pipe wakes the event pump).
Debugger* interrupted = nullptr;
int wakePipe[2] = {-1, -1};

void onInterrupt(int) {
    if (interrupted) interrupted->requestPause();
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakePipe[1], &byte, 1);
}

void watchInterrupts(Runtime& rt, Debugger& debugger) {
    if (pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    interrupted = &debugger;
    rt.events.watch(wakePipe[0], [&debugger] {
        char drained[64];
        while (::read(wakePipe[0], drained, sizeof drained) > 0) {
        }
        debugger.serveFromPump();
    });
    struct sigaction action = {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
}

}  // namespace

int RunTerminalDebugger(char* programName, const std::vector<std::string>& args) {
    if (args.empty()) {
        std::fprintf(stderr, "zoq: debug needs a script\nusage: zoq debug SCRIPT [ARG...]\n");
        return 2;
    }
    const std::string& file = args[0];
    std::string error;
    std::optional<std::string> script = ReadScriptFile(file, error);
    if (!script) {
        std::fprintf(stderr, "zoq: cannot read %s: %s\n", file.c_str(), error.c_str());
        return 1;
    }
    const std::string text = NormalizeScript(*script);
    Debugger debugger;
    debugger.load(text);
    // As gdb stops where a program crashes, the error that would end the program stops it.
    debugger.setExceptionFilters(false, true);
    std::unique_ptr<LineSource> commands = MakeLineSource(nullptr, "debug_history");
    TerminalDebugger terminal(debugger, *commands, stdout, file, text);
    if (commands->interactive())
        std::printf("zoq debug %s: break LINE, then run (help lists the commands)\n", file.c_str());
    if (!terminal.beforeRun()) return 0;

    LaunchRequest request;
    request.frontend = FrontendRequest::Headless;
    const std::vector<std::string> words(args.begin() + 1, args.end());
    request.options.commandLine = JoinCommandLine(words);
    request.options.commandWords = words;
    request.options.scriptText = text;
    request.options.scriptFile = file;
    request.scriptPath = file;
    request.prepare = [&](Runtime& rt) {
        debugger.setClient(&terminal);
        debugger.attach(rt);
        // The commands and the program's input share stdin: the program reads no further than
        // the line it takes.
        if (auto* headless = dynamic_cast<HeadlessFrontend*>(rt.frontend))
            headless->readNoFurtherThanALine();
        watchInterrupts(rt, debugger);
        rt.exitHook = [&](int status) {
            terminal.ended(status);
            commands->saveHistory();
            _exit(status);
        };
    };
    return launch(programName, request);
}

}  // namespace zoq
