// The one start-up path of both programs: an application (`zoqhost` with its image) and
// `zoq run` (the script from a file) differ only in where the script comes from.
#pragma once

#include <functional>
#include <string>

#include "startup/Startup.h"
#include "startup/qt/FrontendChoice.h"

namespace zoq {

struct LaunchRequest {
    FrontendRequest frontend = FrontendRequest::Default;
    StartupOptions options;
    std::string scriptPath;  // `zoq run`: stands in for the executable (zoq.path, zoq.file)
    // `zoq SCRIPT` (and so a `#!/usr/bin/env zoq` program): started from a shell, it runs
    // headless and types without a pause, as other interpreters' scripts write to their stdout.
    bool shortForm = false;
    // Called once the script is loaded, before anything of it runs (a debugger attaches here).
    std::function<void(Runtime&)> prepare;
};

// Runs the program to its end; returns only the exit status of a failed launch. The request's
// script text moves into the run.
int launch(char* programName, LaunchRequest& request);
std::string ownExecutablePath();

}  // namespace zoq
