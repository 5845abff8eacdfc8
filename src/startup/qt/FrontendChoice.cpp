#include "startup/qt/FrontendChoice.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "startup/DisplayProbe.h"
#include "startup/EndSignals.h"
#include "startup/qt/ModuleParts.h"
#include "startup/qt/QtOnDemand.h"
#include "terminal/HeadlessFrontend.h"
#include "terminal/TerminalConsole.h"

namespace zoq {

namespace {

// Says why the window asked for is not there.
bool headlessInstead(const std::string& why) {
    std::fprintf(stderr, "%s: %s, running headless\n", ProgramName().c_str(), why.c_str());
    return false;
}

// The console of a `dos` program. Started from a desktop without a terminal, it runs again in a
// terminal emulator and this process ends; otherwise it is this process's stdin and stdout.
std::unique_ptr<Console> makeConsole(Runtime& rt, bool window) {
    if (window && lacksTerminal() && relaunchInTerminalEmulator()) {
        traceFrontend(rt, "terminal emulator");
        endProgram(rt, 0);
    }
    auto console = std::make_unique<StdioConsole>();
    console->setEndOfInputHandler([&rt] { endProgram(rt, 0); });
    console->setOutputClosedHandler([&rt] { endProgram(rt, kOutputClosedStatus); });
    return console;
}

}  // namespace

void traceFrontend(const Runtime& rt, const std::string& choice) {
    const char* path = std::getenv("ZOQ_TRACE_FRONTEND");
    FILE* trace = path && *path ? std::fopen(path, "a") : nullptr;
    if (!trace) return;
    std::fprintf(trace, "%s%s %g\n", choice.c_str(), rt.console ? " console" : "", rt.typeDelay);
    std::fclose(trace);
}

FrontendRequest requestFromEnvironment(FrontendRequest request) {
    if (request != FrontendRequest::Default) return request;
    const char* chosen = std::getenv("ZOQ_FRONTEND");
    if (chosen && std::strcmp(chosen, "window") == 0) return FrontendRequest::Window;
    if (chosen && std::strcmp(chosen, "headless") == 0) return FrontendRequest::Headless;
    return FrontendRequest::Default;
}

// By default the window needs a display to be seen on; asked for, any platform that makes
// windows will do. Without one, or without the window's part, the run goes on headless.
bool startApplication(Runtime& rt, FrontendRequest request) {
    const bool window = request == FrontendRequest::Window    ? windowsPossible()
                        : request == FrontendRequest::Default ? displayAvailable()
                                                              : false;
    if (!window && request == FrontendRequest::Window)
        return headlessInstead("no display available");
    if (!window) return false;
    std::string error;
    const WindowParts* parts = CaptureQtMessages(error) ? windowParts(error) : nullptr;
    if (!parts) return headlessInstead("the window cannot be shown: " + error);
    parts->createApplication(QtArgumentCount(), QtArguments());
    return StartQt(rt, error);
}

Frontends makeFrontends(Runtime& rt, FrontendRequest request, bool consoleMode) {
    // The window's part is loaded already: it made the application.
    std::string error;
    const QtParts* qt = loadedQtParts();
    if (qt) StartQt(rt, error);
    const WindowParts* parts = request != FrontendRequest::Headless && qt && qt->windowApplication()
                                   ? windowParts(error)
                                   : nullptr;
    const bool window = parts != nullptr;
    Frontends made;
    made.window = window;
    if (window) {
        made.frontend = parts->makeFrontend(rt);
        made.errorDialog = parts->makeErrorDialog(rt);
        made.hostServices = parts->makeHostServices();
    } else {
        made.frontend = std::make_unique<HeadlessFrontend>(rt);
        made.errorDialog = std::make_unique<HeadlessErrorDialog>(rt);
        made.hostServices = std::make_unique<HeadlessHostServices>();
    }
    if (consoleMode) made.console = makeConsole(rt, window);
    rt.frontend = made.frontend.get();
    rt.errorDialog = made.errorDialog.get();
    rt.console = made.console.get();
    rt.hostServices = made.hostServices.get();
    return made;
}

}  // namespace zoq
