// `zoq debug SCRIPT [ARG...]`: the terminal debugger around a headless run of the script, which
// starts as `zoq run --headless` starts it once the user types `run`.
#pragma once

#include <string>
#include <vector>

namespace zoq {

// Returns only when the program never ran (the exit status); the process ends with the program.
int RunTerminalDebugger(char* programName, const std::vector<std::string>& args);

}  // namespace zoq
