// Qt for the rest of a run, loaded the first time a part of the host needs it: the window at the
// start, the network with the first socket instance or host lookup, the settings store with its
// first key. A run that needs none of them never loads a library of Qt, and starts in a fraction
// of the time.
#pragma once

#include <string>

#include "Runtime.h"

namespace zoq {

// What Qt will be started with: the program's name (Qt sees nothing else of the command line)
// and whether its messages belong in the developer log. Nothing is loaded yet.
void PrepareQt(const char* programName, bool devMode);

// Qt's messages are captured from now on; false when the Qt part cannot be loaded (`error` says
// why).
bool CaptureQtMessages(std::string& error);

// Loads the Qt part (once), makes the application unless the window has made its own, and moves
// the run's event loop onto Qt's; false when the part cannot be loaded (`error` says why).
bool StartQt(Runtime& rt, std::string& error);

// The program's name as its messages begin: its file name without folders or extension.
const std::string& ProgramName();

// Qt's argument count and vector, for the application the window makes.
int& QtArgumentCount();
char** QtArguments();

}  // namespace zoq
