// Which front end a run uses: the terminal window when a display is present (or asked for),
// headless otherwise; a `dos` application always talks through the console.
#pragma once

#include <QCoreApplication>
#include <memory>

#include "Runtime.h"
#include "diagnostics/ErrorDialog.h"
#include "host/HostServices.h"
#include "terminal/Console.h"
#include "terminal/Frontend.h"

namespace zoq {

enum class FrontendRequest { Default, Window, Headless };

// Reads ZOQ_FRONTEND (window|headless) when the request is Default.
FrontendRequest requestFromEnvironment(FrontendRequest request);
// The Qt application object for the request: a QApplication when the window will be used.
std::unique_ptr<QCoreApplication> createApplication(int& argc, char** argv,
                                                    FrontendRequest request);

struct Frontends {
    std::unique_ptr<Frontend> frontend;
    std::unique_ptr<ErrorDialog> errorDialog;
    std::unique_ptr<Console> console;  // set in console mode only
    std::unique_ptr<HostServices> hostServices;
};

// The front end, error dialog, host services and (console mode) console for the run; points rt
// at them.
Frontends makeFrontends(Runtime& rt, FrontendRequest request, bool consoleMode);

}  // namespace zoq
