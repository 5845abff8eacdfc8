#include "startup/qt/FrontendChoice.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "startup/qt/DisplayProbe.h"
#include "startup/qt/EndSignals.h"
#include "startup/qt/ModuleParts.h"
#include "terminal/qt/Frontends.h"
#include "terminal/qt/TerminalConsole.h"

namespace zoq {

namespace {

// Asked by the class's name, so that this side of the host needs no library of the window.
bool windowApplication() {
    const QCoreApplication* application = QCoreApplication::instance();
    return application && application->inherits("QApplication");
}

// A headless application that says why the window asked for is not there.
std::unique_ptr<QCoreApplication> headlessInstead(int& argc, char** argv, const char* why) {
    auto application = std::make_unique<QCoreApplication>(argc, argv);
    std::fprintf(stderr, "%s: %s, running headless\n",
                 qPrintable(QCoreApplication::applicationName()), why);
    return application;
}

// The console of a `dos` program. Started from a desktop without a terminal, it runs again in a
// terminal emulator and this process ends; otherwise it is this process's stdin and stdout.
std::unique_ptr<Console> makeConsole(Runtime& rt, bool window) {
    if (window && lacksTerminal() && relaunchInTerminalEmulator()) endProgram(rt, 0);
    auto console = std::make_unique<StdioConsole>();
    console->setEndOfInputHandler([&rt] { endProgram(rt, 0); });
    console->setOutputClosedHandler([&rt] { endProgram(rt, kOutputClosedStatus); });
    return console;
}

}  // namespace

FrontendRequest requestFromEnvironment(FrontendRequest request) {
    if (request != FrontendRequest::Default) return request;
    const char* chosen = std::getenv("ZOQ_FRONTEND");
    if (chosen && std::strcmp(chosen, "window") == 0) return FrontendRequest::Window;
    if (chosen && std::strcmp(chosen, "headless") == 0) return FrontendRequest::Headless;
    return FrontendRequest::Default;
}

// By default the window needs a display to be seen on; asked for, any platform that makes
// windows will do. Without one, or without the window's part, the run goes on headless.
std::unique_ptr<QCoreApplication> createApplication(int& argc, char** argv,
                                                    FrontendRequest request) {
    const bool window = request == FrontendRequest::Window    ? windowsPossible()
                        : request == FrontendRequest::Default ? displayAvailable()
                                                              : false;
    if (!window && request == FrontendRequest::Window)
        return headlessInstead(argc, argv, "no display available");
    if (!window) return std::make_unique<QCoreApplication>(argc, argv);
    std::string error;
    const WindowParts* parts = windowParts(error);
    if (!parts)
        return headlessInstead(argc, argv, ("the window cannot be shown: " + error).c_str());
    return parts->createApplication(argc, argv);
}

Frontends makeFrontends(Runtime& rt, FrontendRequest request, bool consoleMode) {
    // The window's part is loaded already: it made the application.
    std::string error;
    const WindowParts* parts =
        request != FrontendRequest::Headless && windowApplication() ? windowParts(error) : nullptr;
    const bool window = parts != nullptr;
    Frontends made;
    if (window) {
        made.frontend = parts->makeFrontend(rt);
        made.errorDialog = parts->makeErrorDialog(rt);
        made.hostServices = parts->makeHostServices();
    } else {
        made.frontend = makeHeadlessFrontend(rt);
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
