#include "Runtime.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "host/EndRequest.h"
#include "terminal/Frontend.h"

namespace zoq {

namespace {

// What the system refused when the files were closed is lost: the user is told which files. The
// window shows a message box (the headless front end writes it to stderr); a console program,
// and an end that a signal asked for, which waits for nobody, write the lines to stderr.
void reportUnwritten(Runtime& rt, const std::vector<UnwrittenFile>& files) {
    const bool boxes = rt.frontend && !rt.ConsoleMode && requestedEndStatus < 0;
    if (boxes) {
        // A box runs its own event loop: nothing of the script may run behind it.
        rt.sockets.shutDown();
        rt.frontend->closeWindow();
    }
    std::fflush(stdout);
    for (const UnwrittenFile& file : files) {
        const std::string text = "Error writing '" + file.path + "': " + file.reason;
        if (boxes) {
            rt.frontend->messageBox(text, rt.applicationTitle, BoxIcon::Critical);
        } else {
            std::fprintf(stderr, "%s\n", text.c_str());
        }
    }
}

}  // namespace

Runtime::Runtime() : CallStack(1), FunctionTable(1), VariableTable(1) {
    variableIndex.setRemembering(caches.enabled);
}

// A normal end has the script's own status (exitcode); a file that could not be written out
// makes a normal end a failure (status 1), and an end that failed already keeps its own status.
void endProgram(Runtime& runtime, int status) {
    if (status == 0) status = runtime.exitStatus;  // a normal end, with the script's status
    const std::vector<UnwrittenFile> unwritten = runtime.files.closeAll();
    if (!unwritten.empty()) {
        reportUnwritten(runtime, unwritten);
        if (status == 0) status = 1;
    }
    auto actions = std::move(runtime.atProgramEnd);
    runtime.atProgramEnd.clear();
    for (auto& action : actions)
        action();
    if (!runtime.textDumpPath.empty() && runtime.frontend) {
        std::ofstream dump(runtime.textDumpPath, std::ios::binary | std::ios::trunc);
        dump << runtime.frontend->text();
    }
    std::fflush(stdout);
    std::fflush(stderr);
    if (runtime.exitHook) runtime.exitHook(status);
    _exit(status);
}

}  // namespace zoq
