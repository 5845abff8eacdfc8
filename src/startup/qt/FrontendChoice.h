// Which front end a run uses: the terminal window when a display is present (or asked for),
// headless otherwise; a `dos` application always talks through the console.
#pragma once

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
// Makes the window's application, and starts Qt's loop with it, when the run will use the window;
// a run without the window starts no Qt here. True when the window will be used.
bool startApplication(Runtime& rt, FrontendRequest request);

// With ZOQ_TRACE_FRONTEND=FILE, one line on FILE names the choice ("window", "headless" or
// "terminal emulator"), then "console" in console mode and the pause after each typed character.
void traceFrontend(const Runtime& rt, const std::string& choice);

struct Frontends {
    bool window = false;
    std::unique_ptr<Frontend> frontend;
    std::unique_ptr<ErrorDialog> errorDialog;
    std::unique_ptr<Console> console;  // set in console mode only
    std::unique_ptr<HostServices> hostServices;
};

// The front end, error dialog, host services and (console mode) console for the run; points rt
// at them. Where Qt is loaded already, the run's loop moves onto Qt's.
Frontends makeFrontends(Runtime& rt, FrontendRequest request, bool consoleMode);

}  // namespace zoq
