#include "startup/qt/FrontendChoice.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "diagnostics/qt/ErrorDialogWindow.h"
#include "host/qt/QtHostServices.h"
#include "startup/qt/DisplayProbe.h"
#include "startup/qt/EndSignals.h"
#include "terminal/qt/Frontends.h"
#include "terminal/qt/TerminalConsole.h"

namespace zoq {

namespace {

bool windowApplication() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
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
// windows will do. Without one, the run goes on headless.
std::unique_ptr<QCoreApplication> createApplication(int& argc, char** argv,
                                                    FrontendRequest request) {
    const bool window = request == FrontendRequest::Window    ? windowsPossible()
                        : request == FrontendRequest::Default ? displayAvailable()
                                                              : false;
    if (window) return std::make_unique<QApplication>(argc, argv);
    auto application = std::make_unique<QCoreApplication>(argc, argv);
    if (request == FrontendRequest::Window) {
        std::fprintf(stderr, "%s: no display available, running headless\n",
                     qPrintable(QCoreApplication::applicationName()));
    }
    return application;
}

Frontends makeFrontends(Runtime& rt, FrontendRequest request, bool consoleMode) {
    const bool window = request != FrontendRequest::Headless && windowApplication();
    Frontends made;
    made.frontend = window ? makeWindowFrontend(rt) : makeHeadlessFrontend(rt);
    if (window) {
        made.errorDialog = std::make_unique<ErrorDialogWindow>(rt);
        made.hostServices = std::make_unique<QtHostServices>();
    } else {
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
