// The workers behind the file built-ins that need the run: reading a whole file (with its
// message boxes) and opening a numbered file (with its reports).
#pragma once

#include <cstdint>
#include <string>

#include "Runtime.h"

namespace zoq {

// The file's bytes. A missing file is a fault; when the file cannot be opened or read whole, a
// critical message box says "Open Error!" or "Read Error!" and the result is empty.
std::string ReadWholeFile(Runtime& rt, const std::string& path);
// Opens `path` under the lowest free number in the mode `mode` names and returns the number.
// An unknown mode reports a "Syntax Error", a failed open a "Run-Time Error"; both return 0.
int16_t OpenScriptFile(Runtime& rt, const std::string& path, const std::string& mode);

}  // namespace zoq
