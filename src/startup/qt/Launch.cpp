#include "startup/qt/Launch.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "host/MemoryLimit.h"
#include "interpreter/OutputStatements.h"
#include "startup/EndSignals.h"
#include "startup/LargeStack.h"
#include "startup/OpenFileLimit.h"
#include "startup/ScriptFile.h"
#include "startup/qt/NetworkOnDemand.h"
#include "startup/qt/QtOnDemand.h"
#include "startup/qt/SettingsOnDemand.h"
#include "terminal/TerminalConsole.h"
#include "variables/Value.h"

namespace zoq {

namespace {

// The short form's default: where the script writes to a shell's streams, nothing is typed out.
FrontendRequest shortFormRequest(const LaunchRequest& request, FrontendRequest chosen) {
    if (!request.shortForm || chosen != FrontendRequest::Default) return chosen;
    return startedFromDesktop() ? chosen : FrontendRequest::Headless;
}

void readEnvironment(Runtime& rt, bool typeOut) {
    if (!typeOut) rt.typeDelay = 0;
    if (const char* delay = std::getenv("ZOQ_TYPE_DELAY")) rt.typeDelay = NumericValue(delay);
    if (const char* dump = std::getenv("ZOQ_TEXT_DUMP")) rt.textDumpPath = dump;
    const char* memory = std::getenv("ZOQ_MAX_MEMORY");
    const std::optional<size_t> limit = memory ? ParseMemorySize(memory) : std::nullopt;
    SetMemoryLimit(limit ? *limit : DefaultMemoryLimit());
}

// While the program waits, what its files hold in their buffers reaches the disk every second,
// so that other programs reading them see what the script wrote.
void flushFilesWhileWaiting(Runtime& rt) {
    rt.events.repeat(1000, [&rt] { rt.files.flushAll(); });
}

// Builds the front ends and hooks the window's close path to the program's end.
Frontends prepareFrontends(Runtime& rt, FrontendRequest request, bool consoleMode) {
    Frontends made = makeFrontends(rt, request, consoleMode);
    rt.frontend->setCloseHandler([&rt] { CloseProgram(rt); });
    return made;
}

int run(char* programName, LaunchRequest& request) {
    const FrontendRequest frontend =
        shortFormRequest(request, requestFromEnvironment(request.frontend));
    // Qt sees only the program's name: the arguments belong to the script.
    PrepareQt(programName, request.options.forceDevMode || request.options.commandLine == "debug");
    RaiseOpenFileLimit();
    Runtime rt;
    const bool window = startApplication(rt, frontend);
    NetworkOnDemand network(rt);
    rt.sockets.setNetwork(&network);
    installEndSignals(rt);
    flushFilesWhileWaiting(rt);
    SettingsOnDemand settings;
    rt.settings = &settings;
    readEnvironment(rt, window || !request.shortForm);
    rt.executablePath =
        request.scriptPath.empty() ? ownExecutablePath() : ResolvedPath(request.scriptPath);
    Frontends frontends = prepareFrontends(rt, frontend, request.options.consoleMode);
    if (!LoadScript(rt, request.options)) endProgram(rt, 1);
    if (rt.ConsoleMode && !rt.console) frontends = prepareFrontends(rt, frontend, true);
    if (request.prepare) request.prepare(rt);
    traceFrontend(rt, frontends.window ? "window" : "headless");
    RunStartup(rt, request.options);
    FinishRun(rt);
}

}  // namespace

std::string ownExecutablePath() {
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) return std::string();
    return std::string(buffer, static_cast<size_t>(length));
}

int launch(char* programName, LaunchRequest& request) {
    return runOnLargeStack([&] { return run(programName, request); });
}

}  // namespace zoq
