#include "startup/qt/FrontendChoice.h"

#include <cstdlib>
#include <cstring>

#include "terminal/qt/Frontends.h"

namespace zoq {

FrontendRequest requestFromEnvironment(FrontendRequest request) {
    if (request != FrontendRequest::Default) return request;
    const char* chosen = std::getenv("ZOQ_FRONTEND");
    if (chosen && std::strcmp(chosen, "window") == 0) return FrontendRequest::Window;
    if (chosen && std::strcmp(chosen, "headless") == 0) return FrontendRequest::Headless;
    return FrontendRequest::Default;
}

std::unique_ptr<QCoreApplication> createApplication(int& argc, char** argv,
                                                    FrontendRequest /*request*/) {
    return std::make_unique<QCoreApplication>(argc, argv);
}

Frontends makeFrontends(Runtime& rt, FrontendRequest /*request*/, bool consoleMode) {
    Frontends made;
    made.frontend = makeHeadlessFrontend(rt);
    made.errorDialog = std::make_unique<HeadlessErrorDialog>(rt);
    if (consoleMode) made.console = std::make_unique<StdioConsole>();
    rt.frontend = made.frontend.get();
    rt.errorDialog = made.errorDialog.get();
    rt.console = made.console.get();
    return made;
}

}  // namespace zoq
